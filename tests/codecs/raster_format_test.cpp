// Which raster format a texture header names, and the sizes of its palette and levels.
#include "codecs/raster_format.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pelvanox;

namespace {

// Holds the formats that can be written to a header. RasterFormat::Unknown stays out because
// rasterFormatCode throws for it, which would end the round trip below. A format added to the enum
// is covered by that round trip only once it is listed here.
constexpr RasterFormat kAllFormats[] = {
    RasterFormat::Rgba8888, RasterFormat::Rgb888,   RasterFormat::Rgba1555,   RasterFormat::Rgb565,
    RasterFormat::Rgba4444, RasterFormat::Rgb555,   RasterFormat::Luminance8, RasterFormat::Palette8,
    RasterFormat::Palette4, RasterFormat::Dxt1,     RasterFormat::Dxt3,       RasterFormat::Dxt5,
};

}  // namespace

TEST(RasterFormatOf, HeaderFieldsToFormat)
{
    struct Case {
        uint32_t rasterFormat;
        uint8_t depth, compression;
        RasterFormat expected;
    };
    // The three fields decide together, so one code can name several formats: 0x0300 at depth 16
    // is Rgba4444 without compression, Dxt3 with compression 3 and Dxt5 with compression 5. 0xA600
    // splits into the mip flag 0x8000, the PAL8 flag 0x2000 and the code 0x0600. Fields that
    // contradict one another give Unknown; nothing is thrown.
    const Case cases[] = {
        {0x0500, 32, 0, RasterFormat::Rgba8888},
        {0x8500, 32, 0, RasterFormat::Rgba8888},  // mip flags do not take part
        {0x9600, 32, 0, RasterFormat::Rgb888},
        {0x0100, 16, 0, RasterFormat::Rgba1555},
        {0x0200, 16, 0, RasterFormat::Rgb565},
        {0x0300, 16, 0, RasterFormat::Rgba4444},
        {0x0A00, 16, 0, RasterFormat::Rgb555},
        {0x0400, 8, 0, RasterFormat::Luminance8},
        {0x2500, 8, 0, RasterFormat::Palette8},
        {0xA600, 8, 0, RasterFormat::Palette8},
        {0x4500, 4, 0, RasterFormat::Palette4},
        {0x4600, 4, 0, RasterFormat::Palette4},
        {0x0100, 16, 1, RasterFormat::Dxt1},
        {0x0200, 16, 1, RasterFormat::Dxt1},
        {0x0300, 16, 3, RasterFormat::Dxt3},
        {0x0300, 16, 5, RasterFormat::Dxt5},
        // Combinations no PC writer makes.
        {0x0500, 16, 0, RasterFormat::Unknown},
        {0x0200, 32, 0, RasterFormat::Unknown},
        {0x0700, 32, 0, RasterFormat::Unknown},
        {0x0000, 0, 0, RasterFormat::Unknown},
        {0x2500, 4, 0, RasterFormat::Unknown},   // PAL8 flag at depth 4
        {0x4500, 8, 0, RasterFormat::Unknown},   // PAL4 flag at depth 8
        {0x6500, 8, 0, RasterFormat::Unknown},   // both palette flags
        {0x2200, 8, 0, RasterFormat::Unknown},   // a palette over 565
        {0x0300, 16, 1, RasterFormat::Unknown},  // DXT1 with the DXT3 code
        {0x0100, 16, 3, RasterFormat::Unknown},
        {0x0300, 16, 2, RasterFormat::Unknown},
        {0x0300, 8, 5, RasterFormat::Unknown},
        {0x2100, 16, 1, RasterFormat::Unknown},
    };
    for (const Case& c : cases) {
        // The depth and compression are uint8_t, which a stream prints as characters, hence int{}.
        // std::hex stays in force on the stream until std::dec ends it.
        EXPECT_EQ(rasterFormatOf(c.rasterFormat, c.depth, c.compression), c.expected)
            << std::hex << c.rasterFormat << std::dec << " depth " << int{c.depth} << " compression "
            << int{c.compression};
    }
}

TEST(RasterFormatOf, WrittenFieldsReadBackAsTheSameFormat)
{
    for (RasterFormat f : kAllFormats) {
        for (bool alpha : {false, true}) {
            // The mip flag is added so that the reader has to ignore it for each format, not just
            // for the few table rows that carry it.
            const uint32_t code = rasterFormatCode(f, alpha) | kFlagMipChain;
            EXPECT_EQ(rasterFormatOf(code, rasterDepth(f), rasterCompression(f)), f)
                << rasterFormatName(f) << " alpha " << alpha;
        }
    }
    // The codes whose alpha choice is in the code itself.
    EXPECT_EQ(rasterFormatCode(RasterFormat::Palette8, true), 0x2500u);
    // Without alpha the code under the palette flag goes from 5 to 6, and the reader takes both as
    // the same format.
    EXPECT_EQ(rasterFormatCode(RasterFormat::Palette8, false), 0x2600u);
    EXPECT_EQ(rasterFormatCode(RasterFormat::Palette4, true), 0x4500u);
    EXPECT_EQ(rasterFormatCode(RasterFormat::Palette4, false), 0x4600u);
    // Dxt1 has one compression value, so only the code tells whether its alpha counts: 0x0100 with
    // it, 0x0200 without.
    EXPECT_EQ(rasterFormatCode(RasterFormat::Dxt1, true), 0x0100u);
    EXPECT_EQ(rasterFormatCode(RasterFormat::Dxt1, false), 0x0200u);
    EXPECT_TRUE(rasterFormatName(RasterFormat::Unknown).empty());
    // Unknown is a valid result of reading but not a valid input for writing or sizing. Callers
    // have to test for it before they ask for a code or a size.
    EXPECT_THROW(rasterFormatCode(RasterFormat::Unknown, false), std::invalid_argument);
    EXPECT_THROW(levelBytes(RasterFormat::Unknown, 4, 4), std::invalid_argument);
}

