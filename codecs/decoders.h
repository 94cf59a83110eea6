// Raster decoders: the bytes of a texture's palette and pixels, read from the current position
// of the open dictionary into a Bitmap whose format, width and height the caller has set. Rows
// are read in large blocks; a read that runs past the end of the file leaves the rows (and
// pixels) read so far in the bitmap and throws "Read beyond end of file". A bitmap of another
// format than the decoder fills throws std::invalid_argument before anything is read.
#pragma once

#include "codecs/bitmap.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

// 1024 bytes: entry i takes red, green, blue from bytes 0, 1, 2 of file entry i; flags 0.
Palette read8bitpalette(DictionaryFile& file);
// 1024 bytes: entry i is grey at the level of byte 3 (alpha) of file entry i; flags 0.
Palette read8bitalphapalette(DictionaryFile& file);

// 8-bit: width index bytes per row, from the top row.
void BitmapFromRaw(DictionaryFile& file, Bitmap& bitmap);
// 32-bit: 4 bytes per pixel, taken as they are (blue, green, red, alpha).
void Bitmap32FromRaw(DictionaryFile& file, Bitmap& bitmap);
// 32-bit: 4 bytes per pixel; blue, green and red all become the alpha byte, the fourth byte of
// this grey picture is 255.
void Bitmap32AlphaFromRaw(DictionaryFile& file, Bitmap& bitmap);
// 16-bit: 2 bytes per pixel as u16 v; blue, green and red become the low 8 bits of v / 255, the
// fourth byte 255 (into a 32-bit bitmap).
void Bitmap16FromRaw(DictionaryFile& file, Bitmap& bitmap);

}  // namespace pelvanox
