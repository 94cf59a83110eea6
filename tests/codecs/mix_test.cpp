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
