#include "codecs/bmp.h"
#include "codecs/picture_budget.h"
#include "codecs/png.h"
#include "platform/errors.h"
#include "platform/faults.h"
#include "tests/codecs/codec_fixtures.h"
#include "tests/support/png_fixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The CRC of every chunk made right again after the bytes were changed, as far as the lengths lead.
void fixCrcs(Bytes& b)
{
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint32_t length = uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
        if (length > b.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, b.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i) b[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

Bitmap decode(const Bytes& b) { return decodePng(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())); }

// Every pixel's blue, green, red, alpha, top row first.
Bytes pixelsOf(const Bitmap& b) { return rowBytesOf(b, static_cast<size_t>(b.width()) * 4); }

void expectInvalid(const Bytes& b)
{
    try {
        decode(b);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "PNG image is not valid");
    }
}

}  // namespace

TEST(PngRead, TrueColourAndGreyBecomeBlueGreenRedAlpha)
{
    struct Case {
        const char* what;
        PngSpec spec;
        Bytes pixels;  // blue, green, red, alpha of each pixel
        bool hasAlpha;
    };
    const std::vector<Case> cases = {
        {"grey 1 across a byte", {.width = 10, .depth = 1, .samples = {1, 0, 1, 1, 0, 0, 0, 0, 1, 0}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255,
          0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}, false},
        {"grey 2", {.width = 4, .depth = 2, .samples = {0, 1, 2, 3}},
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}, false},
        {"grey 4", {.width = 3, .depth = 4, .samples = {0, 7, 15}},
         {0, 0, 0, 255, 119, 119, 119, 255, 255, 255, 255, 255}, false},
        {"grey 8, two rows", {.width = 1, .height = 2, .samples = {50, 200}}, {50, 50, 50, 255, 200, 200, 200, 255}, false},
        {"grey 16 rounds instead of taking the high byte", {.width = 4, .depth = 16, .samples = {0x01FF, 0x02FF, 0xFE00, 0xFFFF}},
         {2, 2, 2, 255, 3, 3, 3, 255, 253, 253, 253, 255, 255, 255, 255, 255}, false},
        {"grey + alpha 8", {.width = 2, .colorType = 4, .samples = {10, 20, 30, 40}}, {10, 10, 10, 20, 30, 30, 30, 40}, true},
        {"grey + alpha 16", {.colorType = 4, .depth = 16, .samples = {0x01FF, 0xFE00}}, {2, 2, 2, 253}, true},
        {"RGB 8, sub filter", {.width = 2, .colorType = 2, .samples = {1, 2, 3, 200, 100, 50}, .filter = 1},
         {3, 2, 1, 255, 50, 100, 200, 255}, false},
        {"RGB 16", {.colorType = 2, .depth = 16, .samples = {0x01FF, 0x02FF, 0xFE00}}, {253, 3, 2, 255}, false},
        {"RGBA 8", {.width = 2, .colorType = 6, .samples = {1, 2, 3, 4, 5, 6, 7, 8}}, {3, 2, 1, 4, 7, 6, 5, 8}, true},
        {"RGBA 16, sub filter", {.width = 2, .colorType = 6, .depth = 16,
                                 .samples = {0x01FF, 0x02FF, 0xFE00, 0x8080, 0xFFFF, 0, 0x7FFF, 0x0080}, .filter = 1},
         {253, 3, 2, 128, 127, 0, 255, 0}, true},
        {"grey 8 colour key", {.width = 2, .samples = {50, 51}, .trns = {0, 50}}, {50, 50, 50, 0, 51, 51, 51, 255}, true},
        {"grey 2 colour key on the 2-bit value", {.width = 2, .depth = 2, .samples = {1, 2}, .trns = {0, 2}},
         {85, 85, 85, 255, 170, 170, 170, 0}, true},
        {"grey 16 colour key on the 16-bit value", {.width = 2, .depth = 16, .samples = {0x01FF, 0x01FE}, .trns = {0x01, 0xFF}},
         {2, 2, 2, 0, 2, 2, 2, 255}, true},
        {"RGB 8 colour key", {.width = 2, .colorType = 2, .samples = {1, 2, 3, 1, 2, 4}, .trns = {0, 1, 0, 2, 0, 3}},
         {3, 2, 1, 0, 4, 2, 1, 255}, true},
        {"RGB 16 colour key", {.width = 2, .colorType = 2, .depth = 16, .samples = {1, 2, 3, 1, 2, 4}, .trns = {0, 1, 0, 2, 0, 3}},
         {0, 0, 0, 0, 0, 0, 0, 255}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap b = decode(buildPng(c.spec));
        EXPECT_EQ(b.pixelFormat(), PixelFormat::Bits32);
        EXPECT_EQ(b.width(), static_cast<int>(c.spec.width));
        EXPECT_EQ(b.height(), static_cast<int>(c.spec.height));
        EXPECT_EQ(pixelsOf(b), c.pixels);
        EXPECT_EQ(b.hasAlpha(), c.hasAlpha);
    }
}

