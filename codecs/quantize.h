// Palettes for pictures of any number of colours: a median-cut quantizer and the indexed levels
// of PAL8 and PAL4 over it. A picture of no more colours than the palette holds keeps every one
// of them exactly; a larger one is cut down, its colours and alpha treated alike as points of
// four channels.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/raster_encode.h"

#include <cstdint>
#include <vector>

namespace pelvanox {

// At most `colours` (1 .. 256) palette entries for a 32-bit blue, green, red, alpha picture, as
// red, green, blue, alpha bytes each. With no more distinct colours than that, they are the
// picture's own, in the order first seen. Otherwise median cut: the colours (each weighted by its
// pixel count) start in one box; the box whose widest channel, times its pixel count, is largest
// is split on that channel at its weighted median, until there are `colours` boxes or none can
// be split; each entry is its box's weighted mean. Another picture format throws
// std::invalid_argument.
std::vector<uint8_t> medianCutPalette(const Bitmap& picture, int colours);

// The picture as palette and indices: at most `colours` entries from medianCutPalette, written
// into a palette of `paletteEntries` (`colours` .. 256) entries whose unused ones are zero, and
// every pixel the nearest of the entries made by squared distance over the four channels (the
// lowest index among equals, as nearestPaletteEntry chooses). Other counts throw
// std::invalid_argument.
PaletteLevel palettize(const Bitmap& picture, int colours, int paletteEntries);

// PAL8: a palette of 256 entries (1024 bytes) and one index a pixel.
PaletteLevel encodePalette8(const Bitmap& picture);

}  // namespace pelvanox
