#include "codecs/mix.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

TEST(Mix, WeightedMeanRoundedDown)
{
    const Bitmap colour = pictureOf(PixelFormat::Bits24, 1, 1, {255, 255, 10});
    const Bitmap alpha = pictureOf(PixelFormat::Bits24, 1, 1, {0, 200, 11});
    struct Case { int position; Bytes expected; };
    const Case cases[] = {{0, {255, 255, 10}}, {1, {252, 254, 10}}, {50, {127, 227, 10}}, {100, {0, 200, 11}}};
    for (const Case& c : cases) {
        const Bitmap r = MixBitmaps(colour, 100 - c.position, alpha, c.position);
        EXPECT_EQ(r.pixelFormat(), PixelFormat::Bits24);
        EXPECT_EQ(rowBytesOf(r, 3), c.expected) << c.position;
    }
    EXPECT_EQ(rowBytesOf(MixBitmaps(colour, 0, alpha, 0), 3), (Bytes{255, 255, 10}));
}

TEST(Mix, TakesAsSizeAndDrawsOtherFormatsInto24Bits)
{
    Bitmap indexed = pictureOf(PixelFormat::Bits8, 2, 1, {1, 0});
    indexed.palette()[1] = {100, 50, 20, 0};
    const Bitmap larger = pictureOf(PixelFormat::Bits32, 3, 2, Bytes(24, 0));
    const Bitmap r = MixBitmaps(indexed, 1, larger, 1);
    EXPECT_EQ(r.width(), 2);
    EXPECT_EQ(r.height(), 1);
    EXPECT_EQ(rowBytesOf(r, 6), (Bytes{10, 25, 50, 0, 0, 0}));
    EXPECT_THROW(MixBitmaps(larger, 1, indexed, 1), std::invalid_argument);

    const Bitmap drawn = drawInto24(pictureOf(PixelFormat::Bits32, 1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(rowBytesOf(drawn, 3), (Bytes{1, 2, 3}));
}

// Every pair of bytes at every weighting that the bar can give, and at totals on both sides of
// the point where the blend stops multiplying and starts dividing.
TEST(Mix, EveryBytePairAtEveryWeightingIsTheRoundedDownMean)
{
    Bitmap a(PixelFormat::Bits24, 256, 256), b(PixelFormat::Bits24, 256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int k = 0; k < 3; ++k) {
                a.scanLine(y)[3 * x + k] = static_cast<uint8_t>(x);
                b.scanLine(y)[3 * x + k] = static_cast<uint8_t>(y);
            }
    std::vector<std::pair<int, int>> weights;
    for (int p = 0; p <= 100; ++p) weights.push_back({100 - p, p});
    for (int total : {1, 3, 127, 128, 129, 256, 257, 258, 1000, 70000}) weights.push_back({total / 3, total - total / 3});
    for (const auto& [wa, wb] : weights) {
        const Bitmap r = MixBitmaps(a, wa, b, wb);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += r.scanLine(y)[3 * x] != (int64_t{wa} * x + int64_t{wb} * y) / (wa + wb);
        EXPECT_EQ(wrong, 0) << wa << " : " << wb;
    }
}

TEST(Mix, ThirtyTwoBitPicturesDrawIntoExactRows)
{
    for (int width : {1, 3, 4, 5}) {
        Bytes pixels;
        for (int i = 0; i < 4 * width * 2; ++i) pixels.push_back(static_cast<uint8_t>(i + 1));
        const Bitmap drawn = drawInto24(pictureOf(PixelFormat::Bits32, width, 2, pixels));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(drawn.scanLine(y)[3 * x + k], pixels[4 * (y * width + x) + k]) << width << " " << x << " " << y;
    }
}
