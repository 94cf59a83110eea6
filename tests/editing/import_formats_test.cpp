// Import into every PC raster format: the level encoded in the texture's own format, the mip chain
// made again from it, the file a strict reader takes with every other texture as it was, and the
// refusals that name what a format needs.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "editing/import.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/png_fixture.h"
#include "tests/support/strict_reader.h"

#include <cmath>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// A smooth 32-bit picture (so that lossy formats stay close), grey when asked, with at most
// `colours` distinct colours when that is not 0.
Bitmap smooth(int w, int h, bool grey = false, int colours = 0)
{
    Bitmap b(PixelFormat::Bits32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.scanLine(y) + 4 * x;
            int v = 40 + 160 * (x + y) / std::max(1, w + h - 2);
            if (colours) v = 40 + 10 * ((x + y * w) % colours);
            p[0] = static_cast<uint8_t>(grey ? v : 255 - v);
            p[1] = static_cast<uint8_t>(v);
            p[2] = static_cast<uint8_t>(grey ? v : v / 2 + 60);
            p[3] = 255;
        }
    return b;
}

// How far the shown colours of a row lie from a picture: the largest channel difference.
int worstDifference(Document& d, size_t row, const Bitmap& picture)
{
    Bitmap shown;
    EXPECT_TRUE(d.picture(row, PictureMode::Colour, shown));
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb a = shown.colorAt(x, y), b = picture.colorAt(x, y);
            worst = std::max({worst, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
        }
    return worst;
}

}  // namespace

TEST(ImportFormats, EveryFormatTakesAPictureAndItsMipChain)
{
    const struct {
        PcFormat format;
        bool grey;
        int colours;
        int tolerance;  // the format's own rounding
    } cases[] = {
        {PcFormat::R8888, false, 0, 0}, {PcFormat::R888, false, 0, 0},  {PcFormat::R1555, false, 0, 4},
        {PcFormat::R565, false, 0, 4},  {PcFormat::R4444, false, 0, 8}, {PcFormat::R555, false, 0, 4},
        {PcFormat::Lum8, true, 0, 0},   {PcFormat::Pal4, false, 12, 0}, {PcFormat::Dxt1, false, 0, 24},
        {PcFormat::Dxt3, false, 0, 24}, {PcFormat::Dxt5, false, 0, 24},
    };
    for (const auto& c : cases) {
        for (const int side : {16, 8, 32}) {  // the same size, smaller, larger
            SCOPED_TRACE(std::string(pcFormatInfo(c.format).name) + " " + std::to_string(side));
            DictionarySpec spec;
            spec.textures = {pcTexture(PcFormat::R8888, "before", 4, 4), pcTexture(c.format, "it", 16, 16, 5),
                             pcTexture(PcFormat::Pal8, "after", 8, 8, 4)};
            TempDir dir;
            writeFile(dir.file("t.txd"), buildDictionary(spec));
            const StrictDictionary before = readStrict(readFile(dir.file("t.txd")));
            const Bitmap picture = smooth(side, side, c.grey, c.colours);
            saveBmp(picture, dir.file("in.bmp"));
            Document d;
            ASSERT_FALSE(d.open(dir.file("t.txd")));
            d.importPicture(1, dir.file("in.bmp"), {});

            const StrictDictionary after = readStrict(readFile(dir.file("t.txd")));
            ASSERT_EQ(after.textures.size(), 3u);
            EXPECT_EQ(after.textures[0].structData, before.textures[0].structData);
            EXPECT_EQ(after.textures[2].structData, before.textures[2].structData);
            const StrictTexture& it = after.textures[1];
            EXPECT_EQ(it.format, c.format);
            EXPECT_EQ(it.width, side);
            // the chain of 16 x 16 was full (5 levels): it stays full at the new size
            EXPECT_EQ(it.levels.size(), static_cast<size_t>(std::log2(side)) + 1);
            EXPECT_EQ(d.row(1).header.mip_count, it.levels.size());
            EXPECT_LE(worstDifference(d, 1, picture), c.tolerance);
        }
    }
}

// A chain shorter than full keeps its count as far as the new size allows; PAL8 levels map the
// filtered colours back onto the palette.
TEST(ImportFormats, ShorterChainsKeepTheirCount)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "a", 32, 32, 3), pcTexture(PcFormat::Pal8, "p", 16, 16, 2)};
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    Document d;
    d.open(dir.file("t.txd"));
    saveBmp(smooth(2, 2), dir.file("small.bmp"));
    d.importPicture(0, dir.file("small.bmp"), {});
    EXPECT_EQ(d.row(0).header.mip_count, 2);  // 2 x 2 has two levels
    Bitmap eight(PixelFormat::Bits8, 8, 4);
    for (int i = 0; i < 256; ++i) eight.palette()[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) eight.scanLine(y)[x] = static_cast<uint8_t>(x / 2 * 30);  // 2 x 2 blocks
    saveBmp(eight, dir.file("eight.bmp"));
    d.importPicture(1, dir.file("eight.bmp"), {});
    const StrictDictionary after = readStrict(readFile(dir.file("t.txd")));
    ASSERT_EQ(after.textures[1].levels.size(), 2u);
    // level 1 of 4 x 2: each box of one colour maps back to its own entry
    EXPECT_EQ(after.textures[1].levels[1], (Bytes{0, 30, 60, 90, 0, 30, 60, 90}));
}

