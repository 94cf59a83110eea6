// Raster encoding: a picture into the level bytes (and, for PAL4, the palette) of a PC texture
// format. Channels are narrowed to the nearest value the format holds; DXT goes through the
// block encoder of dxt_encode.h at the quality asked for.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/dxt_encode.h"
#include "codecs/raster_format.h"

#include <cstdint>
#include <vector>

namespace pelvanox {

// The level bytes of a 32-bit blue, green, red, alpha picture in any format but PAL8 and PAL4:
// 888 writes 255 as its padding byte, 1555 sets its alpha bit for alpha >= 128, 555 leaves its
// top bit 0, LUM8 takes each pixel's Rec. 601 luma (a grey pixel keeps its level). DXT1 keeps
// a 1-bit alpha (transparent below 128) only when `dxt1Alpha` is set; otherwise the picture
// is encoded as opaque; `quality` and `spread` (the threads a DXT level's rows may be shared
// out over) matter for DXT alone. Another picture format or a PAL / Unknown format throws
// std::invalid_argument.
std::vector<uint8_t> encodeLevel(RasterFormat format, const Bitmap& picture, bool dxt1Alpha = false,
                                 DxtQuality quality = DxtQuality::Normal, const DxtRowSpread& spread = {});

struct PaletteLevel {
    std::vector<uint8_t> palette;  // red, green, blue, alpha per entry, as the file holds it
    std::vector<uint8_t> indices;  // one byte a pixel, rows from the top
};

// PAL4 from an 8-bit picture of at most 16 colours among the indices it uses (alpha 255), or
// from a 32-bit blue, green, red, alpha picture of at most 16 distinct colours. Palette
// entries come in the order the colours are first seen, the unused ones of the 32 are zero.
// More colours throw std::invalid_argument.
PaletteLevel encodePalette4(const Bitmap& picture);

}  // namespace pelvanox
