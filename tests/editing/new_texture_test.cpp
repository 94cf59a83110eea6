// The constant blocks of new images and new dictionaries, and the placeholder picture in them.
#include "editing/new_texture.h"
#include "tests/support/run_process.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

TEST(NewTextureTemplate, HeaderAndLevelSizeBytes)
{
    const Bytes expected = {
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x08,  // lead: empty extension chunk
        0x15, 0x00, 0x00, 0x00, 0x74, 0x40, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x08,  // native: 16500
        0x01, 0x00, 0x00, 0x00, 0x5C, 0x40, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x08,  // struct: 16476
        0x08, 0x00, 0x00, 0x00, 0x02, 0x11, 0x00, 0x00,                          // platform 8, filter 0x1102
        'n', 'e', 'w', '_', 'i', 'm', 'a', 'g', 'e', 0x00,                      // texture_name
        0x74, 0x36, 0xA0, 0xA0, 0x10, 0x01, 0xA0, 0xA0, 0x10, 0x01, 0x18,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        'n', 'e', 'w', '_', 'i', 'm', 'a', 'g', 'e', '_', 'a', 'l', 'p', 'h', 'a', 0x00,  // alpha_name
        0x9C, 0xC8, 0x10, 0x01, 0x9C, 0xC8, 0x10, 0x01, 0x64, 0x07,
        0, 0, 0, 0, 0, 0,
        0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // raster_format 0x500, has_alpha 1
        0x40, 0x00, 0x40, 0x00, 32, 1, 4, 0,             // 64 x 64, depth 32, mips 1, type 4, compression 0
        0x00, 0x40, 0x00, 0x00,                          // level_size 16384
    };
    ASSERT_EQ(expected.size(), 128u);
    EXPECT_EQ(Bytes(NewTextureTemplate.begin(), NewTextureTemplate.begin() + 128), expected);
    EXPECT_TRUE(std::equal(kPlaceholderPixels.begin(), kPlaceholderPixels.end(), NewTextureTemplate.begin() + 128));
    const Bytes dictionary = {0x16, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x08, 1, 0, 0, 0};
    EXPECT_EQ(Bytes(NewDictionaryTemplate.begin(), NewDictionaryTemplate.end()), dictionary);
}

// What the picture must show, taken from its pixels: black letters over a gradient that runs
// from white to orange-red (colour) and from light to dark grey (alpha), framed by a raised edge.
TEST(Placeholder, PlanesShowLettersOverGradientsWithARaisedEdge)
{
    auto px = [](int x, int y, int channel) { return kPlaceholderPixels[static_cast<size_t>((y * 64 + x) * 4 + channel)]; };
    enum { Blue, Green, Red, Alpha };
    int colourInk = 0, alphaInk = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (px(x, y, Red) == 0 && px(x, y, Green) == 0 && px(x, y, Blue) == 0) ++colourInk;
            if (px(x, y, Alpha) == 0) ++alphaInk;
        }
    EXPECT_GT(colourInk, 400);  // three lines of large capitals
    EXPECT_GT(alphaInk, 400);
    // the second lines ("NEW") agree, the third ("IMAGE" / "ALPHA") differ
    int sameSecond = 0, differentThird = 0;
    for (int y = 25; y < 39; ++y)
        for (int x = 2; x < 62; ++x) sameSecond += (px(x, y, Red) == 0) == (px(x, y, Alpha) == 0);
    for (int y = 43; y < 57; ++y)
        for (int x = 2; x < 62; ++x) differentThird += (px(x, y, Red) == 0) != (px(x, y, Alpha) == 0);
    EXPECT_EQ(sameSecond, 14 * 60);
    EXPECT_GT(differentThird, 20);

    // background near the top and the bottom, inside the edge, away from the letters
    EXPECT_GE(px(3, 3, Red), 250);
    EXPECT_GE(px(3, 3, Green), 240);
    EXPECT_GE(px(3, 3, Blue), 240);
    EXPECT_GE(px(3, 60, Red), 250);
    EXPECT_LE(px(3, 60, Green), 90);
    EXPECT_LE(px(3, 60, Blue), 20);
    EXPECT_GT(px(3, 3, Alpha), 180);
    EXPECT_LT(px(3, 60, Alpha), 100);
    EXPECT_GT(px(3, 60, Alpha), 40);
    // the edge: lighter than the inside on the left, darker on the right and at the bottom
    for (int channel : {Green, Alpha}) {
        EXPECT_GT(px(0, 40, channel), px(5, 40, channel));
        EXPECT_LT(px(63, 40, channel), px(58, 40, channel));
        EXPECT_LT(px(30, 63, channel), px(30, 60, channel));
    }
}
