/*
 * Checks reading and writing of DDS textures and the conversion of one level to a 32-bit picture.
 * A DdsSpec describes a file, buildDds makes its bytes, and decodeDds must either return the
 * format, size and unconverted bytes of each level or throw an error that says what is wrong. The
 * write tests go from a DdsTexture through encodeDds and back. The level sizes follow one rule
 * throughout: each level halves width and height, neither falling below 1, and block formats round
 * up to whole 4 x 4 blocks.
 */
#include "codecs/dds.h"
#include "tests/codecs/codec_fixtures.h"
#include "tests/support/dds_fixture.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

DdsTexture decode(const Bytes& b) { return decodeDds(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())); }

// Steps by 7, which shares no factor with 256, so a value returns only after 256 bytes. A level
// cut at a wrong offset therefore does not compare equal by chance. The seed sets levels apart.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// The test:: prefix is needed because a plain errorOf would find this function itself. Only
// std::runtime_error is turned into text; an exception of another kind escapes and fails the test.
std::string errorOf(const Bytes& b) { return test::errorOf(decodeDds, b); }

// Describes an uncompressed format by its masks in the order red, green, blue, alpha. The size
// stays at the defaults of DdsSpec, which the expected 64 bytes at 32 bits show to be 16 pixels.
DdsSpec masked(uint32_t flags, uint32_t bits, std::array<uint32_t, 4> masks, Bytes data)
{
    return {.pfFlags = flags, .bits = bits, .masks = masks, .data = std::move(data)};
}

}  // namespace

TEST(DdsRead, EveryKeptFormatGivesItsLevelBytesAsTheyLie)
{
    struct Case {
        const char* what;
        DdsSpec spec;
        DdsFormat format;
        std::vector<size_t> levelBytes;
    };
    using namespace dds;
    // Worked sizes: DXT1 has 8 bytes a block, so 8 x 4 is two blocks or 16 bytes, and 4 x 2, 2 x 1
    // and 1 x 1 still take one block each. DXT5 has 16 bytes a block, and 5 x 3 rounds up to two
    // blocks or 32 bytes. Uncompressed rows are not padded: three 16-bit pixels take 6 bytes,
    // where a BMP row would take 8. An alpha mask counts only when the alpha flag is set too.
    const std::vector<Case> cases = {
        {"DXT1, 8 x 4 and its chain to 1 x 1", {.width = 8, .height = 4, .mipCount = 4, .fourCc = "DXT1"},
         DdsFormat::Dxt1, {16, 8, 8, 8}},
        {"DXT3, a short chain", {.width = 8, .height = 8, .mipCount = 2, .fourCc = "DXT3"}, DdsFormat::Dxt3, {64, 16}},
        {"DXT5 of 5 x 3 in whole blocks", {.width = 5, .height = 3, .fourCc = "DXT5"}, DdsFormat::Dxt5, {32}},
        {"A8R8G8B8", {.width = 2, .height = 2}, DdsFormat::A8R8G8B8, {16}},
        {"X8R8G8B8", masked(dds::Rgb, 32, {0xFF0000, 0xFF00, 0xFF, 0}, {}), DdsFormat::X8R8G8B8, {64}},
        {"X8R8G8B8 with an alpha mask but no alpha flag", masked(dds::Rgb, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}),
         DdsFormat::X8R8G8B8, {64}},
        {"R8G8B8", masked(dds::Rgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {}), DdsFormat::R8G8B8, {48}},
        {"R5G6B5 of odd width, rows unpadded", {.width = 3, .height = 1, .pfFlags = dds::Rgb, .bits = 16,
                                                .masks = {0xF800, 0x7E0, 0x1F, 0}}, DdsFormat::R5G6B5, {6}},
        {"A1R5G5B5", masked(dds::Rgb | AlphaPixels, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, {}), DdsFormat::A1R5G5B5, {32}},
        {"X1R5G5B5", masked(dds::Rgb, 16, {0x7C00, 0x3E0, 0x1F, 0}, {}), DdsFormat::X1R5G5B5, {32}},
        {"A4R4G4B4", masked(dds::Rgb | AlphaPixels, 16, {0xF00, 0xF0, 0xF, 0xF000}, {}), DdsFormat::A4R4G4B4, {32}},
        {"L8", masked(Luminance, 8, {0xFF, 0, 0, 0}, {}), DdsFormat::L8, {16}},
        {"A8", masked(Alpha, 8, {0, 0, 0, 0xFF}, {}), DdsFormat::A8, {16}},
        {"A8L8", masked(Luminance | AlphaPixels, 16, {0xFF, 0, 0, 0xFF00}, {}), DdsFormat::A8L8, {32}},
    };
    // A copy, because the data is filled in here once the sum of the level sizes is known.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        size_t total = 0;
        for (size_t n : c.levelBytes) total += n;
        c.spec.data = pattern(total + 3, 5);  // three bytes after the last level are left alone
        const DdsTexture t = decode(buildDds(c.spec));
        EXPECT_EQ(t.format, c.format);
        EXPECT_EQ(t.width, c.spec.width);
        EXPECT_EQ(t.height, c.spec.height);
        // Stops the test on a wrong count, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(t.levels.size(), c.levelBytes.size());
        size_t at = 0;
        for (size_t i = 0; i < t.levels.size(); ++i) {
            // The levels lie one after another, largest first, with no gaps; the running offset
            // finds the slice that belongs to each.
            EXPECT_EQ(t.levels[i], Bytes(c.spec.data.begin() + long(at), c.spec.data.begin() + long(at + c.levelBytes[i])))
                << "level " << i;
            at += c.levelBytes[i];
        }
    }
}

