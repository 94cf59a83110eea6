#include "codecs/pixel_merge.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bitmap patterned(PixelFormat format, int width, int height, uint8_t seed)
{
    Bitmap b(format, width, height);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < b.stride(); ++i) b.scanLine(y)[i] = static_cast<uint8_t>(seed + 31 * y + 7 * i);
    return b;
}

Bytes patternedRaster(size_t bytes, uint8_t seed)
{
    Bytes r(bytes);
    for (size_t i = 0; i < bytes; ++i) r[i] = static_cast<uint8_t>(seed * 3 + 13 * i + (i >> 5));
    return r;
}

enum class Merge { Colour, Alpha, Opaque };

// The merges pixel by pixel, as an import writes them.
Bytes reference(Merge merge, const Bitmap& picture, Bytes raster, bool flip)
{
    const int w = picture.width(), h = picture.height();
    for (int i = 0; i < h; ++i) {
        const uint8_t* in = picture.scanLine(flip ? h - 1 - i : i);
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &raster[4 * (static_cast<size_t>(i) * w + x)];
            if (merge == Merge::Alpha) {
                px[3] = in[4 * x + 2];
            } else {
                px[0] = in[4 * x];
                px[1] = in[4 * x + 1];
                px[2] = in[4 * x + 2];
                if (merge == Merge::Opaque) px[3] = 255;
            }
        }
    }
    return raster;
}

void run(Merge merge, const Bitmap& picture, Bytes& raster, RowOrder order)
{
    switch (merge) {
    case Merge::Colour: mergeColour(picture, raster, order); break;
    case Merge::Alpha: mergeAlpha(picture, raster, order); break;
    case Merge::Opaque: writeOpaque(picture, raster, order); break;
    }
}

// Widths on both sides of the four-pixel step and a row of odd length.
const int kWidths[] = {1, 3, 4, 5, 7, 8, 9, 33};

}  // namespace

TEST(PixelMerge, ThirtyTwoBitMergesMatchThePixelLoop)
{
    for (Merge merge : {Merge::Colour, Merge::Alpha, Merge::Opaque})
        for (int width : kWidths)
            for (int height : {1, 2, 5})
                for (bool flip : {false, true}) {
                    SCOPED_TRACE(testing::Message() << int(merge) << " " << width << "x" << height << (flip ? " flipped" : ""));
                    const Bitmap picture = patterned(PixelFormat::Bits32, width, height, static_cast<uint8_t>(width));
                    Bytes raster = patternedRaster(4 * static_cast<size_t>(width) * height, static_cast<uint8_t>(height));
                    const Bytes want = reference(merge, picture, raster, flip);
                    run(merge, picture, raster, flip ? RowOrder::Flipped : RowOrder::AsIs);
                    EXPECT_EQ(raster, want);
                }
}

TEST(PixelMerge, IndexRowsDropTheRowPaddingAndFlip)
{
    for (int width : kWidths)
        for (int height : {1, 2, 5})
            for (bool flip : {false, true}) {
                SCOPED_TRACE(testing::Message() << width << "x" << height << (flip ? " flipped" : ""));
                const Bitmap picture = patterned(PixelFormat::Bits8, width, height, 9);
                Bytes want;
                for (int i = 0; i < height; ++i) {
                    const uint8_t* row = picture.scanLine(flip ? height - 1 - i : i);
                    want.insert(want.end(), row, row + width);
                }
                Bytes raster(want.size(), 0xEE);
                copyIndexRows(picture, raster, flip ? RowOrder::Flipped : RowOrder::AsIs);
                EXPECT_EQ(raster, want);
            }
}

TEST(PixelMerge, WrongDepthOrSizeIsRefusedBeforeAnyByteIsWritten)
{
    const Bitmap thirtyTwo = patterned(PixelFormat::Bits32, 3, 2, 1);
    const Bitmap eight = patterned(PixelFormat::Bits8, 3, 2, 1);
    struct Case { const char* what; const Bitmap& picture; size_t bytes; bool indices; };
    const Case cases[] = {
        {"8-bit picture into a 32-bit merge", eight, 24, false},
        {"32-bit raster one pixel short", thirtyTwo, 20, false},
        {"32-bit raster one pixel long", thirtyTwo, 28, false},
        {"32-bit picture as indices", thirtyTwo, 6, true},
        {"index raster one byte short", eight, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes raster(c.bytes, 0x11);
        if (c.indices) {
            EXPECT_THROW(copyIndexRows(c.picture, raster, RowOrder::AsIs), std::invalid_argument);
        } else {
            EXPECT_THROW(mergeColour(c.picture, raster, RowOrder::AsIs), std::invalid_argument);
            EXPECT_THROW(mergeAlpha(c.picture, raster, RowOrder::Flipped), std::invalid_argument);
            EXPECT_THROW(writeOpaque(c.picture, raster, RowOrder::AsIs), std::invalid_argument);
        }
        EXPECT_EQ(raster, Bytes(c.bytes, 0x11));
    }
}
