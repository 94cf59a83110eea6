// txdtool's DDS and TGA files: export by the name's extension, export-all --dds, --tga and
// --level0, and DDS files imported with their levels as they are.
#include "codecs/dds.h"
#include "codecs/picture_file.h"
#include "codecs/tga.h"
#include "editing/refusal.h"
#include "tests/support/pc_format.h"
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The view doesn't own the bytes, so b has to outlive it. A temporary passed here lives to the end
// of the full expression, which covers a decode call written around it.
std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

DdsTexture readDds(const std::string& path) { return decodeDds(view(readFile(path))); }

// Copies a decoded level into Bytes, the type the spec's levels are held in, so that the two
// compare directly.
Bytes levelBytes(const std::vector<uint8_t>& level) { return Bytes(level.begin(), level.end()); }

// DXT1 with its chain, 8888 with a short chain, PAL8 (no DDS of its own) and 888.
DictionarySpec mixedSpec()
{
    DictionarySpec spec;
    // The order sets the row numbers the tests use: blocks is 1, argb 2, pal 3 and xrgb 4. The
    // fifth argument is the level count: 8x8 goes down through 8, 4, 2, 1, hence 4, while argb
    // stops at 2 where a full 4x4 chain has 3.
    spec.textures = {pcTexture(PcFormat::Dxt1, "blocks", 8, 8, 4, 3), pcTexture(PcFormat::R8888, "argb", 4, 4, 2, 5),
                     pcTexture(PcFormat::Pal8, "pal", 2, 2, 1, 7), pcTexture(PcFormat::R888, "xrgb", 2, 2, 1, 9)};
    return spec;
}

}  // namespace

