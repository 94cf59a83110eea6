/*
 * Runs txdtool's export and export-all on dictionaries built for each test and reads the written
 * files back. The single export is compared with what displayTexture makes of the same row, so the
 * picture on disk and the one on screen have to agree. The export-all tests look at the folder
 * instead: which file names come out of the texture names, what becomes of a link already in the
 * way, and how much of a damaged dictionary is still exported. Each test works in a TempDir of its
 * own, and its listing shows whether anything else was written.
 */
#include "codecs/bmp.h"
#include "codecs/display.h"
#include "dictionary/opening.h"
#include "tests/tools/txdtool_runner.h"
#include "tests/support/txd_builder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Copies the whole pixel buffer, including whatever pads the rows, so it suits pictures whose
// every byte should match.
Bytes allBytes(const Bitmap& b)
{
    return Bytes(b.bits(), b.bits() + b.byteCount());
}

}  // namespace

TEST(TxdtoolExport, SavesThePictureTheWindowShows)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "p8", .depth = 8, .width = 3, .height = 2},
                     {.name = "p32", .depth = 32, .width = 2, .height = 3},
                     {.name = "p16", .depth = 16, .width = 2, .height = 2}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const OpenResult opened = indexDictionary(dir.file("t.txd"), [](int64_t) { return false; });
    struct Case { int row; bool alpha; PixelFormat format; };
    // The format follows the depth: 8 bit rows stay 8 bit, for the alpha view too, while 16 bit
    // ones are saved with 32.
    const Case cases[] = {{1, false, PixelFormat::Bits8}, {1, true, PixelFormat::Bits8}, {2, false, PixelFormat::Bits32},
                          {2, true, PixelFormat::Bits32}, {3, false, PixelFormat::Bits32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.alpha ? " alpha" : " colour"));
        // A .gif name isn't refused: the extension gives way to .bmp, so out.bmp appears and
        // out.gif doesn't. Each pass writes over the file of the one before.
        std::vector<std::string> args{"export", dir.file("t.txd"), std::to_string(c.row), dir.file("out.gif")};
        if (c.alpha) args.push_back("--alpha");
        const ProcessResult r = txdtool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.gif")));
        const Bitmap saved = loadBmp(dir.file("out.bmp"));
        Bitmap shown;
        // The reference picture, drawn with the same alpha choice as the export. Rows count from 1
        // on the command line and from 0 in opened.rows.
        displayTexture(dir.file("t.txd"), opened.rows[c.row - 1], c.alpha, shown);
        EXPECT_EQ(saved.pixelFormat(), c.format);
        EXPECT_EQ(saved.width(), shown.width());
        EXPECT_EQ(saved.height(), shown.height());
        if (c.format == PixelFormat::Bits8) {
            for (int i = 0; i < 256; ++i) {  // a BMP keeps the colours, not the flags that carry the alpha
                const PaletteEntry& a = saved.palette()[i];
                const PaletteEntry& b = shown.palette()[i];
                EXPECT_EQ((Rgb{a.red, a.green, a.blue}), (Rgb{b.red, b.green, b.blue})) << i;
            }
            // The picture is 3 pixels wide, one byte each, and BMP rows are padded to 4 bytes.
            // Only the 3 real bytes of each row are compared.
            for (int y = 0; y < saved.height(); ++y)
                EXPECT_EQ(Bytes(saved.scanLine(y), saved.scanLine(y) + 3), Bytes(shown.scanLine(y), shown.scanLine(y) + 3));
        } else if (c.row == 2 && !c.alpha) {
            EXPECT_EQ(allBytes(saved), allBytes(shown));  // the fourth byte, the alpha, kept
        } else {
            // For the alpha view and the 16 bit texture only the colours are compared, not the
            // fourth byte.
            for (int y = 0; y < saved.height(); ++y)
                for (int x = 0; x < saved.width(); ++x) EXPECT_EQ(saved.colorAt(x, y), shown.colorAt(x, y));
        }
    }
    const Bytes raster32 = patternRaster(32, 2, 3, 1);
    // out.bmp is still the file of the last case, the 16 bit row.
    EXPECT_EQ(loadBmp(dir.file("out.bmp")).pixelFormat(), PixelFormat::Bits32);
    ASSERT_EQ(txdtool({"export", dir.file("t.txd"), "2", dir.file("plain")}).exitCode, 0);
    // The raster begins with 4 bytes that aren't pixels, so the first pixel is bytes 4 to 7 and
    // its alpha is byte 7. The file saved under a name without an extension, which gains .bmp, has
    // to hold that same alpha.
    EXPECT_EQ(loadBmp(dir.file("plain.bmp")).scanLine(0)[3], raster32[4 + 3]);
}

