// PNG files, read and written through libspng, so that imported pictures come in with their
// alpha and exported textures keep their palette or alpha channel.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/picture_file.h"

#include <string>
#include <string_view>

namespace pelvanox {

// The one error of a file that is not a valid PNG.
extern const char* const kInvalidPngText;  // "PNG image is not valid"

// Palette PNGs (any bit depth) read as a Bits8 picture: the file's palette in its order, entries
// past a short palette black, each entry's alpha in its flags (from tRNS, 255 where tRNS gives
// none), pixels as indices. Every other PNG reads as a Bits32 picture of blue, green, red, alpha;
// 16-bit samples are rounded to 8 bits, tRNS colour keys become alpha 0. hasAlpha() says whether
// the file has an alpha channel or a tRNS chunk. Anything not a valid PNG (a bad CRC or a
// missing IEND included) throws std::runtime_error(kInvalidPngText), and so does a picture
// larger than the file could fill or than kMaxBitmapBytes; a picture outside the budget throws
// PictureSizeRefused. Both are found from the header, before anything is allocated for the
// pixels. A file that cannot be opened throws InOutError.
Bitmap decodePng(std::string_view bytes);
Bitmap loadPng(const std::string& path);
// The header alone (IHDR, and tRNS for the alpha), checked as decodePng checks it.
PictureHeader readPngHeader(std::string_view bytes);

// What one decode cost: the bytes of pixels the library was set to produce, counted as each
// decode starts.
struct PngDecodeCount {
    uint64_t pixelBytes = 0;
};
Bitmap decodePng(std::string_view bytes, PngDecodeCount& count);

// How a picture is written. Bits8 pictures always become palette PNGs of all 256 entries;
// `alpha` adds a tRNS chunk of the entries' flags. Bits32 pictures become RGBA (the fourth byte
// as alpha) with `alpha`, RGB without; `grey` writes the luminance instead of red, green, blue
// (a grey picture, such as the alpha view, keeps its level exactly). Bits24 pictures become RGB,
// or grey with `grey`.
struct PngMode {
    bool alpha = true;
    bool grey = false;
};

// A picture of another pixel format, or an empty one, throws std::invalid_argument. savePng
// writes the file as writePictureBytes does.
std::string encodePng(const Bitmap& bitmap, PngMode mode = {});
void savePng(const Bitmap& bitmap, const std::string& path, PngMode mode = {});

}  // namespace pelvanox