TEST(DdsRead, WhatItDoesNotKeepIsNamed)
{
    struct Case { const char* what; DdsSpec spec; const char* error; };
    using namespace dds;
    // These files are well formed but of a kind the reader does not keep, so the error must name
    // what was found. A FOURCC of letters is quoted, while one that is not text is given as a
    // number: the bytes 71 00 00 00 in hex, low byte first, are 113. The string there needs its
    // explicit length, or it would end at the first zero byte. Masks are printed in hex without
    // leading zeros, two for luminance and four for RGB and YUV.
    const std::vector<Case> cases = {
        {"DX10", {.fourCc = "DX10", .data = Bytes(200)}, "this DDS holds a DX10 header"},
        {"ATI2", {.fourCc = "ATI2", .data = Bytes(16)}, "this DDS holds the format ATI2"},
        {"DXT2", {.fourCc = "DXT2", .data = Bytes(16)}, "this DDS holds the format DXT2"},
        {"a number as FOURCC", {.fourCc = std::string("\x71\0\0\0", 4), .data = Bytes(128)},
         "this DDS holds the format number 113"},
        {"cube map", {.fourCc = "DXT1", .caps2 = CubeMap, .data = Bytes(48)}, "this DDS holds a cube map"},
        {"volume", {.fourCc = "DXT1", .caps2 = Volume, .depth = 4, .data = Bytes(32)}, "this DDS holds a volume texture"},
        {"depth without the volume caps", {.depth = 2, .data = Bytes(128)}, "this DDS holds a volume texture"},
        {"24-bit blue first", masked(dds::Rgb, 24, {0xFF, 0xFF00, 0xFF0000, 0}, Bytes(48)),
         "this DDS holds the format of 24-bit RGB pixels with masks FF FF00 FF0000 0"},
        {"A8B8G8R8", masked(dds::Rgb | AlphaPixels, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, Bytes(64)),
         "this DDS holds the format of 32-bit RGB pixels with masks FF FF00 FF0000 FF000000"},
        {"16-bit luminance", masked(Luminance, 16, {0xFFFF, 0, 0, 0}, Bytes(32)),
         "this DDS holds the format of 16-bit luminance pixels with masks FFFF 0"},
        {"YUV", masked(Yuv, 16, {0xFF, 0xFF00, 0, 0}, Bytes(32)),
         "this DDS holds the format of 16-bit YUV pixels with masks FF FF00 0 0"},
    };
    // A file that decodes after all yields the text "decoded", which matches no expected error.
    for (const Case& c : cases) EXPECT_EQ(errorOf(buildDds(c.spec)), c.error) << c.what;
}