TEST(RasterSizes, LevelBytes)
{
    struct Case {
        RasterFormat format;
        uint32_t width, height;
        uint64_t bytes;
    };
    // Uncompressed levels are width x height x bytes per pixel, where Rgb888 still takes 4 bytes
    // and Palette4 a whole byte per index. DXT sides round up to blocks of 4: 9 x 5 is 3 x 2
    // blocks, at 16 bytes 96. An empty DXT level still takes one block, while an empty Rgba8888
    // level takes nothing. The last size, about 2^66 bytes, does not fit in 64 bits and gives
    // kSizeOverflow.
    const Case cases[] = {
        {RasterFormat::Rgba8888, 3, 5, 60},   {RasterFormat::Rgb888, 1, 1, 4},
        {RasterFormat::Rgb565, 3, 5, 30},     {RasterFormat::Rgba4444, 7, 1, 14},
        {RasterFormat::Luminance8, 3, 3, 9},  {RasterFormat::Palette8, 5, 3, 15},
        {RasterFormat::Palette4, 3, 3, 9},    {RasterFormat::Rgba8888, 0, 7, 0},
        {RasterFormat::Dxt1, 1, 1, 8},        {RasterFormat::Dxt1, 2, 2, 8},
        {RasterFormat::Dxt1, 4, 4, 8},        {RasterFormat::Dxt1, 5, 3, 16},
        {RasterFormat::Dxt1, 8, 8, 32},       {RasterFormat::Dxt1, 0, 0, 8},
        {RasterFormat::Dxt3, 5, 3, 32},       {RasterFormat::Dxt5, 9, 5, 96},
        {RasterFormat::Dxt5, 2048, 2048, 4194304},
        {RasterFormat::Rgba8888, 65535, 65535, 17179344900ull},
        {RasterFormat::Rgba8888, 0xFFFFFFFF, 0xFFFFFFFF, kSizeOverflow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelBytes(c.format, c.width, c.height), c.bytes)
            << rasterFormatName(c.format) << " " << c.width << " x " << c.height;
}

TEST(RasterSizes, LevelShapesAndCounts)
{
    EXPECT_EQ(levelSize(5, 3, 0), (LevelSize{5, 3}));
    // Sides halve rounding down and stop at 1: 5 x 3, then 2 x 1, then 1 x 1.
    EXPECT_EQ(levelSize(5, 3, 1), (LevelSize{2, 1}));
    EXPECT_EQ(levelSize(5, 3, 2), (LevelSize{1, 1}));
    EXPECT_EQ(levelSize(16, 2, 3), (LevelSize{2, 1}));
    EXPECT_EQ(levelSize(0, 0, 0), (LevelSize{1, 1}));
    // Level 40 is more than the 32 bits of a side. A plain shift by that much is undefined in C++,
    // so the level has to be bounded first.
    EXPECT_EQ(levelSize(65535, 65535, 40), (LevelSize{1, 1}));

    struct Case {
        uint32_t width, height;
        unsigned levels;
    };
    // The longer side sets the count: 16 x 8 goes through 16, 8, 4, 2 and 1, five levels. 65535
    // halves 15 times before it reaches 1, which makes 16.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{5, 3, 3}, Case{16, 8, 5}, Case{8, 16, 5},
                          Case{2048, 2048, 12}, Case{65535, 1, 16}, Case{0, 0, 1}})
        EXPECT_EQ(fullMipCount(c.width, c.height), c.levels) << c.width << " x " << c.height;
}

TEST(RasterSizes, RasterBytesArePaletteAndSizedLevels)
{
    // A raster is its palette once, then for each level a 4-byte size and the level's data.
    // Palette4 brings 128 bytes of palette and 8 x 4 one-byte indices.
    EXPECT_EQ(rasterBytes(RasterFormat::Palette4, 8, 4, 1), 128u + 4 + 32);
    EXPECT_EQ(rasterBytes(RasterFormat::Palette8, 16, 8, 5), 1024u + (4 + 128) + (4 + 32) + (4 + 8) + (4 + 2) + (4 + 1));
    // 4 x 4 and every level below it take one block.
    EXPECT_EQ(rasterBytes(RasterFormat::Dxt1, 4, 4, 3), 3u * (4 + 8));
    // Level 0 is 5 x 3, two blocks of 16 bytes; level 1 is 2 x 1 and still takes a whole block.
    EXPECT_EQ(rasterBytes(RasterFormat::Dxt3, 5, 3, 2), (4u + 32) + (4 + 16));
    // Levels past the chain are 1 x 1.
    EXPECT_EQ(rasterBytes(RasterFormat::Rgba8888, 2, 1, 4), (4u + 8) + 3 * (4 + 4));
    EXPECT_EQ(rasterBytes(RasterFormat::Rgb565, 3, 3, 0), 0u);
    // A level that overflows makes the total kSizeOverflow; the marker must not be added to as if
    // it were a size.
    EXPECT_EQ(rasterBytes(RasterFormat::Rgba8888, 0xFFFFFFFF, 0xFFFFFFFF, 2), kSizeOverflow);
    // Each 1 x 1 level takes 4 + 4 bytes, 34359738360 in all. The cast keeps the expected product
    // from wrapping in 32 bits.
    EXPECT_EQ(rasterBytes(RasterFormat::Rgba8888, 1, 1, 0xFFFFFFFF), uint64_t{0xFFFFFFFF} * 8);
}
