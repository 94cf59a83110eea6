// The BMP reader on any bytes: a picture, "Bitmap image is not valid" or a size the budget
// refuses, nothing else; a picture read is written back and read again unchanged.
#include "codecs/bmp.h"
#include "codecs/picture_budget.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

using namespace pelvanox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bitmap picture;
    try {
        picture = decodeBmp(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PictureSizeRefused&) {
        return 0;
    } catch (const std::runtime_error& e) {
        if (std::strcmp(e.what(), kInvalidBitmapText) != 0) std::abort();
        return 0;
    }
    // Never more than the file can fill, but for runs, which draw up to 255 pixels from two bytes:
    // those stay inside the budget.
    const bool runs = size >= 34 && (data[30] == 1 || data[30] == 2) && data[31] == 0 && data[32] == 0 && data[33] == 0;
    if (picture.byteCount() > (runs ? uint64_t{kMaxPicturePixels} : size)) std::abort();
    const PixelFormat f = picture.pixelFormat();
    if (f == PixelFormat::Other) return 0;
    // The round trip below compares every pixel; a picture that runs drew to millions of pixels
    // would spend the input's time limit on the comparison rather than on the reader.
    if (uint64_t(picture.width()) * uint64_t(picture.height()) > (uint64_t{1} << 22)) return 0;
    const Bitmap back = decodeBmp(encodeBmp(picture));
    if (back.pixelFormat() != f || back.width() != picture.width() || back.height() != picture.height()) std::abort();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!(back.colorAt(x, y) == picture.colorAt(x, y))) std::abort();
    return 0;
}
