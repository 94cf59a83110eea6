// The console codecs: Xbox and PS2 textures, and D3D9 ones, read through their platform's codec show
// as the PC texture of the same texels does, level by level; the swizzles follow the consoles' rules;
// damaged structs are refused with their reason or fail with a clear error.
#include "codecs/display.h"
#include "codecs/native.h"
#include "codecs/native_ps2.h"
#include "codecs/native_xbox.h"
#include "dictionary/opening.h"
#include "platform/dictionary_file.h"
#include "tests/support/console_natives.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

std::vector<TextureRecord> rowsOf(const std::string& path)
{
    OpenResult r = indexDictionary(path, [](int64_t) { return false; });
    if (r.error) std::rethrow_exception(r.error);
    EXPECT_TRUE(r.stream);
    return r.rows;
}

Bytes bitsOf(const Bitmap& b) { return Bytes(b.bits(), b.bits() + b.byteCount()); }

// The twin (row 0) and the console texture (row 1) show alike in colour and alpha, and every level
// of the console texture, brought into the PC's layout, is the twin's level byte for byte.
void expectShowsAsItsTwin(const ConsoleTexture& t, uint32_t stamp = kDefaultStamp)
{
    DictionarySpec spec;
    spec.version = stamp;
    spec.textures = {t.twin, t.native};
    TempDir dir;
    const std::string path = dir.file("t.txd");
    writeFile(path, buildDictionary(spec));
    const std::vector<TextureRecord> rows = rowsOf(path);
    ASSERT_EQ(rows.size(), 2u);
    const NativeTexture native = describeNative(rows[1]);
    ASSERT_TRUE(native.readable()) << native.refusal;
    EXPECT_EQ(native.levels, t.twin.levels.size());
    for (bool alpha : {false, true}) {
        Bitmap want, got;
        ASSERT_TRUE(displayTexture(path, rows[0], alpha, want));
        ASSERT_TRUE(displayTexture(path, rows[1], alpha, got));
        ASSERT_EQ(got.pixelFormat(), want.pixelFormat());
        ASSERT_EQ(got.width(), want.width());
        ASSERT_EQ(got.height(), want.height());
        EXPECT_EQ(bitsOf(got), bitsOf(want)) << (alpha ? "alpha" : "colour");
        EXPECT_EQ(got.palette(), want.palette());
    }
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    const PlatformCodec& codec = *platformCodec(rows[1].platform());
    EXPECT_EQ(codec.readPalette(file, rows[1], native), t.twin.palette);
    for (unsigned n = 0; n < native.levels; ++n)
        EXPECT_EQ(codec.readLevel(file, rows[1], native, n).pixels, t.twin.levels[n].bytes) << "level " << n;
}

}  // namespace

TEST(XboxCodec, EveryFormatShowsAsItsPcTwin)
{
    const struct {
        PcFormat format;
        uint16_t width, height;
        uint8_t levels;
    } cases[] = {
        {PcFormat::R8888, 16, 8, 1},  {PcFormat::R8888, 32, 8, 6}, {PcFormat::R888, 8, 32, 1},
        {PcFormat::R1555, 8, 4, 1},   {PcFormat::R555, 4, 16, 3},  {PcFormat::R565, 1, 1, 1},
        {PcFormat::R4444, 64, 2, 7},  {PcFormat::Pal8, 16, 16, 1}, {PcFormat::Pal8, 2, 8, 4},
        {PcFormat::Dxt1, 16, 8, 1},   {PcFormat::Dxt3, 8, 16, 4},  {PcFormat::Dxt5, 16, 16, 5},
        {PcFormat::Dxt1, 12, 20, 1},  // blocks need no power of two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pcFormatInfo(c.format).name) + " " + std::to_string(c.width) + " x " +
                     std::to_string(c.height) + ", " + std::to_string(c.levels) + " levels");
        expectShowsAsItsTwin(xboxTexture(c.format, "x", c.width, c.height, c.levels, 3));
    }
}

