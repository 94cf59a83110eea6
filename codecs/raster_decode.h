// Raster decoding: one level of a PC texture, from the palette and level bytes a caller read
// into memory, into a Bitmap. A caller that could read only part of a level passes what it
// has: the picture holds only the rows those bytes cover (a row held in part counts, its missing
// pixels are zero bytes), so a level that claims more than its bytes costs no more memory, and
// their number is reported, so that they can be shown before the caller throws its read error.
// Nothing past the given lengths is read.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/raster_format.h"

#include <cstdint>
#include <span>

namespace pelvanox {

struct DecodedLevel {
    Bitmap picture;
    int rowsFilled = 0;  // the picture's height when every byte of the level was held
};

// The bytes a level is decoded from. `palette` holds the palette bytes that come before the
// levels (PAL8 and PAL4 only; missing entries read as zeros), `pixels` the level's bytes
// after its size field.
struct LevelBytes {
    RasterFormat format = RasterFormat::Unknown;
    int width = 0;  // of this level, 0 .. 65535
    int height = 0;
    std::span<const uint8_t> palette;
    std::span<const uint8_t> pixels;
};

// The rows of `rowBytes` bytes each, of a level `height` rows high, that `held` bytes reach (a row
// held in part counts); rows of no bytes are all held. How tall a picture of partial bytes is made.
int rowsReached(uint64_t held, uint64_t rowBytes, int height);

// The colour picture. PAL8 and PAL4: an 8-bit picture of the indices whose palette holds the
// file entries' red, green and blue (PAL4: its 32 entries, the rest black). Every other
// format: a 32-bit picture of blue, green, red, alpha, alpha 255 where the format has none.
// Unknown throws std::invalid_argument; a picture over kMaxBitmapBytes throws std::length_error.
DecodedLevel decodeColorLevel(const LevelBytes& level);

// The alpha as a grey picture. PAL8 and PAL4: the indices with a palette grey at each entry's
// alpha. Every other format: a 32-bit picture with blue = green = red = alpha, fourth byte 255.
DecodedLevel decodeAlphaLevel(const LevelBytes& level);

// A 32-bit blue, green, red, alpha picture for every format, PAL formats through their
// palette (an index beyond the palette's entries gives zeros). The input of the mip filter and
// of format conversion.
DecodedLevel decodeRgbaLevel(const LevelBytes& level);

}  // namespace pelvanox