TEST(PngRead, PalettesKeepTheirOrderIndicesAndAlpha)
{
    struct Case {
        const char* what;
        PngSpec spec;
        Bytes indices;
        std::vector<PaletteEntry> entries;  // the first entries; the rest black and opaque
        bool hasAlpha;
    };
    const Bytes three = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    const std::vector<Case> cases = {
        {"8 bits, tRNS shorter than the palette",
         {.width = 2, .height = 2, .colorType = 3, .samples = {0, 1, 2, 1}, .palette = three, .trns = {0, 128}},
         {0, 1, 2, 1}, {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}}, true},
        {"8 bits, no tRNS", {.width = 3, .colorType = 3, .samples = {2, 0, 1}, .palette = three},
         {2, 0, 1}, {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}}, false},
        {"1 bit across a byte", {.width = 9, .colorType = 3, .depth = 1, .samples = {1, 0, 0, 1, 1, 0, 0, 0, 1},
                                 .palette = {0, 0, 0, 255, 255, 255}},
         {1, 0, 0, 1, 1, 0, 0, 0, 1}, {{0, 0, 0, 255}, {255, 255, 255, 255}}, false},
        {"2 bits, an index past a short palette", {.width = 3, .colorType = 3, .depth = 2, .samples = {0, 3, 1},
                                                   .palette = {1, 2, 3, 4, 5, 6}},
         {0, 3, 1}, {{1, 2, 3, 255}, {4, 5, 6, 255}}, false},
        {"4 bits", {.width = 3, .colorType = 3, .depth = 4, .samples = {15, 0, 2}, .palette = three, .trns = {255, 255, 7}},
         {15, 0, 2}, {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 7}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap b = decode(buildPng(c.spec));
        EXPECT_EQ(b.pixelFormat(), PixelFormat::Bits8);
        EXPECT_EQ(rowBytesOf(b, c.spec.width), c.indices);
        for (size_t i = 0; i < 256; ++i)
            EXPECT_EQ(b.palette()[i], i < c.entries.size() ? c.entries[i] : (PaletteEntry{0, 0, 0, 255})) << i;
        EXPECT_EQ(b.hasAlpha(), c.hasAlpha);
    }
}

// An interlaced file gives the picture its plain twin gives, at sizes where passes are partial or empty.
TEST(PngRead, InterlacedEqualsPlain)
{
    struct Kind { uint8_t colorType, depth; };
    const Kind kinds[] = {{3, 1}, {3, 2}, {3, 4}, {3, 8}, {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16},
                          {4, 8}, {4, 16}, {2, 8}, {2, 16}, {6, 8}, {6, 16}};
    const std::pair<uint32_t, uint32_t> sizes[] = {{11, 9}, {1, 1}, {3, 2}, {17, 5}};
    for (const Kind& k : kinds) {
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << int(k.colorType) << "/" << int(k.depth) << " " << w << "x" << h);
            PngSpec spec{.width = w, .height = h, .colorType = k.colorType, .depth = k.depth};
            const uint32_t max = k.depth == 16 ? 0xFFFF : (1u << k.depth) - 1;
            const size_t n = size_t{w} * h * static_cast<size_t>(pngChannels(k.colorType));
            for (size_t i = 0; i < n; ++i) spec.samples.push_back(static_cast<uint16_t>((i * 40503u + 17) % (max + 1)));
            if (k.colorType == 3)
                for (uint32_t i = 0; i <= max; ++i) spec.palette.insert(spec.palette.end(), {uint8_t(i), uint8_t(3 * i), uint8_t(255 - i)});
            const Bitmap plain = decode(buildPng(spec));
            spec.interlaced = true;
            const Bitmap interlaced = decode(buildPng(spec));
            ASSERT_EQ(interlaced.pixelFormat(), plain.pixelFormat());
            EXPECT_EQ(rowBytesOf(interlaced, static_cast<size_t>(interlaced.stride())),
                      rowBytesOf(plain, static_cast<size_t>(plain.stride())));
            EXPECT_EQ(interlaced.palette(), plain.palette());
        }
    }
}

