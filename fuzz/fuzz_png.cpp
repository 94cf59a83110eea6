// The PNG reader on any bytes: a picture, "PNG image is not valid" or a size the budget refuses,
// nothing else; a picture read is written back and read again unchanged. Each input is read as it
// is and once more with the CRC of every chunk made right, so that changes reach the chunk parser
// behind the CRC check.
#include "codecs/picture_budget.h"
#include "codecs/png.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <zlib.h>

using namespace pelvanox;

namespace {

void readAndWriteBack(std::string_view bytes)
{
    Bitmap picture;
    try {
        picture = decodePng(bytes);
    } catch (const PictureSizeRefused&) {
        return;
    } catch (const std::runtime_error& e) {
        if (std::strcmp(e.what(), kInvalidPngText) != 0) std::abort();
        return;
    }
    const PixelFormat f = picture.pixelFormat();
    if (f != PixelFormat::Bits8 && f != PixelFormat::Bits32) std::abort();
    const Bitmap back = decodePng(encodePng(picture, {.alpha = true}));
    if (back.pixelFormat() != f || back.width() != picture.width() || back.height() != picture.height()) std::abort();
    const size_t rowBytes = static_cast<size_t>(picture.width()) * (f == PixelFormat::Bits8 ? 1 : 4);
    for (int y = 0; y < picture.height(); ++y)
        if (std::memcmp(back.scanLine(y), picture.scanLine(y), rowBytes) != 0) std::abort();
    if (f == PixelFormat::Bits8 && back.palette() != picture.palette()) std::abort();
}

uint32_t be32(const std::string& b, size_t at)
{
    return uint32_t{uint8_t(b[at])} << 24 | uint32_t{uint8_t(b[at + 1])} << 16 | uint32_t{uint8_t(b[at + 2])} << 8 |
           uint8_t(b[at + 3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    readAndWriteBack(bytes);
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = be32(bytes, at);
        if (length > bytes.size() - at - 12) break;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    readAndWriteBack(bytes);
    return 0;
}
