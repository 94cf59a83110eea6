// Raster encoding: each format's level bytes decode back to the picture within the format's
// own rounding.
#include "codecs/raster_decode.h"
#include "codecs/raster_encode.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Smooth in every channel, alpha included, as the pictures DXT is made for.
Bitmap smoothPicture(int width, int height)
{
    // At the 61 x 37 used below no channel wraps: blue ends at 240, green at 144, red runs from 56
    // to 248. Alpha falls from 255 to 99, so it crosses the 128 that decides the one-bit alpha of
    // 1555.
    return bgraPicture(width, height, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(128 + (x - y) * 2),
                     static_cast<uint8_t>(255 - x * 2 - y)};
    });
}

// Blue, green and red are equal so that luma gives back the value itself and Luminance8 can be
// held to zero error. Alpha varies although that format drops it, so the decoded 255 cannot come
// from the picture.
Bitmap greyPicture(int width, int height)
{
    return bgraPicture(width, height, [](int x, int y) {
        const auto v = static_cast<uint8_t>(x * 4 + y);
        return Pixel{v, v, v, static_cast<uint8_t>(y * 4)};
    });
}

// Encodes and decodes through the 32-bit view. It returns a value, so the size check has to be an
// EXPECT, as ASSERT needs a void function; after a wrong size the decoding still runs. The palette
// passed is empty, so palette formats cannot go through here.
DecodedLevel roundTrip(RasterFormat format, const Bitmap& picture, bool dxt1Alpha = false)
{
    const std::vector<uint8_t> bytes = encodeLevel(format, picture, dxt1Alpha);
    EXPECT_EQ(bytes.size(), levelBytes(format, picture.width(), picture.height()));
    return decodeRgbaLevel({format, picture.width(), picture.height(), {}, bytes});
}

}  // namespace

TEST(RasterEncode, RoundTripsWithinEachFormatsRounding)
{
    // What the decoded alpha is compared with: the picture's own, a constant 255, or 0 and 255
    // split at 128.
    enum class AlphaRule { Kept, Opaque, OneBit };
    struct Case {
        RasterFormat format;
        bool grey;
        int colourMax;      // largest error of a colour channel
        double colourMean;  // mean error of a colour channel
        AlphaRule alpha;
        int alphaMax;
    };
    // The limits are half a step of the channel: 5 bits lie 8 or 9 apart, so at most 4 off; 4 bits
    // lie 17 apart, so at most 8. A colourMax of 255 limits nothing, so for DXT the mean of 6 is
    // the colour check.
    const Case cases[] = {
        {RasterFormat::Rgba8888, false, 0, 0, AlphaRule::Kept, 0},
        {RasterFormat::Rgb888, false, 0, 0, AlphaRule::Opaque, 0},
        {RasterFormat::Rgba1555, false, 4, 4, AlphaRule::OneBit, 0},
        {RasterFormat::Rgb565, false, 4, 4, AlphaRule::Opaque, 0},
        {RasterFormat::Rgba4444, false, 8, 8, AlphaRule::Kept, 8},
        {RasterFormat::Rgb555, false, 4, 4, AlphaRule::Opaque, 0},
        {RasterFormat::Luminance8, true, 0, 0, AlphaRule::Opaque, 0},
        {RasterFormat::Dxt1, false, 255, 6, AlphaRule::Opaque, 0},
        {RasterFormat::Dxt3, false, 255, 6, AlphaRule::Kept, 8},
        {RasterFormat::Dxt5, false, 255, 6, AlphaRule::Kept, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rasterFormatName(c.format));
        // Neither 61 nor 37 is a multiple of four, so the DXT blocks at the right and bottom edges
        // are only partly covered by the picture.
        const Bitmap picture = c.grey ? greyPicture(61, 37) : smoothPicture(61, 37);
        const DecodedLevel decoded = roundTrip(c.format, picture);
        // Has to stop the test here: a level that came out short decodes to a picture with fewer
        // rows, and the loops below would read past it.
        ASSERT_EQ(decoded.rowsFilled, picture.height());
        int colourMax = 0, alphaMax = 0;
        double colourSum = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const uint8_t* want = picture.scanLine(y) + 4 * x;
                const uint8_t* got = decoded.picture.scanLine(y) + 4 * x;
                for (int ch = 0; ch < 3; ++ch) {
                    const int e = std::abs(got[ch] - want[ch]);
                    colourMax = std::max(colourMax, e);
                    colourSum += e;
                }
                int wantAlpha = want[3];
                if (c.alpha == AlphaRule::Opaque) wantAlpha = 255;
                if (c.alpha == AlphaRule::OneBit) wantAlpha = want[3] >= 128 ? 255 : 0;
                alphaMax = std::max(alphaMax, std::abs(got[3] - wantAlpha));
            }
        }
        EXPECT_LE(colourMax, c.colourMax);
        EXPECT_LE(colourSum / (3.0 * picture.width() * picture.height()), c.colourMean);
        EXPECT_LE(alphaMax, c.alphaMax);
    }
}

