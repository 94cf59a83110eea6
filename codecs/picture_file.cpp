#include "codecs/picture_file.h"

#include "codecs/bitmap.h"
#include "codecs/bmp.h"
#include "codecs/png.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/posix_file.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace pelvanox {

std::string readPictureFile(const std::string& path)
{
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    const int64_t size = file.size();
    if (static_cast<uint64_t>(size) > kMaxBitmapBytes) throw std::length_error("the picture file is too large");
    std::string bytes(static_cast<size_t>(size), '\0');
    file.read(bytes.data(), bytes.size());
    file.close();
    return bytes;
}

void writePictureBytes(const std::string& path, const std::string& bytes, SaveMode mode)
{
    if (mode == SaveMode::CreateNew) {
        writeNewFile(path, bytes);
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw InOutError::fromErrno(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && !closed) err = errno;
    if (!written || !closed) {
        std::remove(path.c_str());
        throw InOutError::fromErrno(err == 0 ? EIO : err);
    }
}

bool isPngFile(std::string_view bytes)
{
    static constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
    return bytes.substr(0, kSignature.size()) == kSignature;
}

PictureHeader readPictureHeader(std::string_view bytes)
{
    return isPngFile(bytes) ? readPngHeader(bytes) : readBmpHeader(bytes);
}

Bitmap decodePicture(std::string_view bytes) { return isPngFile(bytes) ? decodePng(bytes) : decodeBmp(bytes); }

}  // namespace pelvanox
