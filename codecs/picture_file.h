// The whole-file reads and writes of the picture codecs: a picture file is read into memory and
// decoded there, and written from its encoded bytes.
#pragma once

#include "codecs/bitmap.h"

#include <string>
#include <string_view>

namespace pelvanox {

// What a picture file's header says, read before any pixel is decoded: the format the picture
// will have, its size, and whether the file carries an alpha (a PNG's alpha channel or tRNS).
struct PictureHeader {
    PixelFormat format = PixelFormat::Bits32;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

// The file's bytes; a pipe, a FIFO or a device is read to its end, 256 MiB at most. A file that
// cannot be read throws InOutError, one larger than a picture can be std::length_error.
std::string readPictureFile(const std::string& path);
// Writes the bytes as the whole file `path` names, through a staged copy beside it: a file that
// stood there is either as it was or holds all of `bytes`. A failure throws InOutError.
void writePictureBytes(const std::string& path, std::string_view bytes);

// Whether the bytes begin with the PNG signature.
// Whether the bytes are read as a BMP file: those of no other kind the readers know.
bool isBmpFile(std::string_view bytes);
bool isPngFile(std::string_view bytes);
// The header of a PNG, DDS (its level 0), TGA or BMP file, checked as the decoder checks it (the
// picture budget included) without decoding a pixel; and the picture itself. PNG and DDS are known
// by their signatures, TGA by a header that makes sense or its footer, anything else is read as a
// BMP. Both throw as the file's decoder does.
PictureHeader readPictureHeader(std::string_view bytes);
Bitmap decodePicture(std::string_view bytes);

}  // namespace pelvanox