// Rounding to the nearest value undoes widening by bit replication: a level decoded and
// encoded again is its own bytes, for every 16-bit value.
TEST(RasterEncode, DecodedLevelsEncodeToTheirOwnBytes)
{
    // One pixel for each 16-bit value, low byte first: 0x1234 is stored as 0x34, 0x12. The 65536
    // values fill a 256 x 256 level.
    Bytes all16(2 * 65536);
    for (unsigned v = 0; v < 65536; ++v) all16[2 * v] = static_cast<uint8_t>(v), all16[2 * v + 1] = static_cast<uint8_t>(v >> 8);
    Bytes low15 = all16;
    for (size_t i = 1; i < low15.size(); i += 2) low15[i] &= 0x7F;  // 555 writes its top bit 0
    Bytes bgrx(4 * 4096);
    // The fourth byte has to be 255 because 888 decodes as opaque and is written back that way;
    // another value there would not return.
    for (size_t i = 0; i < bgrx.size(); ++i) bgrx[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 7);
    Bytes bgra = bgrx;
    for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = static_cast<uint8_t>(i * 13);
    // Each grey value occurs 16 times in the 4096 bytes.
    Bytes grey(4096);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i);

    struct Case {
        RasterFormat format;
        int width, height;
        // A reference, so the arrays above must outlive the table; three of the formats share
        // all16.
        const Bytes& bytes;
    };
    const Case cases[] = {
        {RasterFormat::Rgba1555, 256, 256, all16}, {RasterFormat::Rgb565, 256, 256, all16},
        {RasterFormat::Rgba4444, 256, 256, all16}, {RasterFormat::Rgb555, 256, 256, low15},
        {RasterFormat::Rgba8888, 64, 64, bgra},    {RasterFormat::Rgb888, 64, 64, bgrx},
        {RasterFormat::Luminance8, 64, 64, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rasterFormatName(c.format));
        const DecodedLevel decoded = decodeRgbaLevel({c.format, c.width, c.height, {}, c.bytes});
        EXPECT_EQ(encodeLevel(c.format, decoded.picture), c.bytes);
    }
}

TEST(RasterEncode, LuminanceOfAColourPictureIsRoundedLuma)
{
    const Bitmap picture = bgraPicture(3, 1, [](int x, int) {
        // In blue, green, red, alpha order these are pure red, green and blue. Green is the one
        // that tells rounding from truncation, which would give 149.
        const Pixel pixels[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
        return pixels[x];
    });
    // 0.299 * 255 = 76.2, 0.587 * 255 = 149.7, 0.114 * 255 = 29.1
    EXPECT_EQ(encodeLevel(RasterFormat::Luminance8, picture), (Bytes{76, 150, 29}));
}

TEST(RasterEncode, Dxt1AlphaOnlyWhenAsked)
{
    // Left half transparent, right half opaque.
    const Bitmap picture = bgraPicture(8, 8, [](int x, int y) {
        // The alpha edge at x = 4 is also a block edge, so no block mixes transparent and opaque
        // pixels. Blue climbs by 24 within a block, from 40 to 64 in the upper ones.
        return Pixel{static_cast<uint8_t>(40 + y * 8), 90, 200, static_cast<uint8_t>(x < 4 ? 20 : 240)};
    });
    const DecodedLevel withAlpha = roundTrip(RasterFormat::Dxt1, picture, true);
    const DecodedLevel opaque = roundTrip(RasterFormat::Dxt1, picture, false);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Only alpha is compared in this run, since the transparent code of DXT1 decodes to
            // black and loses the colour.
            EXPECT_EQ(withAlpha.picture.scanLine(y)[4 * x + 3], x < 4 ? 0 : 255);
            const uint8_t* o = opaque.picture.scanLine(y) + 4 * x;
            const uint8_t* want = picture.scanLine(y) + 4 * x;
            EXPECT_EQ(o[3], 255);
            // Without alpha the colour must survive even where the picture's alpha is 20.
            for (int ch = 0; ch < 3; ++ch) EXPECT_LE(std::abs(o[ch] - want[ch]), 12);
        }
    }
}

TEST(RasterEncode, DxtOfShapesBelowABlock)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {5, 3}, {3, 6}}) {
        for (RasterFormat f : {RasterFormat::Dxt1, RasterFormat::Dxt3, RasterFormat::Dxt5}) {
            SCOPED_TRACE(std::string(rasterFormatName(f)) + " " + std::to_string(w) + " x " + std::to_string(h));
            // With a single colour only the 565 rounding of the block's end colours is left: blue
            // 30 becomes 4 of 31 and widens to 33, which is 3 off and within the 4 allowed.
            const Bitmap picture = bgraPicture(w, h, [](int, int) { return Pixel{30, 160, 220, 255}; });
            const DecodedLevel decoded = roundTrip(f, picture);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int ch = 0; ch < 4; ++ch)
                        EXPECT_LE(std::abs(decoded.picture.scanLine(y)[4 * x + ch] - picture.scanLine(y)[4 * x + ch]), 4);
        }
    }
}

