// The resampler on small pictures worked out by hand: boxes when a side shrinks, bilinear when it
// grows, colours weighted by alpha while they are filtered.
#include "codecs/mipmaps.h"
#include "codecs/resize.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes grey(std::initializer_list<int> levels)
{
    Bytes out;
    for (int v : levels) out.insert(out.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255});
    return out;
}

Bitmap randomPicture(int width, int height, unsigned seed, bool opaque)
{
    std::mt19937 random(seed);
    Bitmap b(PixelFormat::Bits32, width, height);
    for (size_t i = 0; i < b.byteCount(); ++i) b.bits()[i] = opaque && i % 4 == 3 ? 255 : static_cast<uint8_t>(random());
    return b;
}

}  // namespace

TEST(Resize, SmallPictures)
{
    struct Case {
        const char* what;
        int width, height;
        Bytes pixels;  // blue, green, red, alpha, rows from the top
        int toWidth, toHeight;
        Bytes expected;
    };
    const Case cases[] = {
        {"a box covers parts of pixels", 4, 1, grey({0, 40, 80, 120}), 3, 1, grey({10, 60, 110})},
        {"bilinear between centres, edges held", 2, 1, grey({0, 100}), 4, 1, grey({0, 25, 75, 100})},
        // Red at alpha 255 beside blue at 85: red weighs three times as much.
        {"a shrinking box weighs colours by alpha", 2, 1, {0, 0, 255, 255, 255, 0, 0, 85}, 1, 1, {64, 0, 191, 170}},
        {"a growing blend takes no colour from a transparent pixel", 2, 1, {0, 0, 255, 255, 255, 0, 0, 0}, 4, 1,
         {0, 0, 255, 255, 0, 0, 255, 191, 0, 0, 255, 64, 255, 0, 0, 0}},
        {"no alpha at all keeps the plain mean", 2, 1, {10, 20, 30, 0, 30, 40, 50, 0}, 1, 1, {20, 30, 40, 0}},
        // Across a box of each row (40, 160), down a blend of the two.
        {"each axis its own filter", 2, 2, grey({0, 80, 120, 200}), 1, 4, grey({40, 70, 130, 160})},
        {"one pixel everywhere", 1, 1, {1, 2, 3, 4}, 3, 2, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap out = resizePicture(pictureOf(PixelFormat::Bits32, c.width, c.height, c.pixels), c.toWidth, c.toHeight);
        ASSERT_EQ(out.width(), c.toWidth);
        ASSERT_EQ(out.height(), c.toHeight);
        EXPECT_EQ(rowBytesOf(out, 4 * static_cast<size_t>(c.toWidth)), c.expected);
    }
}

// Halving is the mip filter's 2 x 2 box, up to the rounding of the weighted mean.
TEST(Resize, HalvingIsTheMipFilter)
{
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque);
        const Bitmap picture = randomPicture(24, 16, 5, opaque);
        const Bitmap halved = resizePicture(picture, 12, 8), mip = nextMipLevel(picture);
        int worst = 0;
        for (size_t i = 0; i < halved.byteCount(); ++i) worst = std::max(worst, std::abs(halved.bits()[i] - mip.bits()[i]));
        EXPECT_LE(worst, 1);
    }
}

TEST(Resize, TheSameSizeIsACopy)
{
    const Bitmap picture = randomPicture(7, 5, 9, false);
    EXPECT_EQ(rowBytesOf(resizePicture(picture, 7, 5), 28), rowBytesOf(picture, 28));
}

// Growing by large factors and shrinking to one pixel keep every value inside the picture's range.
TEST(Resize, ExtremeFactorsStayInRange)
{
    const Bitmap picture = pictureOf(PixelFormat::Bits32, 2, 1, grey({30, 90}));
    for (const auto& [w, h] : {std::pair{1000, 3}, std::pair{1, 1}, std::pair{3, 700}}) {
        const Bitmap out = resizePicture(resizePicture(picture, w, h), 1, 1);
        EXPECT_NEAR(out.bits()[0], 60, 1) << w << " x " << h;
    }
}

TEST(Resize, RefusesOtherPicturesAndSizes)
{
    EXPECT_THROW(resizePicture(Bitmap(PixelFormat::Bits8, 2, 2), 1, 1), std::invalid_argument);
    EXPECT_THROW(resizePicture(Bitmap(PixelFormat::Bits32, 2, 2), 0, 1), std::invalid_argument);
    EXPECT_THROW(resizePicture(Bitmap(PixelFormat::Bits32, 0, 2), 1, 1), std::invalid_argument);
}