TEST(PngRead, DamagedAndHostileFilesAreNotValid)
{
    const PngSpec good{.width = 2, .height = 2, .colorType = 2, .samples = std::vector<uint16_t>(12, 7)};
    const Bytes valid = buildPng(good);
    constexpr size_t kIdat = 8 + 25;  // the IDAT chunk follows the signature and IHDR
    // The valid file with a change, its CRCs made right again so that the change itself is read.
    auto with = [&](auto change) {
        Bytes b = valid;
        change(b);
        fixCrcs(b);
        return b;
    };
    auto setBe32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    auto sides = [&](uint32_t w, uint32_t h) { return with([&](Bytes& b) { setBe32(b, 16, w); setBe32(b, 20, h); }); };
    PngSpec noPalette = good;
    noPalette.colorType = 3;
    noPalette.samples.resize(4);
    PngSpec badFilter = good;
    badFilter.filter = 5;
    PngSpec critical = good;
    critical.chunks = {{"CRIT", {1, 2, 3}}};
    // Text that inflates far past what the reader keeps of a file's chunks.
    const Bytes text(48 << 20, 'a');
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes zText = {'k', 0, 0};
    zText.resize(3 + size);
    compress2(zText.data() + 3, &size, text.data(), static_cast<uLong>(text.size()), 1);
    zText.resize(3 + size);
    PngSpec bomb = good;
    bomb.chunks = {{"zTXt", zText}};

    struct Case { const char* what; Bytes bytes; };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"signature alone", Bytes(valid.begin(), valid.begin() + 8)},
        {"signature", with([](Bytes& b) { b[1] = 'Q'; })},
        {"IHDR CRC", [&] { Bytes b = valid; b[29] ^= 1; return b; }()},
        {"IDAT CRC", [&] { Bytes b = valid; b.end()[-13] ^= 1; return b; }()},
        {"width 0", sides(0, 2)},
        {"width past 2^24", sides((1u << 24) + 1, 1)},
        {"more pixels than the file can hold", sides(8000, 8000)},
        {"colour type 5", with([](Bytes& b) { b[25] = 5; })},
        {"bit depth 3", with([](Bytes& b) { b[24] = 3; })},
        {"palette of 16 bits", with([](Bytes& b) { b[24] = 16; b[25] = 3; })},
        {"interlace method 2", with([](Bytes& b) { b[28] = 2; })},
        {"palette picture without a palette", buildPng(noPalette)},
        {"rows missing", sides(2, 3)},
        {"filter type 5", buildPng(badFilter)},
        {"pixels not zlib", with([&](Bytes& b) { b[kIdat + 8] = 0x12; })},
        {"IEND missing", Bytes(valid.begin(), valid.end() - 12)},
        {"Adler-32 of the pixels", with([&](Bytes& b) { b.end()[-17] ^= 1; })},
        {"unknown critical chunk", buildPng(critical)},
        {"text beyond the chunk cache", buildPng(bomb)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectInvalid(c.bytes);
    }
}

// A file of a few kilobytes whose 1-bit rows inflate to 50 MB, and to 1.6 GB as a picture: refused
// by the size its header gives before the library is set to decode a byte of it.
TEST(PngRead, ABombIsRefusedFromItsHeaderBeforeAPixelIsDecoded)
{
    const Bytes bomb = buildBlankPng(20000, 20000, 3, 1);
    EXPECT_LT(bomb.size(), size_t{64} << 10);
    PngDecodeCount count;
    try {
        decodePng(std::string_view(reinterpret_cast<const char*>(bomb.data()), bomb.size()), count);
        ADD_FAILURE() << "decoded";
    } catch (const PictureSizeRefused& e) {
        EXPECT_STREQ(e.what(), "the picture is 20000 x 20000: at most 16384 x 16384 and 64 million pixels");
    }
    EXPECT_EQ(count.pixelBytes, 0u);

    // The count is of what a decode does: 16 rows of 2 packed bytes.
    const Bytes small = buildBlankPng(16, 16, 3, 1);
    const Bitmap picture = decodePng(std::string_view(reinterpret_cast<const char*>(small.data()), small.size()), count);
    EXPECT_EQ(picture.width(), 16);
    EXPECT_EQ(count.pixelBytes, 32u);
}

