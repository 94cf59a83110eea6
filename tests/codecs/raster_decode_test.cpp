// Raster decoding from memory: pixels of hand-made levels, and levels cut short.
#include "codecs/raster_decode.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

DecodedLevel decodeRgba(RasterFormat format, int width, int height, const Bytes& pixels, const Bytes& palette = {})
{
    return decodeRgbaLevel({format, width, height, palette, pixels});
}

// Level bytes in which every byte differs from its neighbours, so a misplaced read shows.
Bytes patternBytes(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11 + i / 251);
    return b;
}

}  // namespace

// Blue, green, red, alpha of the first pixels of small levels, worked out by hand from the
// channel rules: 5 and 6 bits widen by replicating their top bits, 4 bits by x * 17, DXT colours
// lie at thirds (or the half and transparent black of a 3-colour DXT1 block).
TEST(RasterDecode, PixelsOfEachFormat)
{
    struct Case {
        const char* what;
        RasterFormat format;
        int width;
        Bytes pixels;
        Bytes expected;  // B G R A of the top row
    };
    const Case cases[] = {
        {"8888", RasterFormat::Rgba8888, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"888 is opaque", RasterFormat::Rgb888, 1, {9, 8, 7, 0}, {9, 8, 7, 255}},
        {"565", RasterFormat::Rgb565, 4, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84},
         {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 132, 130, 132, 255}},
        {"1555", RasterFormat::Rgba1555, 3, {0x00, 0x7C, 0x00, 0x80, 0x21, 0x84},
         {0, 0, 255, 0, 0, 0, 0, 255, 8, 8, 8, 255}},
        {"4444", RasterFormat::Rgba4444, 2, {0xA5, 0xF0, 0x21, 0x43}, {85, 170, 0, 255, 17, 34, 51, 68}},
        {"555 ignores the top bit", RasterFormat::Rgb555, 2, {0xFF, 0xFF, 0x1F, 0x00},
         {255, 255, 255, 255, 255, 0, 0, 255}},
        {"LUM8", RasterFormat::Luminance8, 2, {0x40, 0xFF}, {0x40, 0x40, 0x40, 255, 255, 255, 255, 255}},
        // DXT1 red over blue, four colours: indices 0, 1, 2, 3 along the top row.
        {"DXT1 four colours", RasterFormat::Dxt1, 4, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0},
         {0, 0, 255, 255, 255, 0, 0, 255, 85, 0, 170, 255, 170, 0, 85, 255}},
        // Blue over red: the first colour is not above the second, so a half colour and transparent black.
        {"DXT1 three colours", RasterFormat::Dxt1, 4, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0},
         {255, 0, 0, 255, 0, 0, 255, 255, 127, 0, 127, 255, 0, 0, 0, 0}},
        // DXT3: alpha nibbles 0, 15, 8, 1; the colour block has four colours even with c0 < c1.
        {"DXT3", RasterFormat::Dxt3, 4,
         {0xF0, 0x18, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0},
         {255, 0, 0, 0, 0, 0, 255, 255, 170, 0, 85, 136, 85, 0, 170, 17}},
        // DXT5, 8 alpha codes (255 over 0): indices 0, 1, 2, 7 along the top row (3 bits each).
        {"DXT5 eight codes", RasterFormat::Dxt5, 4,
         {255, 0, 0x88, 0x0E, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         {255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 218, 255, 255, 255, 36}},
        // DXT5, 6 codes and 0, 255 (0 over 255): indices 2, 5, 6, 7.
        {"DXT5 six codes", RasterFormat::Dxt5, 4,
         {0, 255, 0xAA, 0x0F, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         {255, 255, 255, 51, 255, 255, 255, 204, 255, 255, 255, 0, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedLevel level = decodeRgba(c.format, c.width, 1, c.pixels);
        ASSERT_EQ(level.picture.pixelFormat(), PixelFormat::Bits32);
        ASSERT_EQ(level.rowsFilled, 1);
        EXPECT_EQ(rowBytesOf(level.picture, c.expected.size()), c.expected);
    }
}

TEST(RasterDecode, ViewsOfAPaletteLevel)
{
    // PAL4 as PC writers store it: 32 entries of red, green, blue, alpha.
    Bytes palette(128);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(200 - i);
    const Bytes indices{0, 31, 5, 40};
    const LevelBytes level{RasterFormat::Palette4, 2, 2, palette, indices};

    const DecodedLevel colour = decodeColorLevel(level);
    ASSERT_EQ(colour.picture.pixelFormat(), PixelFormat::Bits8);
    EXPECT_EQ(rowBytesOf(colour.picture, 2), indices);
    EXPECT_EQ(colour.picture.palette()[31], (PaletteEntry{76, 75, 74, 0}));
    EXPECT_EQ(colour.picture.palette()[32], (PaletteEntry{}));  // PAL4 has no entry 32

    const DecodedLevel alpha = decodeAlphaLevel(level);
    EXPECT_EQ(rowBytesOf(alpha.picture, 2), indices);
    EXPECT_EQ(alpha.picture.palette()[5], (PaletteEntry{177, 177, 177, 0}));

    // An index past the palette decodes to zeros in the 32-bit view.
    const DecodedLevel rgba = decodeRgbaLevel(level);
    EXPECT_EQ(rowBytesOf(rgba.picture, 8), (Bytes{198, 199, 200, 197, 74, 75, 76, 73, 178, 179, 180, 177, 0, 0, 0, 0}));

    // A palette cut short leaves the missing entries zero.
    const Bytes shortPalette(palette.begin(), palette.begin() + 22);
    const DecodedLevel cut = decodeColorLevel({RasterFormat::Palette8, 2, 2, shortPalette, indices});
    EXPECT_EQ(cut.picture.palette()[4], (PaletteEntry{184, 183, 182, 0}));
    EXPECT_EQ(cut.picture.palette()[5], (PaletteEntry{}));
    EXPECT_EQ(cut.rowsFilled, 2);
}

TEST(RasterDecode, AlphaViewIsGreyOfTheAlpha)
{
    const Bytes pixels{0x00, 0x7C, 0xFF, 0x83};  // 1555: transparent red, opaque white-ish
    const DecodedLevel alpha = decodeAlphaLevel({RasterFormat::Rgba1555, 2, 1, {}, pixels});
    EXPECT_EQ(rowBytesOf(alpha.picture, 8), (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));
    const DecodedLevel opaque = decodeAlphaLevel({RasterFormat::Rgb565, 1, 1, {}, Bytes{0x12, 0x34}});
    EXPECT_EQ(rowBytesOf(opaque.picture, 4), (Bytes{255, 255, 255, 255}));
}

TEST(RasterDecode, BadShapesAreRefused)
{
    const Bytes pixels(16);
    EXPECT_THROW(decodeRgbaLevel({RasterFormat::Unknown, 2, 2, {}, pixels}), std::invalid_argument);
    EXPECT_THROW(decodeColorLevel({RasterFormat::Rgba8888, -1, 2, {}, pixels}), std::invalid_argument);
    EXPECT_THROW(decodeAlphaLevel({RasterFormat::Rgba8888, 65536, 1, {}, pixels}), std::invalid_argument);
    // A level that claims 65535 x 65535 pixels costs no more than the rows its bytes reach.
    const DecodedLevel claimed = decodeRgbaLevel({RasterFormat::Dxt1, 65535, 65535, {}, pixels});
    EXPECT_EQ(claimed.picture.height(), 4);
    EXPECT_EQ(claimed.rowsFilled, 4);
    // A level of no pixels has every row it has.
    const DecodedLevel empty = decodeRgbaLevel({RasterFormat::Rgb565, 0, 3, {}, {}});
    EXPECT_EQ(empty.rowsFilled, 3);
}

// Every format at an odd shape, cut at lengths inside, at and between rows (block rows for
// DXT): the rows any held byte reaches are reported, each pixel whose bytes are all held
// decodes as in the full level, and every other pixel is zero. The cut copies are exactly as
// long as the bytes held, so a read past them is caught by the address sanitizer.
TEST(RasterDecode, LevelsCutShort)
{
    struct Case {
        RasterFormat format;
        size_t bytesPerPixel;  // 0: blocks
        size_t blockBytes;
    };
    const Case cases[] = {
        {RasterFormat::Rgba8888, 4, 0}, {RasterFormat::Rgb888, 4, 0},   {RasterFormat::Rgba1555, 2, 0},
        {RasterFormat::Rgb565, 2, 0},   {RasterFormat::Rgba4444, 2, 0}, {RasterFormat::Rgb555, 2, 0},
        {RasterFormat::Luminance8, 1, 0}, {RasterFormat::Palette8, 1, 0}, {RasterFormat::Palette4, 1, 0},
        {RasterFormat::Dxt1, 0, 8},     {RasterFormat::Dxt3, 0, 16},    {RasterFormat::Dxt5, 0, 16},
    };
    const int width = 7, height = 10;
    const Bytes palette = patternBytes(1024);
    for (const Case& c : cases) {
        const size_t full = levelBytes(c.format, width, height);
        const Bytes bytes = patternBytes(full);
        const Bytes pal(palette.begin(), palette.begin() + paletteBytes(c.format));
        const DecodedLevel whole = decodeRgbaLevel({c.format, width, height, pal, bytes});
        ASSERT_EQ(whole.rowsFilled, height);

        const size_t unitBytes = c.bytesPerPixel ? c.bytesPerPixel * width : c.blockBytes * 2;  // a (block) row
        const int unitRows = c.bytesPerPixel ? 1 : 4;
        for (size_t cut : {size_t{0}, size_t{1}, unitBytes - 1, unitBytes, unitBytes + 1, 3 * unitBytes + 5,
                           full - 1}) {
            if (cut > full) continue;
            SCOPED_TRACE(std::string(rasterFormatName(c.format)) + " cut at " + std::to_string(cut));
            const Bytes held(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            const DecodedLevel part = decodeRgbaLevel({c.format, width, height, pal, held});
            const int expectedRows = std::min<int>(height, static_cast<int>((cut + unitBytes - 1) / unitBytes) * unitRows);
            EXPECT_EQ(part.rowsFilled, expectedRows);
            // the picture is no taller than the rows the bytes reach
            EXPECT_EQ(part.picture.height(), expectedRows);
            for (int y = 0; y < expectedRows; ++y) {
                for (int x = 0; x < width; ++x) {
                    const size_t end = c.bytesPerPixel
                                           ? (size_t{width} * y + x + 1) * c.bytesPerPixel
                                           : (size_t{2} * (y / 4) + x / 4 + 1) * c.blockBytes;
                    const uint8_t* got = part.picture.scanLine(y) + 4 * x;
                    const uint8_t* want = whole.picture.scanLine(y) + 4 * x;
                    const Bytes expected = end <= cut ? Bytes(want, want + 4) : Bytes(4, 0);
                    ASSERT_EQ(Bytes(got, got + 4), expected) << x << "," << y;
                }
            }
        }
        // Bytes past the level are not used.
        Bytes longer = bytes;
        longer.resize(full + 9, 0xEE);
        const DecodedLevel extra = decodeRgbaLevel({c.format, width, height, pal, longer});
        EXPECT_EQ(extra.rowsFilled, height);
        EXPECT_EQ(rowBytesOf(extra.picture, 4 * width), rowBytesOf(whole.picture, 4 * width));
    }
}

TEST(RasterDecode, CutColourAndAlphaViewsReportTheirRows)
{
    const Bytes indices = patternBytes(5 * 4 + 2);  // PAL8 5 x 6, four rows and two pixels held
    const DecodedLevel colour = decodeColorLevel({RasterFormat::Palette8, 5, 6, patternBytes(1024), indices});
    EXPECT_EQ(colour.rowsFilled, 5);
    EXPECT_EQ(colour.picture.scanLine(4)[1], indices[21]);
    EXPECT_EQ(colour.picture.scanLine(4)[2], 0);
    const DecodedLevel alpha = decodeAlphaLevel({RasterFormat::Dxt5, 8, 8, {}, patternBytes(16 * 2 + 15)});
    EXPECT_EQ(alpha.rowsFilled, 8);
    EXPECT_EQ(alpha.picture.scanLine(4)[3], 0);  // the third block is not whole
    EXPECT_EQ(alpha.picture.scanLine(3)[4 * 7 + 3], 255);
}
