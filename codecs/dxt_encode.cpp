/*
 * Cuts a 32-bit picture into 4 x 4 blocks and has each one compressed by the dxt block encoders,
 * writing the results at fixed places in a level buffer. encodeDxt sizes the buffer and passes the
 * block rows to encodeDxtRows, either in one call or through the caller's spread function. Calls
 * for separate rows share only the picture, which they read, and the buffer, where their byte
 * ranges do not overlap.
 */
#include "codecs/dxt_encode.h"

#include "codecs/dxt_block.h"

#include <algorithm>
#include <stdexcept>

namespace pelvanox {

std::string_view dxtQualityName(DxtQuality quality)
{
    switch (quality) {
    case DxtQuality::Fast: return "fast";
    case DxtQuality::Normal: return "normal";
    case DxtQuality::Best: return "best";
    }
    return {};
}

std::optional<DxtQuality> dxtQualityFromName(std::string_view name)
{
    for (DxtQuality q : {DxtQuality::Fast, DxtQuality::Normal, DxtQuality::Best})
        if (dxtQualityName(q) == name) return q;
    return std::nullopt;
}

// Rounds up, so a height of 5 gives (5 + 3) / 4 = 2 rows; a height of 0 gives 1.
int dxtBlockRows(int height) { return std::max(1, (height + 3) / 4); }

void encodeDxtRows(RasterFormat format, const Bitmap& picture, const DxtOptions& options, int firstRow, int rowCount,
                   std::span<uint8_t> level)
{
    if (!isDxtFormat(format)) throw std::invalid_argument("only a DXT raster is compressed by blocks");
    requireBits32(picture, "a 32-bit picture is needed to encode a raster level");
    const int width = picture.width(), height = picture.height();
    const int blocksWide = std::max(1, (width + 3) / 4);
    const size_t blockBytes = format == RasterFormat::Dxt1 ? 8 : 16;
    if (level.size() < levelBytes(format, static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
        throw std::invalid_argument("the level buffer is shorter than the level");
    if (firstRow < 0 || rowCount < 0 || firstRow + rowCount > dxtBlockRows(height))
        throw std::invalid_argument("block rows outside the level");
    // An empty picture still counts one block row but has no last row or column to repeat, so it
    // must leave before scanLine is asked for row -1.
    if (width == 0 || height == 0) return;

    const dxt::ColourMode mode = format != RasterFormat::Dxt1 ? dxt::ColourMode::Four
                                 : options.oneBitAlpha     ? dxt::ColourMode::OneBitAlpha
                                                           : dxt::ColourMode::Opaque;
    const dxt::Kernel kernel = dxt::defaultKernel();
    dxt::BlockPixels block;
    for (int by = firstRow; by < firstRow + rowCount; ++by) {
        const uint8_t* rows[4];
        // The clamp repeats the bottom row: at height 6, block row 1 takes picture rows 4, 5, 5,
        // 5.
        for (int r = 0; r < 4; ++r) rows[r] = picture.scanLine(std::min(4 * by + r, height - 1));
        uint8_t* out = level.data() + static_cast<size_t>(by) * static_cast<size_t>(blocksWide) * blockBytes;
        for (int bx = 0; bx < blocksWide; ++bx, out += blockBytes) {
            for (int i = 0; i < 16; ++i) {
                const uint8_t* p = rows[i / 4] + 4 * std::min(4 * bx + i % 4, width - 1);
                block.b[i] = p[0], block.g[i] = p[1], block.r[i] = p[2], block.a[i] = p[3];
            }
            uint8_t* colour = out;
            // DXT3 and DXT5 blocks are 8 bytes of alpha followed by 8 of colour, so the colour
            // pointer moves past the alpha; in DXT1 it stays at the block's start.
            if (format == RasterFormat::Dxt3) dxt::encodeAlphaBlock3(block.a, out), colour += 8;
            if (format == RasterFormat::Dxt5) dxt::encodeAlphaBlock5(block.a, options.quality, out), colour += 8;
            dxt::encodeColourBlock(block, mode, options.quality, kernel, colour);
        }
    }
}

std::vector<uint8_t> encodeDxt(RasterFormat format, const Bitmap& picture, const DxtOptions& options,
                               const DxtRowSpread& spread)
{
    if (!isDxtFormat(format)) throw std::invalid_argument("only a DXT raster is compressed by blocks");
    std::vector<uint8_t> level(levelBytes(format, static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height())));
    if (spread) {
        // The lambda refers to this call's locals, so spread must not return before every part is
        // encoded.
        spread(dxtBlockRows(picture.height()),
               [&](int first, int count) { encodeDxtRows(format, picture, options, first, count, level); });
    } else {
        encodeDxtRows(format, picture, options, 0, dxtBlockRows(picture.height()), level);
    }
    return level;
}

}  // namespace pelvanox
