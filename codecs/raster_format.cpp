/*
 * Maps a texture's header fields to a RasterFormat and back, and works out how many bytes its
 * palette and mip levels take. A constant table with one row per format drives this: fieldsOf
 * finds a row by the enum's value, and the small query functions return one of its columns.
 * Reading a header settles compressed and palette textures by hand before it searches the table.
 * The size functions build on one another, from side to level to whole raster.
 */
#include "codecs/raster_format.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace pelvanox {

namespace {

struct FormatFields {
    RasterFormat format;
    std::string_view name;
    uint32_t opaqueCode;  // raster_format written without alpha
    uint32_t alphaCode;   // and with it
    // The value of the header field, not a measure of storage: PAL4 says 4 but takes a whole byte
    // a pixel. Sizes come from bytesPerPixel or blockBytes.
    uint8_t depth;
    uint8_t compression;
    bool hasAlpha;
    uint32_t paletteBytes;
    uint32_t bytesPerPixel;  // 0: 4 x 4 blocks of blockBytes
    uint32_t blockBytes;
    bool pc;  // a D3D8 texture can hold it
};

// One row per format, in the order of RasterFormat.
constexpr std::array<FormatFields, 14> kFormats{{
    {RasterFormat::Rgba8888, "8888", 0x0500, 0x0500, 32, 0, true, 0, 4, 0, true},
    {RasterFormat::Rgb888, "888", 0x0600, 0x0600, 32, 0, false, 0, 4, 0, true},
    {RasterFormat::Rgba1555, "1555", 0x0100, 0x0100, 16, 0, true, 0, 2, 0, true},
    {RasterFormat::Rgb565, "565", 0x0200, 0x0200, 16, 0, false, 0, 2, 0, true},
    {RasterFormat::Rgba4444, "4444", 0x0300, 0x0300, 16, 0, true, 0, 2, 0, true},
    {RasterFormat::Rgb555, "555", 0x0A00, 0x0A00, 16, 0, false, 0, 2, 0, true},
    {RasterFormat::Luminance8, "LUM8", 0x0400, 0x0400, 8, 0, false, 0, 1, 0, true},
    {RasterFormat::Palette8, "PAL8", kFlagPalette8 | 0x0600, kFlagPalette8 | 0x0500, 8, 0, true, 1024, 1, 0, true},
    {RasterFormat::Palette4, "PAL4", kFlagPalette4 | 0x0600, kFlagPalette4 | 0x0500, 4, 0, true, 128, 1, 0, true},
    {RasterFormat::Dxt1, "DXT1", 0x0200, 0x0100, 16, 1, true, 0, 0, 8, true},
    {RasterFormat::Dxt3, "DXT3", 0x0300, 0x0300, 16, 3, true, 0, 0, 16, true},
    {RasterFormat::Dxt5, "DXT5", 0x0300, 0x0300, 16, 5, true, 0, 0, 16, true},
    // No raster format names them: a D3D9 struct gives their Direct3D code.
    {RasterFormat::Alpha8, "A8", 0, 0, 8, 0, true, 0, 1, 0, false},
    {RasterFormat::LumAlpha8, "A8L8", 0, 0, 16, 0, true, 0, 2, 0, false},
}};

// The enum's value is the index, so a format added to RasterFormat needs its row at the same
// position in kFormats. Unknown follows the last row, with value 14, and so throws; functions that
// accept Unknown test for it first.
const FormatFields& fieldsOf(RasterFormat format)
{
    const auto i = static_cast<size_t>(format);
    if (i >= kFormats.size()) throw std::invalid_argument("a raster of unknown format has no layout");
    return kFormats[i];
}

uint64_t multiplyChecked(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? kSizeOverflow : product;
}

// Once a term is kSizeOverflow the sum stays there: adding 0 leaves it, and adding more overflows
// again.
uint64_t addChecked(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kSizeOverflow : sum;
}

}  // namespace

