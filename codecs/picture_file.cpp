/*
 * Moves picture files between disk and memory and sends their bytes to the right codec. kindOf
 * chooses the codec from the content alone, never from the file's name. The header reader and the
 * decoder both ask it, so they agree on the kind of the same bytes.
 */
#include "codecs/picture_file.h"

#include "codecs/bitmap.h"
#include "codecs/bmp.h"
#include "codecs/dds.h"
#include "codecs/png.h"
#include "codecs/tga.h"
#include "platform/errors.h"
#include "platform/faults.h"
#include "platform/posix_file.h"
#include "platform/staged_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelvanox {

std::string readPictureFile(const std::string& path)
{
    // A pipe is read to its end, into memory: it has no size to check beforehand.
    constexpr size_t kMaxStreamedBytes = size_t{256} << 20;
    if (std::optional<std::string> streamed = readStreamFile(path, kMaxStreamedBytes)) {
        if (streamed->size() > kMaxStreamedBytes) throw std::length_error("the picture from the pipe is larger than 256 MiB");
        return std::move(*streamed);
    }
    faults::tickOpen(path);
    // Opening a directory for reading succeeds on POSIX systems, so it is the file type from fstat
    // that turns one away, reported as a denied access.
    const UniqueFd fd = openFd(path, O_RDONLY);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throwErrno(errno);
    if (S_ISDIR(st.st_mode)) throwErrno(EACCES);
    // The size is checked before the buffer is allocated.
    if (static_cast<uint64_t>(st.st_size) > kMaxBitmapBytes) throw std::length_error("the picture file is too large");
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    faults::tick();
    // A file that shrank after fstat gives fewer bytes than expected and throws, so a partly
    // filled buffer is never returned.
    if (readAt(fd.get(), bytes.data(), bytes.size(), 0) != bytes.size()) throw InOutError::readBeyondEnd();
    return bytes;
}

void writePictureBytes(const std::string& path, std::string_view bytes)
{
    replaceFileAtomically(path, bytes, Durability::RenameOnly);
}

bool isPngFile(std::string_view bytes)
{
    static constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
    // substr stops at the end of the bytes, so a shorter or empty input compares unequal and does
    // not throw.
    return bytes.substr(0, kSignature.size()) == kSignature;
}

namespace {

enum class Kind { Png, Bmp, Dds, Tga };

// The tests run from the firmest to the loosest, and BMP is what remains. Empty or unknown bytes
// that no test accepts therefore reach the BMP reader, whose error the caller sees.
Kind kindOf(std::string_view bytes)
{
    if (isPngFile(bytes)) return Kind::Png;
    if (looksLikeDds(bytes)) return Kind::Dds;
    // A TGA has no signature, and its second byte (0 or 1) is never a BMP's 'M'.
    if (bytes.substr(0, 2) != "BM" && looksLikeTga(bytes)) return Kind::Tga;
    return Kind::Bmp;
}

}  // namespace

bool isBmpFile(std::string_view bytes) { return kindOf(bytes) == Kind::Bmp; }

PictureHeader readPictureHeader(std::string_view bytes)
{
    switch (kindOf(bytes)) {
    case Kind::Png: return readPngHeader(bytes);
    case Kind::Dds: return readDdsHeader(bytes);
    case Kind::Tga: return readTgaHeader(bytes);
    case Kind::Bmp: break;
    }
    return readBmpHeader(bytes);
}

Bitmap decodePicture(std::string_view bytes)
{
    switch (kindOf(bytes)) {
    case Kind::Png: return decodePng(bytes);
    // A DDS can hold several levels; only level 0 becomes the picture.
    case Kind::Dds: return ddsLevelPicture(decodeDds(bytes), 0);
    case Kind::Tga: return decodeTga(bytes);
    case Kind::Bmp: break;
    }
    return decodeBmp(bytes);
}

}  // namespace pelvanox
