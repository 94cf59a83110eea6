// The pixel merges of an import: a picture's rows written over the level-0 bytes a texture holds,
// in the raster's own packing (4 bytes a pixel for 32 bits, 1 for the indices, no row padding).
// Each writes into a caller's buffer, so that an import fills the raster it writes without
// another copy; the loops run on whole vectors of pixels.
#pragma once

#include "codecs/bitmap.h"

#include <cstdint>
#include <span>

namespace pelvanox {

// Raster row i takes picture row i, or row height - 1 - i when flipped.
enum class RowOrder { AsIs, Flipped };

// Writes blue, green, red of a 32-bit picture over the first three bytes of each 4-byte pixel of
// `raster`, whose fourth byte (the alpha) stays.
void mergeColour(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order);

// Writes the red of a 32-bit picture as the fourth byte (the alpha) of each 4-byte pixel of
// `raster`, whose colour stays.
void mergeAlpha(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order);

// Writes blue, green, red of a 32-bit picture and an opaque alpha (255) into `raster`, for a
// level of a new size that keeps nothing.
void writeOpaque(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order);

// Copies the index rows of an 8-bit picture into `raster`, width bytes a row.
void copyIndexRows(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order);

// Each throws std::invalid_argument, before writing anything, when the picture is not of the
// depth named or `raster` is not exactly the level's size (width * height pixels).

}  // namespace pelvanox
