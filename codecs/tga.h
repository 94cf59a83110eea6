// Truevision TGA files, read and written by our own code: every kind painters write comes in as
// the pixels it holds, and pictures go out as 32-bit files with their alpha.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/picture_file.h"

#include <string>
#include <string_view>

namespace pelvanox {

// The error of a damaged file or one that is no TGA.
extern const char* const kInvalidTgaText;  // "TGA image is not valid"

// Reads true colour of 15, 16, 24 and 32 bits, grey of 8 bits (16: grey and alpha) and
// colour-mapped pictures (8- or 16-bit indices into a map of 15-, 16-, 24- or 32-bit entries),
// uncompressed or RLE, from any of the four corners, as a 32-bit blue, green, red, alpha
// picture; 5-bit channels are widened by bit replication. Alpha: the fourth byte of 32-bit
// pixels, the top bit of 16-bit pixels when the header gives the picture an alpha bit, grey's
// second byte; otherwise 255. hasAlpha() says which. A damaged file (a size that disagrees with
// its length, an RLE run past the picture's end, an index outside its colour map) throws
// std::runtime_error(kInvalidTgaText), a picture over the size budget the budget's text, before
// anything is allocated for it. Bytes after the pixels (a TGA 2.0 footer) are ignored.
Bitmap decodeTga(std::string_view bytes);
// The header alone, checked as decodeTga checks it (the file's length included).
PictureHeader readTgaHeader(std::string_view bytes);

// Whether the bytes end in a TGA 2.0 footer or start with a header whose fields make sense (TGA
// files have no signature).
bool looksLikeTga(std::string_view bytes);

// A 32-bit, uncompressed, bottom-up TGA with 8 alpha bits: a 32-bit picture's fourth byte as its
// alpha, an 8-bit one's colours through its palette with the entries' flags as alpha, a 24-bit
// one opaque. Another or an empty picture throws std::invalid_argument.
std::string encodeTga(const Bitmap& picture);

}  // namespace pelvanox