// Every byte flipped (with the CRCs left alone and with them made right) and every cut gives a
// picture, the one error or a size the budget refuses, and never a picture larger than its shape.
TEST(PngRead, EveryFlippedByteAndEveryCutGivesAPictureOrTheError)
{
    const Bytes palette = buildPng({.width = 3, .height = 2, .colorType = 3, .depth = 4, .samples = {0, 1, 2, 2, 1, 0},
                                    .palette = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .trns = {0, 99}});
    const Bytes wide = buildPng({.width = 3, .height = 3, .colorType = 6, .depth = 16, .interlaced = true,
                                 .samples = std::vector<uint16_t>(36, 0x1234), .filter = 1});
    const Bytes keyed = buildPng({.width = 2, .height = 2, .colorType = 0, .depth = 2, .samples = {0, 1, 2, 3}, .trns = {0, 1}});
    auto tryDecode = [](const Bytes& b, size_t at) {
        try {
            const Bitmap bitmap = decode(b);
            EXPECT_EQ(bitmap.byteCount(), static_cast<size_t>(bitmap.stride()) * static_cast<size_t>(bitmap.height())) << at;
            EXPECT_LE(bitmap.width() * bitmap.height(), 16) << at;
        } catch (const PictureSizeRefused&) {
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "PNG image is not valid") << at;
        }
    };
    for (const Bytes& base : {palette, wide, keyed}) {
        for (size_t i = 0; i < base.size(); ++i) {
            for (uint8_t v : {uint8_t(base[i] ^ 0xFF), uint8_t(base[i] ^ 0x80), uint8_t(base[i] ^ 0x01), uint8_t(0)}) {
                Bytes b = base;
                b[i] = v;
                tryDecode(b, i);
                fixCrcs(b);
                tryDecode(b, i);
            }
        }
        for (size_t n = 0; n < base.size(); ++n) tryDecode(Bytes(base.begin(), base.begin() + static_cast<long>(n)), n);
    }
}

TEST(PngWrite, RoundTripsKeepPixelsPaletteAndAlpha)
{
    Bitmap p8 = pictureOf(PixelFormat::Bits8, 5, 2, {0, 1, 2, 255, 7, 200, 1, 0, 3, 4});
    for (int i = 0; i < 256; ++i) p8.palette()[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 3)};
    Bitmap opaque8 = p8;
    for (PaletteEntry& e : opaque8.palette()) e.flags = 255;
    const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15, 255, 17, 18, 19, 20, 21, 22, 23, 24};
    const Bitmap p32 = pictureOf(PixelFormat::Bits32, 3, 2, bgra);
    const Bitmap grey32 = pictureOf(PixelFormat::Bits32, 2, 1, {9, 9, 9, 100, 250, 250, 250, 3});
    const Bitmap p24 = pictureOf(PixelFormat::Bits24, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const Bitmap grey24 = pictureOf(PixelFormat::Bits24, 1, 2, {40, 40, 40, 77, 77, 77});

    struct Case {
        const char* what;
        const Bitmap& picture;
        PngMode mode;
        uint8_t colorType;   // of the file written
        PixelFormat format;  // read back
        Bytes pixels;        // read back: indices or blue, green, red, alpha
        bool hasAlpha;
    };
    const std::vector<Case> cases = {
        {"palette with its alpha", p8, {.alpha = true}, 3, PixelFormat::Bits8, {0, 1, 2, 255, 7, 200, 1, 0, 3, 4}, true},
        {"palette without alpha", p8, {.alpha = false}, 3, PixelFormat::Bits8, {0, 1, 2, 255, 7, 200, 1, 0, 3, 4}, false},
        {"opaque palette writes no tRNS", opaque8, {.alpha = true}, 3, PixelFormat::Bits8, {0, 1, 2, 255, 7, 200, 1, 0, 3, 4}, false},
        {"RGBA", p32, {.alpha = true}, 6, PixelFormat::Bits32, bgra, true},
        {"RGB from 32 bits", p32, {.alpha = false}, 2, PixelFormat::Bits32,
         {1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255, 13, 14, 15, 255, 17, 18, 19, 255, 21, 22, 23, 255}, false},
        {"grey + alpha", grey32, {.alpha = true, .grey = true}, 4, PixelFormat::Bits32, {9, 9, 9, 100, 250, 250, 250, 3}, true},
        {"grey from 32 bits", grey32, {.alpha = false, .grey = true}, 0, PixelFormat::Bits32,
         {9, 9, 9, 255, 250, 250, 250, 255}, false},
        {"RGB from 24 bits", p24, {}, 2, PixelFormat::Bits32, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}, false},
        {"grey from 24 bits", grey24, {.grey = true}, 0, PixelFormat::Bits32, {40, 40, 40, 255, 77, 77, 77, 255}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = encodePng(c.picture, c.mode);
        ASSERT_GT(file.size(), 33u + 12u);
        EXPECT_EQ(uint8_t(file[25]), c.colorType);
        EXPECT_EQ(file.substr(file.size() - 12, 8), std::string("\0\0\0\0IEND", 8));
        const Bitmap back = decodePng(file);
        ASSERT_EQ(back.pixelFormat(), c.format);
        EXPECT_EQ(back.width(), c.picture.width());
        EXPECT_EQ(back.height(), c.picture.height());
        const size_t rowBytes = static_cast<size_t>(back.width()) * (c.format == PixelFormat::Bits8 ? 1 : 4);
        EXPECT_EQ(rowBytesOf(back, rowBytes), c.pixels);
        EXPECT_EQ(back.hasAlpha(), c.hasAlpha);
        if (c.format != PixelFormat::Bits8) continue;
        for (size_t i = 0; i < 256; ++i) {
            PaletteEntry expected = c.picture.palette()[i];
            if (!c.mode.alpha) expected.flags = 255;
            EXPECT_EQ(back.palette()[i], expected) << i;
        }
    }
}

