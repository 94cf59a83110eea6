// The mip filter on small pictures worked out by hand, and the palette mapping of PAL levels.
#include "codecs/mipmaps.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

TEST(MipFilter, NextLevelOfSmallPictures)
{
    struct Case {
        const char* what;
        int width, height;
        Bytes pixels;  // blue, green, red, alpha, rows from the top
        int nextWidth, nextHeight;
        Bytes next;
    };
    const Case cases[] = {
        {"transparent pixels give no colour", 2, 2,
         {0, 0, 255, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0}, 1, 1, {0, 0, 255, 64}},
        // Red at alpha 255 beside blue at 85: red weighs three times as much.
        {"colours weighted by alpha", 2, 1, {0, 0, 255, 255, 255, 0, 0, 85}, 1, 1, {64, 0, 191, 170}},
        {"no alpha at all keeps the plain mean", 2, 2,
         {10, 20, 30, 0, 20, 30, 40, 0, 30, 40, 50, 0, 40, 50, 60, 0}, 1, 1, {25, 35, 45, 0}},
        {"rounded to nearest", 2, 2, {0, 0, 1, 255, 0, 1, 1, 255, 1, 0, 1, 255, 0, 0, 0, 254}, 1, 1, {0, 0, 1, 255}},
        // 3 x 3: the third column and row lie beyond the last box and are dropped.
        {"odd sides drop their last pixels", 3, 3,
         {8, 8, 8, 255, 16, 16, 16, 255, 250, 250, 250, 250,   //
          24, 24, 24, 255, 32, 32, 32, 255, 250, 250, 250, 250,  //
          250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250},
         1, 1, {20, 20, 20, 255}},
        {"a column of one halves its height only", 1, 4, {0, 0, 0, 255, 10, 20, 30, 255, 7, 7, 7, 255, 8, 8, 8, 0},
         1, 2, {5, 10, 15, 255, 7, 7, 7, 128}},
        {"a row of five gives two", 5, 1,
         {2, 2, 2, 255, 4, 4, 4, 255, 6, 6, 6, 255, 9, 9, 9, 255, 99, 99, 99, 255}, 2, 1, {3, 3, 3, 255, 8, 8, 8, 255}},
        {"1 x 1 stays", 1, 1, {1, 2, 3, 4}, 1, 1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap next = nextMipLevel(pictureOf(PixelFormat::Bits32, c.width, c.height, c.pixels));
        ASSERT_EQ(next.width(), c.nextWidth);
        ASSERT_EQ(next.height(), c.nextHeight);
        EXPECT_EQ(rowBytesOf(next, 4 * static_cast<size_t>(c.nextWidth)), c.next);
    }
}

TEST(MipFilter, ChainShapes)
{
    const Bitmap top(PixelFormat::Bits32, 16, 8);
    const std::vector<Bitmap> full = mipChain(top);
    const std::pair<int, int> shapes[] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    ASSERT_EQ(full.size(), std::size(shapes));
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(full[i].width(), shapes[i].first) << i;
        EXPECT_EQ(full[i].height(), shapes[i].second) << i;
    }
    EXPECT_EQ(mipChain(top, 3).size(), 2u);
    EXPECT_EQ(mipChain(top, 99).size(), 4u);
    EXPECT_TRUE(mipChain(Bitmap(PixelFormat::Bits32, 1, 1)).empty());
    EXPECT_THROW(mipChain(Bitmap(PixelFormat::Bits8, 4, 4)), std::invalid_argument);
}

TEST(MipFilter, ChainFiltersEachLevelFromTheOneAbove)
{
    // 4 x 1 opaque greys 0, 10, 20, 31: level 1 is 5, 26 (25.5 rounds up), level 2 is 16 (15.5 up).
    const Bitmap top = pictureOf(PixelFormat::Bits32, 4, 1, {0, 0, 0, 255, 10, 10, 10, 255, 20, 20, 20, 255, 31, 31, 31, 255});
    const std::vector<Bitmap> chain = mipChain(top);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(rowBytesOf(chain[0], 8), (Bytes{5, 5, 5, 255, 26, 26, 26, 255}));
    EXPECT_EQ(rowBytesOf(chain[1], 4), (Bytes{16, 16, 16, 255}));
}

TEST(PaletteMapping, NearestEntryOverFourChannels)
{
    // Entries as a texture holds them: red, green, blue, alpha.
    const uint8_t palette[] = {
        0,   0,   0,   255,  // opaque black
        0,   0,   0,   0,    // transparent black
        200, 10,  10,  255,  // red
        200, 10,  10,  255,  // the same red again
    };
    EXPECT_EQ(nearestPaletteEntry(palette, 4, 0, 0, 0, 100), 1);  // 100 nearer 0 than 255
    EXPECT_EQ(nearestPaletteEntry(palette, 4, 0, 0, 0, 128), 0);
    EXPECT_EQ(nearestPaletteEntry(palette, 4, 10, 10, 200, 255), 2);  // the lower of two equals
    EXPECT_EQ(nearestPaletteEntry(palette, 4, 9, 12, 255, 250), 2);
    EXPECT_EQ(nearestPaletteEntry(palette, 2, 10, 10, 200, 255), 0);  // only the entries given

    const Bitmap picture =
        pictureOf(PixelFormat::Bits32, 3, 2, {0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 190, 255, 1, 1, 1, 250, 0, 0, 0, 0, 10, 10, 190, 255});
    EXPECT_EQ(paletteIndicesOf(picture, palette, 4), (Bytes{1, 1, 2, 0, 1, 2}));
}

// The filter against its rule written out plainly, on random pixels whose alphas mix 0, 255
// and everything between, at every box shape.
TEST(MipFilter, RandomPicturesFollowTheRule)
{
    std::mt19937 random(11);
    for (const auto& [w, h] : {std::pair{64, 64}, {7, 9}, {1, 33}, {40, 1}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Bitmap picture(PixelFormat::Bits32, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 4 * w; ++x) {
                const auto r = static_cast<unsigned>(random());  // mt19937 draws 32 bits
                picture.scanLine(y)[x] = static_cast<uint8_t>(x % 4 == 3 && r % 5 == 0 ? (r / 5 % 2) * 255 : r >> 8);
            }
        const Bitmap next = nextMipLevel(picture);
        for (int y = 0; y < next.height(); ++y) {
            for (int x = 0; x < next.width(); ++x) {
                unsigned n = 0, alpha = 0, plain[3] = {}, weighted[3] = {};
                for (int sy = 2 * y; sy <= 2 * y + 1 && sy < h; ++sy)
                    for (int sx = 2 * x; sx <= 2 * x + 1 && sx < w; ++sx) {
                        const uint8_t* p = picture.scanLine(sy) + 4 * sx;
                        ++n;
                        alpha += p[3];
                        for (int c = 0; c < 3; ++c) plain[c] += p[c], weighted[c] += p[c] * p[3];
                    }
                const uint8_t* got = next.scanLine(y) + 4 * x;
                for (int c = 0; c < 3; ++c) {
                    const unsigned want = alpha == 0 ? (plain[c] + n / 2) / n : (weighted[c] + alpha / 2) / alpha;
                    ASSERT_EQ(got[c], want) << x << "," << y << " channel " << c;
                }
                ASSERT_EQ(got[3], (alpha + n / 2) / n) << x << "," << y;
            }
        }
    }
}
