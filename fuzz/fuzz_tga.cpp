// The TGA reader on any bytes: a picture, "TGA image is not valid" or the size budget's text,
// nothing else; a picture read is written back and read again unchanged.
#include "codecs/tga.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace pelvanox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bitmap picture;
    try {
        picture = decodeTga(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error& e) {
        if (std::strcmp(e.what(), kInvalidTgaText) != 0 && !std::string(e.what()).starts_with("the picture is "))
            std::abort();
        return 0;
    }
    // An RLE packet of two bytes gives at most 128 pixels.
    if (uint64_t(picture.width()) * uint64_t(picture.height()) > 64 * uint64_t(size)) std::abort();
    const Bitmap back = decodeTga(encodeTga(picture));
    if (back.width() != picture.width() || back.height() != picture.height() || back.byteCount() != picture.byteCount() ||
        std::memcmp(back.bits(), picture.bits(), picture.byteCount()) != 0)
        std::abort();
    return 0;
}