TEST(TxdtoolDds, ExportWritesTheStoredLevelsAndImportTakesThemBack)
{
    TempDir dir;
    const DictionarySpec spec = mixedSpec();
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const Bytes original = readFile(dir.file("t.txd"));
    struct Case {
        int row;
        DdsFormat format;
        size_t levels;
    };
    // Row 3, the palette texture, is left out because its export isn't its stored bytes; it is
    // checked after the loop. Rows count from 1, so row 4 is spec.textures[3].
    for (const Case& c : {Case{1, DdsFormat::Dxt1, 4}, Case{2, DdsFormat::A8R8G8B8, 2}, Case{4, DdsFormat::X8R8G8B8, 1}}) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        const TextureSpec& t = spec.textures[static_cast<size_t>(c.row - 1)];
        // The upper-case extension has to pick DDS just as the lower-case one further down does.
        ProcessResult r = txdtool({"export", dir.file("t.txd"), std::to_string(c.row), dir.file("x.DDS")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        DdsTexture dds = readDds(dir.file("x.DDS"));
        EXPECT_EQ(dds.format, c.format);
        ASSERT_EQ(dds.levels.size(), c.levels);
        for (size_t i = 0; i < c.levels; ++i) EXPECT_EQ(levelBytes(dds.levels[i]), t.levels[i].bytes) << "level " << i;

        r = txdtool({"import", dir.file("t.txd"), std::to_string(c.row), dir.file("x.DDS"), "--with-alpha"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The import gives back the same file byte for byte, not merely the same picture. The
        // later passes export from this file too, so they rely on it.
        EXPECT_EQ(readFile(dir.file("t.txd")), original);

        r = txdtool({"export", dir.file("t.txd"), std::to_string(c.row), dir.file("top.dds"), "--level0"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dds = readDds(dir.file("top.dds"));
        // One level is left even for blocks and argb, which hold 4 and 2. The ASSERT keeps
        // levels[0] from being read out of an empty list.
        ASSERT_EQ(dds.levels.size(), 1u);
        EXPECT_EQ(levelBytes(dds.levels[0]), t.levels[0].bytes);
    }
    // PAL8 has no DDS format of its own: its colours and alpha as A8R8G8B8.
    ASSERT_EQ(txdtool({"export", dir.file("t.txd"), "3", dir.file("pal.dds")}).exitCode, 0);
    const DdsTexture pal = readDds(dir.file("pal.dds"));
    EXPECT_EQ(pal.format, DdsFormat::A8R8G8B8);
    const Bytes& palette = spec.textures[2].palette;
    const Bytes& indices = spec.textures[2].levels[0].bytes;
    Bytes want;
    for (uint8_t index : indices) {
        // A palette entry is 4 bytes in the order red, green, blue, alpha, while an A8R8G8B8 pixel
        // lies in memory as blue, green, red, alpha. Index 3 starts at byte 12 and so gives bytes
        // 14, 13, 12, 15.
        const uint8_t* rgba = palette.data() + 4 * index;
        want.insert(want.end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
    }
    EXPECT_EQ(levelBytes(pal.levels.at(0)), want);
}

TEST(TxdtoolDds, TheAlphaViewHasNoDdsAndNothingIsWritten)
{
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(mixedSpec()));
    ProcessResult r = txdtool({"export", dir.file("t.txd"), "1", dir.file("a.dds"), "--alpha"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string(kDdsAlphaRefusal) + "\n");
    r = txdtool({"export-all", dir.file("t.txd"), dir.file("out"), "--dds", "--alpha"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string(kDdsAlphaRefusal) + "\n");
    // Both refusals come before any output is made: neither a.dds nor the folder out is there.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
    r = txdtool({"export-all", dir.file("t.txd"), dir.file("out"), "--dds", "--tga"});
    // Asking for two formats at once is a usage error, exit 2, unlike the alpha refusal's exit 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
}

TEST(TxdtoolExportAll, DdsAndTgaFilesOfEveryRow)
{
    TempDir dir;
    const DictionarySpec spec = mixedSpec();
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    ProcessResult r = txdtool({"export-all", dir.file("t.txd"), dir.file("dds"), "--dds"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readDds(dir.file("dds/blocks.dds")).levels.size(), 4u);
    EXPECT_EQ(readDds(dir.file("dds/argb.dds")).levels.size(), 2u);
    r = txdtool({"export-all", dir.file("t.txd"), dir.file("top"), "--dds", "--level0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // pal and xrgb have a single level anyway; blocks and argb show that --level0 cuts the chain.
    for (const char* name : {"blocks", "argb", "pal", "xrgb"})
        EXPECT_EQ(readDds(dir.file(std::string("top/") + name + ".dds")).levels.size(), 1u) << name;

    r = txdtool({"export-all", dir.file("t.txd"), dir.file("tga"), "--tga"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(txdtool({"export-all", dir.file("t.txd"), dir.file("png"), "--png"}).exitCode, 0);
    for (const char* name : {"blocks", "argb", "pal", "xrgb"}) {
        SCOPED_TRACE(name);
        // The TGA holds the PNG export's pixels.
        const Bitmap tga = decodeTga(view(readFile(dir.file(std::string("tga/") + name + ".tga"))));
        const Bitmap png = decodePicture(view(readFile(dir.file(std::string("png/") + name + ".png"))));
        // The loop below reads both pictures with the TGA's bounds, so a difference in size has to
        // end the test here.
        ASSERT_EQ(tga.width(), png.width());
        ASSERT_EQ(tga.height(), png.height());
        for (int y = 0; y < tga.height(); ++y)
            for (int x = 0; x < tga.width(); ++x) {
                EXPECT_EQ(tga.colorAt(x, y), png.colorAt(x, y)) << x << "," << y;
                const uint8_t tgaAlpha = tga.scanLine(y)[4 * x + 3];
                // The alpha sits in different places. A 32 bit pixel has it in its fourth byte, at
                // 4 * x + 3; an 8 bit PNG has it in the flags of the palette entry that the
                // pixel's index names.
                const uint8_t pngAlpha = png.pixelFormat() == PixelFormat::Bits8
                                             ? png.palette()[png.scanLine(y)[x]].flags
                                             : png.scanLine(y)[4 * x + 3];
                EXPECT_EQ(tgaAlpha, pngAlpha) << x << "," << y;
            }
    }
}
