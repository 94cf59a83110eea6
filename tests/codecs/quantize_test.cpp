// The median-cut quantizer: pictures of few colours kept exactly, cuts worked out by hand, and
// every pixel mapped to its nearest entry as the palette mapping of PAL levels chooses it.
#include "codecs/mipmaps.h"
#include "codecs/quantize.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// A picture of width x height whose pixel i is colours[i % colours.size()] (blue, green, red, alpha).
Bitmap cycling(int width, int height, const std::vector<std::array<uint8_t, 4>>& colours)
{
    Bitmap b(PixelFormat::Bits32, width, height);
    for (int i = 0; i < width * height; ++i) {
        const auto& c = colours[static_cast<size_t>(i) % colours.size()];
        std::copy(c.begin(), c.end(), b.scanLine(i / width) + 4 * (i % width));
    }
    return b;
}

Bitmap randomPicture(int width, int height, unsigned seed, int levels = 256)
{
    std::mt19937 random(seed);
    Bitmap b(PixelFormat::Bits32, width, height);
    for (size_t i = 0; i < b.byteCount(); ++i) b.bits()[i] = static_cast<uint8_t>(random() % levels * (256 / levels));
    return b;
}

// The picture the palette and indices stand for, blue, green, red, alpha.
Bitmap shown(const PaletteLevel& level, int width, int height)
{
    Bitmap b(PixelFormat::Bits32, width, height);
    for (int i = 0; i < width * height; ++i) {
        const uint8_t* e = level.palette.data() + 4 * level.indices[static_cast<size_t>(i)];
        uint8_t* p = b.scanLine(i / width) + 4 * (i % width);
        p[0] = e[2], p[1] = e[1], p[2] = e[0], p[3] = e[3];
    }
    return b;
}

}  // namespace