TEST(ImportFormats, RefusalsNameWhatTheFormatNeeds)
{
    const struct {
        const char* what;
        PcFormat format;
        Bitmap picture;
        bool alpha;
        const char* message;
    } cases[] = {
        {"LUM8 of colours", PcFormat::Lum8, smooth(16, 16), false, kImportGreyRefusal},
        {"PAL4 of 17 colours", PcFormat::Pal4, smooth(16, 16, false, 17), false, kImportSixteenColoursRefusal},
        {"DXT1 of 6 x 8", PcFormat::Dxt1, smooth(6, 8), false, kImportDxtSizeRefusal},
        {"alpha into 565", PcFormat::R565, smooth(16, 16), true, kImportNoAlphaRefusal},
        {"alpha into an opaque DXT1", PcFormat::Dxt1, smooth(16, 16), true, kImportNoAlphaRefusal},
        {"an 8-bit picture into 565", PcFormat::R565, Bitmap(PixelFormat::Bits8, 16, 16), false, kImportNeeds32Refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {pcTexture(c.format, "it", 16, 16)};
        TempDir dir;
        const Bytes original = buildDictionary(spec);
        writeFile(dir.file("t.txd"), original);
        saveBmp(c.picture, dir.file("in.bmp"));
        Document d;
        d.open(dir.file("t.txd"));
        try {
            d.importPicture(0, dir.file("in.bmp"), {.mode = c.alpha ? ImportMode::Alpha : ImportMode::Colour});
            ADD_FAILURE() << "imported";
        } catch (const Refusal& r) {
            EXPECT_STREQ(r.what(), c.message);
        }
        EXPECT_EQ(readFile(dir.file("t.txd")), original);
    }
}

// An alpha import keeps the colours: into 4444 the alpha is the picture's red, to 4 bits.
TEST(ImportFormats, AlphaModeKeepsTheColours)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R4444, "it", 8, 8)};
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    Document d;
    d.open(dir.file("t.txd"));
    Bitmap colourBefore;
    d.picture(0, PictureMode::Colour, colourBefore);
    Bitmap alphaPicture(PixelFormat::Bits32, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) alphaPicture.scanLine(y)[4 * x + 2] = static_cast<uint8_t>(17 * ((x + y) % 16));
    saveBmp(alphaPicture, dir.file("alpha.bmp"));
    d.importPicture(0, dir.file("alpha.bmp"), {.mode = ImportMode::Alpha});
    Bitmap colourAfter, alphaAfter;
    d.picture(0, PictureMode::Colour, colourAfter);
    d.picture(0, PictureMode::Alpha, alphaAfter);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(colourAfter.colorAt(x, y), colourBefore.colorAt(x, y));
            EXPECT_EQ(alphaAfter.colorAt(x, y).red, 17 * ((x + y) % 16));
        }
}

namespace {

// The pixels of a row as blue, green, red and alpha: the colour picture with the alpha picture's grey.
std::vector<std::array<int, 4>> shownPixels(Document& d, size_t row)
{
    Bitmap colour, alpha;
    EXPECT_TRUE(d.picture(row, PictureMode::Colour, colour));
    EXPECT_TRUE(d.picture(row, PictureMode::Alpha, alpha));
    std::vector<std::array<int, 4>> pixels;
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x) {
            const Rgb c = colour.colorAt(x, y);
            pixels.push_back({c.blue, c.green, c.red, alpha.colorAt(x, y).red});
        }
    return pixels;
}

}  // namespace

