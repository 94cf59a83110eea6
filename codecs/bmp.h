// Windows bitmap (BMP) files, read and written by our own code so that the pixel format of a
// file is the pixel format of its picture.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/picture_file.h"

#include <string>
#include <string_view>

namespace pelvanox {

// The one error of a file that is not a valid BMP.
extern const char* const kInvalidBitmapText;  // "Bitmap image is not valid"

// Reads 8 bpp (colour table of up to 256 entries), 24 bpp and 32 bpp (BI_RGB, or BI_BITFIELDS
// with 8-bit masks of red 0xFF0000, green 0xFF00, blue 0xFF), bottom-up or top-down, with a
// BITMAPINFOHEADER or a V2 to V5 header. 1, 4 and 16 bpp BI_RGB files load as Bits1, Bits4 and
// Bits16 pictures, RLE8 and RLE4 files as Bits8 and Bits4 pictures; JPEG, PNG and other masks
// load as an Other picture of the file's size. Anything not a valid BMP throws
// std::runtime_error(kInvalidBitmapText), a picture outside the budget PictureSizeRefused, both
// before anything is allocated for the pixels; a file that cannot be opened throws InOutError.
// Uncompressed pictures are never larger than the file.
Bitmap loadBmp(const std::string& path);
Bitmap decodeBmp(std::string_view bytes);
// The header alone, checked as decodeBmp checks it.
PictureHeader readBmpHeader(std::string_view bytes);


// Writes 8 bpp with its 256-entry colour table, 24 bpp, or 32 bpp BI_RGB keeping the fourth
// byte, rows bottom-up. saveBmp writes the file as writePictureBytes does.
void saveBmp(const Bitmap& bitmap, const std::string& path);
std::string encodeBmp(const Bitmap& bitmap);

}  // namespace pelvanox
