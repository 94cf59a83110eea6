// Mip levels: one filter for every raster format, over 32-bit blue, green, red, alpha pictures
// (decodeRgbaLevel gives one for any format; encodeLevel turns a level back into its bytes),
// and the palette mapping that PAL8 and PAL4 levels need after it.
#pragma once

#include "codecs/bitmap.h"

#include <cstdint>
#include <vector>

namespace pelvanox {

// The next level, max(1, w >> 1) x max(1, h >> 1), by a 2 x 2 box: output (x, y) covers input
// columns 2x, 2x + 1 and rows 2y, 2y + 1 that lie inside the picture (the last of an odd side
// is dropped, a side of 1 keeps its single pixel). Colours are weighted by their alpha, so a
// transparent pixel gives none of its colour to the mean; a box with no alpha at all takes the
// plain mean. Alpha is the rounded mean. A picture that is not 32-bit throws
// std::invalid_argument.
Bitmap nextMipLevel(const Bitmap& picture);

// Levels 1 .. levelCount - 1 below `top`, each filtered from the one above; 0 (or a count past
// the full chain) gives every level down to 1 x 1.
std::vector<Bitmap> mipChain(const Bitmap& top, unsigned levelCount = 0);

// The palette entry (red, green, blue, alpha bytes each, as a texture holds them) closest to a
// colour by squared distance over the four channels; the lowest index among equals.
uint8_t nearestPaletteEntry(const uint8_t* paletteRgba, int entries, uint8_t blue, uint8_t green, uint8_t red,
                            uint8_t alpha);

// The index bytes of a 32-bit picture mapped onto a palette by nearestPaletteEntry.
std::vector<uint8_t> paletteIndicesOf(const Bitmap& picture, const uint8_t* paletteRgba, int entries);

}  // namespace pelvanox