RasterFormat rasterFormatOf(uint32_t rasterFormat, uint8_t depth, uint8_t compression)
{
    const uint32_t code = rasterFormat & kFormatCodeMask;
    const bool pal8 = (rasterFormat & kFlagPalette8) != 0;
    const bool pal4 = (rasterFormat & kFlagPalette4) != 0;
    // At depth 16, code 0x0300 means DXT3, DXT5 or plain 4444 depending on the compression alone,
    // so that is looked at first.
    if (compression != 0) {
        if (pal8 || pal4 || depth != 16) return RasterFormat::Unknown;
        if (compression == 1 && (code == 0x0100 || code == 0x0200)) return RasterFormat::Dxt1;
        if (compression == 3 && code == 0x0300) return RasterFormat::Dxt3;
        if (compression == 5 && code == 0x0300) return RasterFormat::Dxt5;
        return RasterFormat::Unknown;
    }
    if (pal8 || pal4) {
        if (pal8 == pal4 || (code != 0x0500 && code != 0x0600)) return RasterFormat::Unknown;
        if (pal8) return depth == 8 ? RasterFormat::Palette8 : RasterFormat::Unknown;
        return depth == 4 ? RasterFormat::Palette4 : RasterFormat::Unknown;
    }
    for (const FormatFields& f : kFormats) {
        // The pc test keeps code 0 at depth 8 or 16 from matching A8 or A8L8. A field of 0x8500 at
        // depth 32 has code 0x0500 and gives Rgba8888.
        if (f.pc && f.paletteBytes == 0 && f.compression == 0 && f.opaqueCode == code && f.depth == depth)
            return f.format;
    }
    return RasterFormat::Unknown;
}

std::string_view rasterFormatName(RasterFormat format)
{
    return format == RasterFormat::Unknown ? std::string_view{} : fieldsOf(format).name;
}

uint32_t rasterFormatCode(RasterFormat format, bool alpha)
{
    const FormatFields& f = fieldsOf(format);
    return alpha ? f.alphaCode : f.opaqueCode;
}

bool isPcFormat(RasterFormat format) { return format != RasterFormat::Unknown && fieldsOf(format).pc; }

uint8_t rasterDepth(RasterFormat format) { return fieldsOf(format).depth; }
uint8_t rasterCompression(RasterFormat format) { return fieldsOf(format).compression; }
bool formatHasAlpha(RasterFormat format) { return fieldsOf(format).hasAlpha; }
uint32_t paletteBytes(RasterFormat format) { return fieldsOf(format).paletteBytes; }

bool isPaletteFormat(RasterFormat format)
{
    return format != RasterFormat::Unknown && fieldsOf(format).paletteBytes != 0;
}

bool isDxtFormat(RasterFormat format)
{
    return format != RasterFormat::Unknown && fieldsOf(format).bytesPerPixel == 0;
}

LevelSize levelSize(uint32_t width, uint32_t height, unsigned level)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, and by then any side has reached
    // 1.
    auto side = [level](uint32_t v) { return level >= 32 ? 1u : std::max(1u, v >> level); };
    return {side(width), side(height)};
}

unsigned fullMipCount(uint32_t width, uint32_t height)
{
    unsigned levels = 1;
    // The longer side decides: 256 x 64 halves eight times, giving 9 levels.
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

uint64_t levelBytes(RasterFormat format, uint32_t width, uint32_t height)
{
    const FormatFields& f = fieldsOf(format);
    if (f.bytesPerPixel != 0) return multiplyChecked(uint64_t{width} * height, f.bytesPerPixel);
    // Rounds up to whole blocks, so a side of 5 takes 2. Widening first keeps the + 3 from
    // wrapping.
    const uint64_t blocksWide = std::max<uint64_t>(1, (uint64_t{width} + 3) / 4);
    const uint64_t blocksHigh = std::max<uint64_t>(1, (uint64_t{height} + 3) / 4);
    return multiplyChecked(blocksWide * blocksHigh, f.blockBytes);
}

uint64_t rasterBytes(RasterFormat format, uint32_t width, uint32_t height, unsigned levels)
{
    uint64_t total = paletteBytes(format);
    // Bounds the loop however large `levels` is. An 8 x 8 DXT1 with 6 levels sums 36 + 12 + 12 +
    // 12 over its full chain of 4, then adds 2 x 12 for the rest: 96.
    const unsigned distinct = std::min(levels, fullMipCount(width, height));
    for (unsigned n = 0; n < distinct; ++n) {
        const LevelSize size = levelSize(width, height, n);
        total = addChecked(total, addChecked(4, levelBytes(format, size.width, size.height)));
    }
    // Levels past the full chain are all 1 x 1.
    const uint64_t tail = multiplyChecked(levels - distinct, addChecked(4, levelBytes(format, 1, 1)));
    return addChecked(total, tail);
}

}  // namespace pelvanox