TEST(RasterEncode, Palette4FromAPictureOfSixteenColours)
{
    // 16 colours, two of them the same colour at another alpha; the palette follows first sight.
    const Bitmap picture = bgraPicture(8, 4, [](int x, int y) {
        // The rows start at colours 0, 3, 6 and 9, so new colours appear in number order and each
        // colour's index is its number. Colours 14 and 15 share blue 224 and red 101 and differ
        // only in alpha.
        const int colour = (x + 3 * y) % 16;
        return Pixel{static_cast<uint8_t>(std::min(colour, 14) * 16), 7, static_cast<uint8_t>(colour < 8 ? 100 : 101),
                     static_cast<uint8_t>(colour == 15 ? 0 : 255)};
    });
    const PaletteLevel level = encodePalette4(picture);
    ASSERT_EQ(level.palette.size(), 128u);
    ASSERT_EQ(level.indices.size(), 32u);
    // The palette is stored red, green, blue, alpha, the reverse colour order of Pixel.
    EXPECT_EQ(Bytes(level.palette.begin(), level.palette.begin() + 8), (Bytes{100, 7, 0, 255, 100, 7, 16, 255}));
    EXPECT_EQ(Bytes(level.palette.begin() + 64, level.palette.end()), Bytes(64, 0));
    EXPECT_EQ(level.indices[8], 3);  // (0, 1) is colour 3, the fourth seen
    const DecodedLevel back = decodeRgbaLevel({RasterFormat::Palette4, 8, 4, level.palette, level.indices});
    EXPECT_EQ(rowBytesOf(back.picture, 32), rowBytesOf(picture, 32));

    Bitmap seventeen = picture;
    // Pixel (7, 3) has colour 0, which other pixels also use, so changing its green adds a
    // seventeenth colour without removing one.
    seventeen.scanLine(3)[4 * 7 + 1] = 8;
    try {
        encodePalette4(seventeen);
        FAIL() << "17 colours were taken";
    } catch (const std::invalid_argument& e) {
        // The message is compared word for word, which is why this is a try block and not
        // EXPECT_THROW.
        EXPECT_STREQ(e.what(), "a picture of at most 16 colours is needed for a 4-bit palette texture");
    }
}

TEST(RasterEncode, Palette4FromAnEightBitPictureCountsItsUsedColours)
{
    // 256 palette entries, of which the picture uses four indices of two colours.
    Bitmap picture(PixelFormat::Bits8, 4, 1);
    for (int i = 0; i < 256; ++i)
        picture.palette()[i] = PaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 9, 0};
    // Indices 3 and 7 now name the same colour and must share one entry, so colours are counted by
    // value and not by index.
    picture.palette()[7] = picture.palette()[3];
    const uint8_t indices[] = {3, 200, 7, 3};
    std::copy(std::begin(indices), std::end(indices), picture.scanLine(0));
    const PaletteLevel level = encodePalette4(picture);
    EXPECT_EQ(level.indices, (Bytes{0, 1, 0, 0}));
    // The entries' fourth byte is 0 above, yet the palette written has alpha 255: an 8-bit picture
    // counts as opaque.
    EXPECT_EQ(Bytes(level.palette.begin(), level.palette.begin() + 12), (Bytes{3, 252, 9, 255, 200, 55, 9, 255, 0, 0, 0, 0}));

    Bitmap many(PixelFormat::Bits8, 17, 1);
    // Seventeen used entries that differ in red, one more than fits.
    for (int i = 0; i < 17; ++i) many.scanLine(0)[i] = static_cast<uint8_t>(i), many.palette()[i].red = static_cast<uint8_t>(i);
    EXPECT_THROW(encodePalette4(many), std::invalid_argument);
}

TEST(RasterEncode, WrongInputsAreRefused)
{
    // encodeLevel wants a 32-bit picture and a format without a palette; encodePalette4 takes
    // 8-bit and 32-bit pictures, but not 24-bit ones.
    const Bitmap indexed(PixelFormat::Bits8, 2, 2);
    const Bitmap bgra(PixelFormat::Bits32, 2, 2);
    EXPECT_THROW(encodeLevel(RasterFormat::Rgb565, indexed), std::invalid_argument);
    EXPECT_THROW(encodeLevel(RasterFormat::Palette8, bgra), std::invalid_argument);
    EXPECT_THROW(encodeLevel(RasterFormat::Unknown, bgra), std::invalid_argument);
    EXPECT_THROW(encodePalette4(Bitmap(PixelFormat::Bits24, 2, 2)), std::invalid_argument);
}
