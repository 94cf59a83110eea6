// Raster encoders: a loaded Bitmap written back over the palette or pixels of a texture at the
// current position of the open dictionary. Colour encoders keep the alpha bytes the file holds,
// alpha encoders keep the colour bytes. Each leaves the position behind the last byte written.
// The file is read and written in large blocks; the bytes that result are those of writing
// entry by entry.
#pragma once

#include "codecs/bitmap.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

// 256 entries over the 1024 palette bytes: red, green, blue from the palette (entry 255 always
// white), the alpha byte kept.
void write8bitpalette(DictionaryFile& file, const Palette& palette);
// 256 entries: the alpha byte becomes the red of the palette entry, the colour bytes kept.
void write8bitalphapalette(DictionaryFile& file, const Palette& palette);

// The first width bytes of each row of an 8-bit picture (std::invalid_argument for another
// format), top row first, or bottom row first when `flip` is set.
void BitmapToRaw(DictionaryFile& file, const Bitmap& bitmap, bool flip);

// 4 bytes per pixel in the row order of `flip`: blue, green, red of the colour at (x, y) over
// the bytes the file holds there (alpha kept). Where the file ends, it grows: a pixel's kept
// bytes are those of the pixel written before it (zeros for the first pixel of a call).
void Bitmap32toRaw(DictionaryFile& file, const Bitmap& bitmap, bool flip);
// The same with only the fourth byte set, to the red of the colour at (x, y).
void Bitmap32AlphatoRaw(DictionaryFile& file, const Bitmap& bitmap, bool flip);

}  // namespace pelvanox