TEST(DdsRead, DamagedFilesGiveAClearError)
{
    // Four levels of 8 x 8 DXT1: four blocks make 32 bytes, and 4 x 4, 2 x 2 and 1 x 1 take 8
    // each, 56 in total. The messages below quote these figures.
    const DdsSpec good{.width = 8, .height = 8, .mipCount = 4, .fourCc = "DXT1", .data = Bytes(32 + 8 + 8 + 8)};
    auto with = [&](auto change) {
        DdsSpec s = good;
        change(s);
        return buildDds(s);
    };
    const Bytes valid = buildDds(good);
    struct Case { const char* what; Bytes bytes; std::string error; };
    const std::string invalid = "DDS image is not valid";
    // The order of the checks shows in the messages. 20000 x 20000 is refused for its size
    // although the file is also far too short. 16384 x 3900 has 63897600 pixels, just under the
    // limit, so it gets as far as the length check: 4096 * 975 blocks of 8 bytes are 31948800. A
    // mip count of 0 means one level. A width of 2^32 - 1 would wrap to 0 blocks if it were
    // rounded up in 32 bits.
    const std::vector<Case> cases = {
        {"empty", {}, invalid},
        {"magic", [&] { Bytes b = valid; b[3] = 'X'; return b; }(), invalid},
        {"cut in the header", Bytes(valid.begin(), valid.begin() + 100), invalid},
        {"header size", with([](DdsSpec& s) { s.headerSize = 0; }), invalid},
        {"pixel format size", with([](DdsSpec& s) { s.pfSize = 24; }), invalid},
        {"no pixel format kind", with([](DdsSpec& s) { s.fourCc.clear(), s.pfFlags = 0; }), invalid},
        {"width 0", with([](DdsSpec& s) { s.width = 0; }), invalid},
        {"mip count 255", with([](DdsSpec& s) { s.mipCount = 255; }),
         "the DDS claims 255 mip levels: a picture of 8 x 8 has at most 4"},
        {"a level cut short", Bytes(valid.begin(), valid.end() - 1),
         "the DDS is cut short: its 4 levels need 56 bytes, it holds 55"},
        {"a size far beyond the file", with([](DdsSpec& s) { s.width = 16384, s.height = 3900, s.mipCount = 0; }),
         "the DDS is cut short: its 1 level needs 31948800 bytes, it holds 56"},
        {"over the budget", with([](DdsSpec& s) { s.width = 20000, s.height = 20000; }),
         "the picture is 20000 x 20000: at most 16384 x 16384 and 64 million pixels"},
        {"width 2^32 - 1", with([](DdsSpec& s) { s.width = 0xFFFFFFFFu; }),
         "the picture is 4294967295 x 8: at most 16384 x 16384 and 64 million pixels"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.bytes), c.error) << c.what;
}

TEST(DdsRead, EveryFlippedBitOrByteGivesATextureOrAnError)
{
    // One base is made of blocks and the other of plain pixels, so both ways of computing a level
    // size meet damaged headers.
    const Bytes dxt = buildDds({.width = 8, .height = 4, .mipCount = 4, .fourCc = "DXT5", .data = pattern(32 + 16 * 3, 1)});
    const Bytes rgb = buildDds({.width = 3, .height = 2, .mipCount = 2, .pfFlags = dds::Rgb, .bits = 16,
                                .masks = {0xF800, 0x7E0, 0x1F, 0}, .data = pattern(12 + 2, 2)});
    for (const Bytes& base : {dxt, rgb}) {
        for (size_t i = 0; i < base.size(); ++i) {
            for (int flip = 0; flip < 9; ++flip) {
                Bytes b = base;
                // Flips 0 to 7 change a single bit each, and flip 8 inverts the whole byte.
                b[i] = static_cast<uint8_t>(flip == 8 ? b[i] ^ 0xFF : b[i] ^ (1 << flip));
                try {
                    const DdsTexture t = decode(b);
                    size_t total = 0;
                    for (size_t l = 0; l < t.levels.size(); ++l) {
                        // The changed byte may have altered the size or format, so the expectation
                        // comes from the decoded texture and not from the base file.
                        EXPECT_EQ(t.levels[l].size(), ddsLevelBytes(t.format, std::max(1u, t.width >> l),
                                                                    std::max(1u, t.height >> l)));
                        total += t.levels[l].size();
                    }
                    EXPECT_LE(total, b.size()) << i;
                } catch (const std::runtime_error& e) {
                    // The texts differ with the damage, so all that is required is that one
                    // exists.
                    EXPECT_NE(std::string(e.what()), "") << i;
                }
            }
        }
    }
}

