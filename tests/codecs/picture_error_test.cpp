// How far a picture came out: squared errors summed apart for colour and alpha, and the PSNR.
#include "codecs/picture_error.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

TEST(PictureError, ColourAndAlphaAreSummedApart)
{
    const Bitmap original = bgraPicture(3, 2, [](int x, int y) { return Pixel{10, 20, 30, static_cast<uint8_t>(100 + x + y)}; });
    const Bitmap made = bgraPicture(3, 2, [](int x, int y) {
        return x == 1 && y == 1 ? Pixel{13, 16, 30, 90} : Pixel{10, 20, 30, static_cast<uint8_t>(100 + x + y)};
    });
    const SquaredErrors e = squaredErrors(original, made);
    EXPECT_EQ(e.colour, 9u + 16u);
    EXPECT_EQ(e.alpha, 144u);  // 102 against 90
    EXPECT_EQ(e.pixels, 6u);
    EXPECT_THROW(squaredErrors(original, bgraPicture(2, 3, [](int, int) { return Pixel{}; })), std::invalid_argument);
}

TEST(PictureError, PsnrOfKnownErrors)
{
    struct Case {
        uint64_t error, samples;
        double decibels;
    };
    const Case cases[] = {
        {100, 100, 48.1308},        // one a sample
        {6502500, 100, 0.0},        // 255 at every sample
        {4 * 3000, 3000, 42.1102},  // two a sample
    };
    for (const Case& c : cases) EXPECT_NEAR(psnr(c.error, c.samples), c.decibels, 1e-4) << c.error << "/" << c.samples;
    EXPECT_TRUE(std::isinf(psnr(0, 100)));
}
