// DXT1, DXT3 and DXT5 compression of a 32-bit blue, green, red, alpha picture, at three levels
// of effort. The bytes depend on the pixels and the options alone: the same on every run,
// machine and thread count, and the same whether a level is encoded at once or row of blocks by
// row of blocks (so callers may spread the rows over threads).
#pragma once

#include "codecs/bitmap.h"
#include "codecs/raster_format.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelvanox {

enum class DxtQuality { Fast, Normal, Best };

// "fast", "normal", "best"; parsing gives nothing for another text.
std::string_view dxtQualityName(DxtQuality quality);
std::optional<DxtQuality> dxtQualityFromName(std::string_view name);

struct DxtOptions {
    DxtQuality quality = DxtQuality::Normal;
    // DXT1 only: keep a 1-bit alpha (alpha below 128 decodes transparent black); otherwise the
    // picture is encoded as opaque.
    bool oneBitAlpha = false;
};

// Rows of 4 x 4 blocks of a level `height` pixels high (at least one).
int dxtBlockRows(int height);

// Encodes the block rows [firstRow, firstRow + rowCount) of the picture into their place in
// `level`, a buffer of levelBytes(format, width, height). Pixels past the picture's right or
// bottom edge repeat its last column or row. Throws std::invalid_argument for a format that is
// not DXT, a picture that is not 32-bit, a short buffer or rows outside the level.
void encodeDxtRows(RasterFormat format, const Bitmap& picture, const DxtOptions& options, int firstRow, int rowCount,
                   std::span<uint8_t> level);

// How a level's block rows may be shared out over threads: called with the number of rows and a
// function that encodes the rows [first, first + count), which it calls, from any threads, on
// parts that cover every row once, and returns when all are done.
using DxtRowSpread = std::function<void(int rows, const std::function<void(int first, int count)>& encodeRows)>;

// The whole level, its rows shared out by `spread` when one is given.
std::vector<uint8_t> encodeDxt(RasterFormat format, const Bitmap& picture, const DxtOptions& options = {},
                               const DxtRowSpread& spread = {});

}  // namespace pelvanox
