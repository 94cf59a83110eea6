// The BMP reader on any bytes: a picture or "Bitmap image is not valid", nothing else; a picture
// read is written back and read again unchanged.
#include "codecs/bmp.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

using namespace pelvanox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bitmap picture;
    try {
        picture = decodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error& e) {
        if (std::strcmp(e.what(), kInvalidBitmapText) != 0) std::abort();
        return 0;
    }
    if (picture.byteCount() > size) std::abort();  // never more than the file can fill
    const PixelFormat f = picture.pixelFormat();
    if (f == PixelFormat::Other) return 0;
    const Bitmap back = decodeBmp(encodeBmp(picture));
    if (back.pixelFormat() != f || back.width() != picture.width() || back.height() != picture.height()) std::abort();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!(back.colorAt(x, y) == picture.colorAt(x, y))) std::abort();
    return 0;
}