TEST(TxdtoolExport, RowWithoutAPictureAndBadArguments)
{
    TempDir dir;
    DictionarySpec spec;
    // A depth of 24 is one the tool has no picture for, though the row itself exists and can be
    // named.
    spec.textures = {{.name = "odd", .depth = 24, .width = 1, .height = 1}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    ProcessResult r = txdtool({"export", dir.file("t.txd"), "1", dir.file("out")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "nothing to export\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.txd"}));
    // The dictionary has one row, so row 2 is a wrong argument, exit 2. Row 1 without a picture
    // was a failure of the work itself, exit 1.
    EXPECT_EQ(txdtool({"export", dir.file("t.txd"), "2", dir.file("out")}).exitCode, 2);
    EXPECT_EQ(txdtool({"export", dir.file("t.txd"), "1", dir.file("out"), "--bogus"}).exitCode, 2);
    r = txdtool({"export", dir.file("none.txd"), "1", dir.file("out")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "File not found\n");
}

TEST(TxdtoolExportAll, NamesFromTheFileStayInsideTheFolder)
{
    TempDir dir;
    DictionarySpec spec;
    struct Case { std::string name; std::string alphaName; uint8_t depth; std::string file; };
    // The order matters, since a taken name gets a number in row order. Row 8, ".", turns into "_"
    // like row 7 before it and so becomes "_-2"; row 12, "road-2", meets the file of row 2 and
    // becomes "road-2-2". An empty name falls back on the alpha name, then on "texture". Slashes,
    // backslashes and control bytes each become "_", and byte 0xe9 is written as UTF-8.
    const std::vector<Case> cases = {
        {"road", "", 8, "road.bmp"},
        {"road", "x", 32, "road-2.bmp"},
        {"road", "", 16, "road-3.bmp"},
        {"", "mask", 32, "mask.bmp"},
        {"", "", 32, "texture.bmp"},
        {"../up", "", 32, ".._up.bmp"},
        {"..", "", 32, "_.bmp"},
        {".", "", 32, "_-2.bmp"},
        {"a\\b\x01\x7f", "", 32, "a_b__.bmp"},
        {"caf\xe9", "", 8, "caf\xc3\xa9.bmp"},
        {"odd", "", 24, ""},
        {"road-2", "", 32, "road-2-2.bmp"},
    };
    for (const Case& c : cases)
        spec.textures.push_back({.name = c.name, .alphaName = c.alphaName, .depth = c.depth, .width = 2, .height = 2});
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    // Neither out nor nested exists yet, so the command has to create both.
    const std::string out = dir.file("out/nested");
    const ProcessResult r = txdtool({"export-all", dir.file("t.txd"), out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A row without a picture is reported and passed over; the rows after it are still exported
    // and the exit code stays 0.
    EXPECT_EQ(r.err, "row 11 (odd): nothing to export\n");
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (!c.file.empty()) expected.push_back(c.file);
    // A directory is listed in no set order, so both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(out)) written.push_back(e.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out", "t.txd"}));
    // Rows 1 and 3 share a name but not a depth, so the formats show that each number went to the
    // right texture: the 8 bit one kept the plain name, the 16 bit one got -3.
    EXPECT_EQ(loadBmp(out + "/road.bmp").pixelFormat(), PixelFormat::Bits8);
    EXPECT_EQ(loadBmp(out + "/road-3.bmp").pixelFormat(), PixelFormat::Bits32);
}

TEST(TxdtoolExportAll, ReplacesALinkInsteadOfWritingThroughIt)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "road", .depth = 32, .width = 1, .height = 1}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    std::filesystem::create_directory(dir.file("out"));
    writeFile(dir.file("precious"), {1, 2, 3});
    // The link sits exactly where the texture road will be saved. Writing through it would
    // overwrite precious.
    std::filesystem::create_symlink(dir.file("precious"), dir.file("out/road.bmp"));
    const ProcessResult r = txdtool({"export-all", dir.file("t.txd"), dir.file("out"), "--alpha"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("precious")), (Bytes{1, 2, 3}));
    // The link itself is gone and a regular file has its name; the load below shows it holds the
    // 1x1 picture.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("out/road.bmp")));
    EXPECT_EQ(loadBmp(dir.file("out/road.bmp")).width(), 1);
}

TEST(TxdtoolExportAll, ADamagedFileExportsWhatReadsAndSaysWhy)
{
    TempDir dir;
    DictionarySpec spec;
    // A 64x64 picture at 32 bits needs 16384 bytes of pixels, but cut has 100 bytes in all, and
    // without the closing bytes nothing follows them.
    spec.textures = {{.name = "good", .depth = 32, .width = 2, .height = 2},
                     {.name = "cut", .depth = 32, .width = 64, .height = 64, .raster = Bytes(100, 7)}};
    spec.closingBytes = false;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const ProcessResult r = txdtool({"export-all", dir.file("t.txd"), dir.file("out")});
    // the cut texture is where the damage begins: what reads before it is exported
    EXPECT_EQ(r.exitCode, 0);
    // 384 is the file's length: good's data starts at 140 and takes 4 + 16 bytes, to 160; 124
    // bytes of headers lead to 284, and the 100 bytes of cut end at 384.
    EXPECT_EQ(r.err, "this dictionary is damaged: it ends at byte 384 inside texture 2\n");
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("out"))) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, (std::vector<std::string>{"good.bmp"}));
}