// A 2048-pixel-wide texture of many colours, through every row of the writer's buffer.
TEST(PngWrite, LargePictureRoundTrips)
{
    Bitmap p(PixelFormat::Bits32, 2048, 64);
    for (size_t i = 0; i < p.byteCount(); ++i) p.bits()[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const Bitmap back = decodePng(encodePng(p, {.alpha = true}));
    EXPECT_EQ(pixelsOf(back), pixelsOf(p));
}

TEST(PngWrite, PicturesAPngCannotHoldAreRefused)
{
    EXPECT_THROW(encodePng(Bitmap(PixelFormat::Bits32, 0, 0)), std::invalid_argument);
    EXPECT_THROW(encodePng(Bitmap(PixelFormat::Bits8, 3, 0)), std::invalid_argument);
    for (PixelFormat f : {PixelFormat::Bits1, PixelFormat::Bits4, PixelFormat::Bits16, PixelFormat::Other})
        EXPECT_THROW(encodePng(Bitmap(f, 1, 1)), std::invalid_argument);
}

TEST(PngFiles, SaveLoadAndTheirErrors)
{
    TempDir dir;
    const Bitmap p = pictureOf(PixelFormat::Bits32, 1, 1, {1, 2, 3, 4});
    savePng(p, dir.file("a.png"));
    EXPECT_EQ(pixelsOf(loadPng(dir.file("a.png"))), (Bytes{1, 2, 3, 4}));
    savePng(pictureOf(PixelFormat::Bits32, 1, 1, {5, 6, 7, 8}), dir.file("a.png"), {.alpha = false});
    EXPECT_EQ(pixelsOf(loadPng(dir.file("a.png"))), (Bytes{5, 6, 7, 255}));
    try {
        loadPng(dir.file("missing.png"));
        ADD_FAILURE();
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_THROW(loadPng(dir.path()), InOutError);
    EXPECT_THROW(savePng(p, dir.file("no/such/folder.png")), InOutError);
}

// A save that fails at any step of the file layer leaves the file that stood there byte for byte.
TEST(PictureFiles, AFailedSaveLeavesTheFileThatStoodThere)
{
    TempDir dir;
    const Bitmap p = pictureOf(PixelFormat::Bits32, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> savers = {
        {"png", [&](const std::string& path) { savePng(p, path); }},
        {"bmp", [&](const std::string& path) { saveBmp(p, path); }},
    };
    for (const auto& [name, save] : savers) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string("old.") + name);
        const Bytes old{9, 9, 9};
        bool saved = false;
        int failed = 0;
        for (long n = 1; !saved && n < 200; ++n) {
            writeFile(path, old);
            faults::failCall(n);
            try {
                save(path);
                saved = true;
            } catch (const InOutError&) {
                ++failed;
                EXPECT_EQ(readFile(path), old) << "call " << n;
            }
            faults::reset();
        }
        EXPECT_TRUE(saved);
        EXPECT_GT(failed, 0);  // the save went through the file layer's steps
        EXPECT_NE(readFile(path), old);
    }
}