// A PNG of any kind goes into a texture of any format, converted to it: quantized into a palette
// (a picture of no more colours than the palette holds kept exactly), expanded into 32 bits, made
// grey for LUM8. A colour-only import keeps each pixel's own alpha, a palette texture's too.
TEST(ImportFormats, APngOfAnyKindGoesIntoEveryFormat)
{
    constexpr int kSide = 8;
    // RGBA samples of `colours` distinct colours and alpha values (0: every pixel its own).
    const auto rgba = [](int colours) {
        PngSpec png{.width = kSide, .height = kSide, .colorType = 6};
        for (int i = 0; i < kSide * kSide; ++i) {
            const int v = colours ? i % colours : i;
            png.samples.insert(png.samples.end(), {uint16_t(20 + 3 * v), uint16_t(200 - 2 * v), uint16_t(7 * v % 256),
                                                   uint16_t(255 - 3 * v)});
        }
        return png;
    };
    PngSpec palette{.width = kSide, .height = kSide, .colorType = 3};
    for (int i = 0; i < 4; ++i) palette.palette.insert(palette.palette.end(), {uint8_t(60 * i), uint8_t(200 - 40 * i), 9});
    PngSpec grey{.width = kSide, .height = kSide, .colorType = 0};
    for (int i = 0; i < kSide * kSide; ++i) {
        palette.samples.push_back(uint16_t(i % 4));
        grey.samples.push_back(uint16_t(3 * i));
    }
    // What each pixel of the picture is, blue, green, red, alpha (255 where it has none).
    const auto pixelsOf = [](const PngSpec& png) {
        std::vector<std::array<int, 4>> pixels;
        for (size_t i = 0; i < size_t(kSide * kSide); ++i) {
            const uint16_t* s = png.samples.data() + i * size_t(pngChannels(png.colorType));
            if (png.colorType == 6) pixels.push_back({s[2], s[1], s[0], s[3]});
            if (png.colorType == 0) pixels.push_back({s[0], s[0], s[0], 255});
            if (png.colorType == 3) {
                const uint8_t* e = png.palette.data() + 3 * s[0];
                pixels.push_back({e[2], e[1], e[0], 255});
            }
        }
        return pixels;
    };
    const struct {
        const char* what;
        PcFormat format;
        PngSpec png;
        ImportMode mode;
        int tolerance;  // of the colours; the alpha is the picture's, or with a colour-only import the texture's
    } cases[] = {
        {"RGBA of 200 colours into PAL8", PcFormat::Pal8, rgba(0), ImportMode::ColourAndAlpha, 0},
        {"RGBA into PAL8, its colours only", PcFormat::Pal8, rgba(0), ImportMode::Colour, 0},
        {"RGBA of 12 colours into PAL4", PcFormat::Pal4, rgba(12), ImportMode::ColourAndAlpha, 0},
        {"RGBA of 64 colours into PAL4, quantized", PcFormat::Pal4, rgba(0), ImportMode::ColourAndAlpha, 40},
        {"a palette PNG into 8888", PcFormat::R8888, palette, ImportMode::Colour, 0},
        {"a grey PNG into 8888", PcFormat::R8888, grey, ImportMode::Colour, 0},
        {"a grey PNG into LUM8", PcFormat::Lum8, grey, ImportMode::Colour, 0},
        {"a palette PNG into 565", PcFormat::R565, palette, ImportMode::Colour, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {pcTexture(c.format, "it", kSide, kSide), pcTexture(PcFormat::R8888, "other", 2, 2)};
        TempDir dir;
        const Bytes original = buildDictionary(spec);
        writeFile(dir.file("t.txd"), original);
        writeFile(dir.file("in.png"), buildPng(c.png));
        Document d;
        d.open(dir.file("t.txd"));
        const auto before = shownPixels(d, 0);
        d.importPicture(0, dir.file("in.png"), {.mode = c.mode});
        EXPECT_NO_THROW(readStrict(readFile(dir.file("t.txd"))));
        const auto after = shownPixels(d, 0);
        const auto wanted = pixelsOf(c.png);
        ASSERT_EQ(after.size(), wanted.size());
        int worst = 0;
        for (size_t i = 0; i < wanted.size(); ++i) {
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(after[i][k] - wanted[i][k]));
            const bool ownAlpha = c.format != PcFormat::R565 && c.format != PcFormat::Lum8;
            if (ownAlpha && c.tolerance == 0) {
                EXPECT_EQ(after[i][3], c.mode == ImportMode::Colour ? before[i][3] : wanted[i][3]) << i;
            }
        }
        EXPECT_LE(worst, c.tolerance);
        Bitmap other;
        EXPECT_TRUE(d.picture(1, PictureMode::Colour, other));
    }
}

// A coloured PNG into LUM8 is made grey: each pixel its luma.
TEST(ImportFormats, AColouredPngBecomesGreyInLum8)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::Lum8, "it", 2, 1)};
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    writeFile(dir.file("in.png"), buildPng({.width = 2, .height = 1, .colorType = 2, .samples = {255, 0, 0, 0, 0, 255}}));
    Document d;
    d.open(dir.file("t.txd"));
    d.importPicture(0, dir.file("in.png"), {});
    Bitmap shown;
    ASSERT_TRUE(d.picture(0, PictureMode::Colour, shown));
    EXPECT_EQ(shown.colorAt(0, 0).green, 76);  // 0.299 of red
    EXPECT_EQ(shown.colorAt(1, 0).green, 29);  // 0.114 of blue
}