TEST(Quantize, FewColoursAreKeptExactlyInTheOrderFirstSeen)
{
    // 256 colours that differ in one channel each, alpha among them, for PAL8; 16 for PAL4's palette.
    std::vector<std::array<uint8_t, 4>> many;
    for (int i = 0; i < 256; ++i)
        many.push_back({static_cast<uint8_t>(i % 4 * 60), static_cast<uint8_t>(i / 4 % 4 * 60),
                        static_cast<uint8_t>(i / 16 % 4 * 60), static_cast<uint8_t>(255 - i / 64 * 70)});
    const std::vector<std::array<uint8_t, 4>> sixteen(many.begin() + 100, many.begin() + 116);
    const struct {
        const char* what;
        Bitmap picture;
        int colours, entries;
        size_t firstColours;
    } cases[] = {
        {"256 colours into PAL8", cycling(32, 24, many), 256, 256, 256},
        {"16 colours into 16 of 32 entries", cycling(9, 7, sixteen), 16, 32, 16},
        {"one colour", cycling(5, 3, {{1, 2, 3, 4}}), 16, 32, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteLevel level = palettize(c.picture, c.colours, c.entries);
        ASSERT_EQ(level.palette.size(), 4u * c.entries);
        EXPECT_EQ(rowBytesOf(shown(level, c.picture.width(), c.picture.height()), 4 * c.picture.width()),
                  rowBytesOf(c.picture, 4 * c.picture.width()));
        for (size_t i = 0; i < c.firstColours; ++i) EXPECT_EQ(level.indices[i], i);
        EXPECT_EQ(Bytes(level.palette.begin() + 4 * c.firstColours, level.palette.end()),
                  Bytes(4 * (c.entries - c.firstColours), 0));
    }
}

TEST(Quantize, MedianCutSplitsTheWidestChannelAtItsWeightedMedian)
{
    const struct {
        const char* what;
        std::vector<std::array<uint8_t, 4>> pixels;  // blue, green, red, alpha
        int colours;
        Bytes palette;  // red, green, blue, alpha
    } cases[] = {
        // Red spreads widest; half the pixels lie at or below 20: two boxes, their means rounded.
        {"two clusters", {{10, 10, 10, 255}, {10, 10, 10, 255}, {10, 10, 10, 255}, {10, 10, 20, 255},
                          {50, 50, 200, 255}, {50, 50, 200, 255}, {50, 50, 210, 255}, {50, 50, 210, 255}},
         2, {13, 10, 10, 255, 205, 50, 50, 255}},
        // Ten pixels at 0 put the median there, not at the middle of the range.
        {"the median, not the middle", {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
                                        {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
                                        {0, 0, 20, 255}, {0, 0, 250, 255}, {0, 0, 255, 255}},
         2, {0, 0, 0, 255, 175, 0, 0, 255}},
        // Alpha is a channel like the others.
        {"alpha splits", {{90, 90, 90, 0}, {90, 90, 90, 10}, {92, 90, 90, 240}, {90, 90, 90, 250}}, 2,
         {90, 90, 90, 5, 90, 90, 91, 245}},
        // Green parts the dark pair from the ten bright pixels first; then the ten (red 30 apart) go
        // before the pair (red 100 apart): the widest channel times the pixels decides.
        {"the next box to split", {{0, 0, 0, 255}, {0, 0, 100, 255}, {0, 255, 200, 255}, {0, 255, 200, 255},
                                   {0, 255, 200, 255}, {0, 255, 200, 255}, {0, 255, 200, 255}, {0, 255, 230, 255},
                                   {0, 255, 230, 255}, {0, 255, 230, 255}, {0, 255, 230, 255}, {0, 255, 230, 255}},
         3, {50, 0, 0, 255, 200, 255, 0, 255, 230, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap picture = cycling(static_cast<int>(c.pixels.size()), 1, c.pixels);
        EXPECT_EQ(medianCutPalette(picture, c.colours), c.palette);
    }
}

// Over many colours every pixel is the nearest entry, the lowest index among equals, as
// nearestPaletteEntry finds it by looking at all of them; and the picture stays close.
TEST(Quantize, EveryPixelTakesItsNearestEntry)
{
    const struct {
        const char* what;
        Bitmap picture;
        int colours, entries;
        double meanError;  // per channel
    } cases[] = {
        {"random colours into 256", randomPicture(64, 64, 1), 256, 256, 40},
        {"coarse colours with ties into 7", randomPicture(40, 30, 2, 4), 7, 16, 80},
        {"random colours into 16", randomPicture(33, 17, 3), 16, 32, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteLevel level = palettize(c.picture, c.colours, c.entries);
        size_t wrong = 0;
        uint64_t error = 0;
        for (int y = 0; y < c.picture.height(); ++y)
            for (int x = 0; x < c.picture.width(); ++x) {
                const uint8_t* p = c.picture.scanLine(y) + 4 * x;
                const uint8_t index = level.indices[static_cast<size_t>(y * c.picture.width() + x)];
                wrong += index != nearestPaletteEntry(level.palette.data(), c.colours, p[0], p[1], p[2], p[3]);
                const uint8_t* e = level.palette.data() + 4 * index;
                error += static_cast<uint64_t>(std::abs(p[0] - e[2]) + std::abs(p[1] - e[1]) + std::abs(p[2] - e[0]) +
                                               std::abs(p[3] - e[3]));
            }
        EXPECT_EQ(wrong, 0u);
        EXPECT_LT(static_cast<double>(error) / (4.0 * c.picture.width() * c.picture.height()), c.meanError);
    }
}

// A smooth picture of thousands of colours keeps close to itself in 256.
TEST(Quantize, SmoothPictureStaysClose)
{
    Bitmap b(PixelFormat::Bits32, 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = b.scanLine(y) + 4 * x;
            p[0] = static_cast<uint8_t>(4 * x), p[1] = static_cast<uint8_t>(4 * y), p[2] = static_cast<uint8_t>(2 * (x + y));
            p[3] = 255;
        }
    const PaletteLevel level = encodePalette8(b);
    const Bitmap back = shown(level, 64, 64);
    int worst = 0;
    for (size_t i = 0; i < b.byteCount(); ++i) worst = std::max(worst, std::abs(b.bits()[i] - back.bits()[i]));
    EXPECT_LE(worst, 16);
}

TEST(Quantize, RefusesOtherPicturesAndCounts)
{
    EXPECT_THROW(encodePalette8(Bitmap(PixelFormat::Bits8, 2, 2)), std::invalid_argument);
    const Bitmap picture(PixelFormat::Bits32, 2, 2);
    EXPECT_THROW(palettize(picture, 0, 16), std::invalid_argument);
    EXPECT_THROW(palettize(picture, 257, 257), std::invalid_argument);
    EXPECT_THROW(palettize(picture, 16, 8), std::invalid_argument);
}