TEST(Ps2Codec, EveryLayoutShowsAsItsPcTwin)
{
    using T = Ps2Texels;
    const struct {
        const char* what;
        Ps2Spec spec;
    } cases[] = {
        {"PAL8 swizzled, 3 levels", {.texels = T::Pal8, .width = 32, .height = 32, .levels = 3}},
        {"PAL8 below the swizzled minimum", {.texels = T::Pal8, .width = 8, .height = 2}},
        {"PAL8 with a 16-bit CLUT", {.texels = T::Pal8, .width = 16, .height = 8, .clut16 = true}},
        {"PAL8 of layout 1", {.texels = T::Pal8, .width = 32, .height = 16, .layout = 1}},
        {"PAL8 of layout 0", {.texels = T::Pal8, .width = 16, .height = 8, .layout = 0}},
        {"PAL8 whose mips the old layout leaves out", {.texels = T::Pal8, .width = 64, .height = 64, .levels = 4, .layout = 1}},
        {"PAL4 swizzled, 4 levels", {.texels = T::Pal4, .width = 64, .height = 64, .levels = 4}},
        {"PAL4 below the swizzled minimum", {.texels = T::Pal4, .width = 16, .height = 2}},
        {"PAL4 of GTA III, not swizzled", {.texels = T::Pal4, .width = 32, .height = 8, .stamp = kGta3Ps2Stamp}},
        {"PAL4 with a 16-bit CLUT", {.texels = T::Pal4, .width = 32, .height = 16, .clut16 = true}},
        {"8888", {.texels = T::Rgba8888, .width = 16, .height = 8}},
        {"8888, 2 levels", {.texels = T::Rgba8888, .width = 32, .height = 16, .levels = 2}},
        {"8888 of one pixel", {.texels = T::Rgba8888, .width = 1, .height = 1}},
        {"8888 of layout 0", {.texels = T::Rgba8888, .width = 8, .height = 8, .layout = 0}},
        {"8888 three wide", {.texels = T::Rgba8888, .width = 3, .height = 5}},
        {"1555", {.texels = T::Rgba1555, .width = 16, .height = 16}},
        {"1555 of two pixels", {.texels = T::Rgba1555, .width = 2, .height = 1, .levels = 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ps2Spec spec = c.spec;
        spec.seed = 7;
        const ConsoleTexture t = ps2Texture(spec);
        expectShowsAsItsTwin(t, spec.stamp);
    }
}

// The alpha of PS2 texels runs from 0 to 128: it is widened by a * 255 / 128, and values above 128
// (which no console writes) show as opaque.
TEST(Ps2Codec, AlphaIsWidenedAndNarrowedBackExactly)
{
    EXPECT_EQ(widenPs2Alpha(0), 0);
    EXPECT_EQ(widenPs2Alpha(64), 127);
    EXPECT_EQ(widenPs2Alpha(128), 255);
    EXPECT_EQ(widenPs2Alpha(200), 255);
    for (unsigned a = 0; a <= 128; ++a) EXPECT_EQ(narrowPs2Alpha(widenPs2Alpha(static_cast<uint8_t>(a))), a);
    Ps2Spec spec{.texels = Ps2Texels::Rgba8888, .width = 8, .height = 8, .maxAlpha = 255};
    expectShowsAsItsTwin(ps2Texture(spec));
}

// The 8-bit swizzle's own examples for a level 16 elements wide.
TEST(Ps2Codec, SwizzledElementsFollowTheConsolesRule)
{
    const struct {
        uint32_t x, y, element;
    } cases[] = {{0, 0, 0},  {1, 0, 4},  {2, 0, 8},  {8, 0, 2},  {9, 0, 6},  {15, 0, 30},
                 {0, 1, 32}, {0, 2, 17}, {4, 2, 1},  {0, 3, 49}, {0, 4, 80}, {3, 5, 124}};
    for (const auto& c : cases) EXPECT_EQ(ps2SwizzledElement(c.x, c.y, 16), c.element) << c.x << "," << c.y;
    // Each group of four rows is a permutation of its own elements.
    for (uint32_t width : {16u, 32u, 128u}) {
        std::vector<int> seen(size_t{8} * width);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < width; ++x) ++seen.at(ps2SwizzledElement(x, y, width));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size())) << width;
    }
}

// Xbox levels in Morton order: the examples of the swizzle's rule, elements listed in row order.
TEST(XboxCodec, MortonOrderFollowsTheConsolesRule)
{
    const struct {
        uint32_t width, height;
        std::vector<uint8_t> elements;  // of each texel, rows from the top
    } cases[] = {
        {4, 4, {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15}},
        {8, 2, {0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15}},
        {2, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {1, 4, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> stored(c.elements.size());
        std::iota(stored.begin(), stored.end(), uint8_t{0});
        std::vector<uint8_t> linear(stored.size());
        unswizzleMorton(stored.data(), linear.data(), c.width, c.height, 1);
        EXPECT_EQ(linear, c.elements) << c.width << " x " << c.height;
    }
    std::vector<uint8_t> out(24);
    EXPECT_THROW(unswizzleMorton(out.data(), out.data(), 6, 4, 1), std::invalid_argument);
}

// A dictionary of one texture of each new codec: every byte flipped opens and shows cleanly, the
// picture never larger than the bytes it was read from allow.
TEST(NativeCodecs, EveryFlippedByteOpensAndShowsCleanly)
{
    DictionarySpec spec;
    spec.version = kSaStamp;
    spec.textures = {xboxTexture(PcFormat::Pal8, "x", 4, 4).native,
                     ps2Texture({.texels = Ps2Texels::Pal4, .width = 8, .height = 8, .levels = 2}).native,
                     ps2Texture({.texels = Ps2Texels::Rgba8888, .width = 2, .height = 2, .layout = 0}).native,
                     d3d9Texture(D3d9Format::A8L8, "d", 2, 2, 2)};
    const Bytes valid = buildDictionary(spec);
    TempDir dir;
    const std::string path = dir.file("t.txd");
    size_t shown = 0, failed = 0;
    for (size_t i = 0; i < valid.size(); ++i) {
        Bytes b = valid;
        b[i] = static_cast<uint8_t>(b[i] ^ (i % 2 ? 0xFF : 0x01));
        writeFile(path, b);
        OpenResult opened = indexDictionary(path, [](int64_t) { return false; });
        for (const TextureRecord& row : opened.rows) {
            for (bool alpha : {false, true}) {
                Bitmap picture;
                try {
                    if (displayTexture(path, row, alpha, picture)) ++shown;
                } catch (const std::exception&) {
                    ++failed;
                }
                EXPECT_LE(picture.byteCount(), 4 * b.size() + 4 * 65536);
            }
        }
    }
    EXPECT_GT(shown, 0u);
    EXPECT_GT(failed, 0u);
}