TEST(DdsWrite, EveryFormatReadsBackAsWritten)
{
    const DdsFormat formats[] = {DdsFormat::Dxt1, DdsFormat::Dxt3, DdsFormat::Dxt5, DdsFormat::A8R8G8B8,
                                 DdsFormat::X8R8G8B8, DdsFormat::R8G8B8, DdsFormat::R5G6B5, DdsFormat::A1R5G5B5,
                                 DdsFormat::X1R5G5B5, DdsFormat::A4R4G4B4, DdsFormat::L8, DdsFormat::A8,
                                 DdsFormat::A8L8};
    for (DdsFormat f : formats) {
        // 6 x 4 shrinks to 3 x 2 and 1 x 1, so three levels are its full chain and one is a
        // texture without smaller levels.
        for (size_t levels : {size_t{1}, size_t{3}}) {
            SCOPED_TRACE(std::string(ddsFormatName(f)) + " " + std::to_string(levels));
            DdsTexture t{f, 6, 4, {}};
            for (size_t l = 0; l < levels; ++l)
                t.levels.push_back(pattern(ddsLevelBytes(f, std::max(1u, 6u >> l), std::max(1u, 4u >> l)), uint8_t(l)));
            const std::string file = encodeDds(t);
            const DdsTexture back = decodeDds(file);
            EXPECT_EQ(back.format, f);
            EXPECT_EQ(back.width, 6u);
            EXPECT_EQ(back.height, 4u);
            EXPECT_EQ(back.levels, t.levels);
        }
    }
}

TEST(DdsWrite, LevelsThatDisagreeWithTheSizeAreRefused)
{
    // Refused in turn: no level at all, a DXT1 block of 7 bytes where 8 are needed, and a second
    // level below 1 x 1. These are caller mistakes, hence std::invalid_argument and not the
    // runtime_error of bad files.
    EXPECT_THROW(encodeDds({DdsFormat::Dxt1, 4, 4, {}}), std::invalid_argument);
    EXPECT_THROW(encodeDds({DdsFormat::Dxt1, 4, 4, {Bytes(7)}}), std::invalid_argument);
    EXPECT_THROW(encodeDds({DdsFormat::L8, 1, 1, {Bytes(1), Bytes(1)}}), std::invalid_argument);
}

TEST(DdsPicture, LevelsDecodeToBlueGreenRedAlpha)
{
    struct Case {
        DdsFormat format;
        Bytes pixel;   // level 0 of a 1 x 1 texture (DXT: one block)
        Bytes bgra;
        bool hasAlpha;
    };
    // 16-bit pixels are stored low byte first and each channel is stretched to 0..255. {0x21,
    // 0x43} is 0x4321: alpha 4, red 3, green 2, blue 1, each times 17. {0x04, 0x00} has blue 4 of
    // 31, which becomes 33. X1R5G5B5 ignores its set top bit and stays opaque. The two DXT1 blocks
    // differ in hasAlpha, so for that format the answer depends on the block contents.
    const std::vector<Case> cases = {
        {DdsFormat::A8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {DdsFormat::X8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 255}, false},
        {DdsFormat::R8G8B8, {1, 2, 3}, {1, 2, 3, 255}, false},
        {DdsFormat::R5G6B5, {0x1F, 0xF8}, {255, 0, 255, 255}, false},
        {DdsFormat::A1R5G5B5, {0x04, 0x00}, {33, 0, 0, 0}, true},
        {DdsFormat::X1R5G5B5, {0x00, 0xFC}, {0, 0, 255, 255}, false},
        {DdsFormat::A4R4G4B4, {0x21, 0x43}, {17, 34, 51, 68}, true},
        {DdsFormat::L8, {90}, {90, 90, 90, 255}, false},
        {DdsFormat::A8, {90}, {0, 0, 0, 90}, true},
        {DdsFormat::A8L8, {90, 7}, {90, 90, 90, 7}, true},
        // colour 0 white, colour 1 black, every index 0
        {DdsFormat::Dxt1, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, {255, 255, 255, 255}, false},
        // colour 0 not above colour 1: index 3 is transparent black
        {DdsFormat::Dxt1, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ddsFormatName(c.format));
        const Bitmap p = ddsLevelPicture({c.format, 1, 1, {c.pixel}}, 0);
        ASSERT_EQ(p.pixelFormat(), PixelFormat::Bits32);
        ASSERT_EQ(p.width(), 1);
        EXPECT_EQ(rowBytesOf(p, 4), c.bgra);
        EXPECT_EQ(p.hasAlpha(), c.hasAlpha);
    }
    // Level 0 is filled with 1 and level 1 with 9, so taking the wrong level shows in the pixels.
    // Level 1 of 4 x 2 is 2 x 1, two grey pixels.
    const DdsTexture chain{DdsFormat::L8, 4, 2, {Bytes(8, 1), Bytes(2, 9)}};
    const Bitmap level1 = ddsLevelPicture(chain, 1);
    EXPECT_EQ(level1.width(), 2);
    EXPECT_EQ(level1.height(), 1);
    EXPECT_EQ(rowBytesOf(level1, 8), (Bytes{9, 9, 9, 255, 9, 9, 9, 255}));
}
