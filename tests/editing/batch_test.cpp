// Batch work and PNG: a folder of pictures into the textures they match, in one write or not at
// all; a dictionary built from a folder; PNGs of other programs imported with the right pixels.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "editing/export.h"
#include "editing/import.h"
#include "tests/support/bmp_fixture.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/png_fixture.h"
#include "tests/support/strict_reader.h"

#include <filesystem>
#include <set>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

DictionarySpec mixed()
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "wall", 8, 4), pcTexture(PcFormat::Pal8, "grass", 4, 4, 1, 3),
                     pcTexture(PcFormat::R8888, "wall", 2, 2, 1, 5), pcTexture(PcFormat::R565, "sky", 4, 8)};
    // alpha that a round trip must carry
    for (size_t i = 3; i < spec.textures[0].levels[0].bytes.size(); i += 4) spec.textures[0].levels[0].bytes[i] = uint8_t(i * 3);
    return spec;
}

Document opened(const std::string& path)
{
    Document d;
    if (auto e = d.open(path)) std::rethrow_exception(e);
    return d;
}

}  // namespace

// Every texture exported as PNG comes back with colour and alpha: the file is byte for byte what
// it was for 8888 and PAL8, within its rounding for 565 (here exact: 565 widened and narrowed).
TEST(BatchImport, PngRoundTripGivesTheDictionaryBack)
{
    TempDir dir;
    const Bytes original = buildDictionary(mixed());
    writeFile(dir.file("t.txd"), original);
    Document d = opened(dir.file("t.txd"));
    const ExportAllReport exported = d.exportAll(dir.file("out"), PictureMode::Colour, PictureFile::Png);
    EXPECT_FALSE(exported.failed());
    EXPECT_EQ(exported.written.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/wall-2.png")));
    const BatchImportReport report = d.importFolder(dir.file("out"), {.mode = ImportMode::ColourAndAlpha});
    EXPECT_TRUE(report.written());
    EXPECT_EQ(report.matched.size(), 4u);
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
}

// What matched, what was skipped and why; one picture that fails keeps the whole batch out.
TEST(BatchImport, SummaryAndAllOrNothing)
{
    TempDir dir;
    const Bytes original = buildDictionary(mixed());
    writeFile(dir.file("t.txd"), original);
    std::filesystem::create_directory(dir.file("in"));
    Bitmap four(PixelFormat::Bits32, 4, 8);
    saveBmp(four, dir.file("in/sky.bmp"));
    saveBmp(four, dir.file("in/sky.png.bmp"));  // stem "sky.png": no such texture
    writeFile(dir.file("in/notes.txt"), Bytes(3, 'x'));
    saveBmp(four, dir.file("in/Sky.bmp"));  // case as written
    Document d = opened(dir.file("t.txd"));
    BatchImportReport report = d.importFolder(dir.file("in"), {});
    EXPECT_TRUE(report.written());
    ASSERT_EQ(report.matched.size(), 1u);
    EXPECT_EQ(report.matched[0].file, "sky.bmp");
    EXPECT_EQ(report.matched[0].row, 3u);
    std::vector<std::string> skipped;
    for (const auto& s : report.skipped) skipped.push_back(s.file + ": " + s.why);
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{"Sky.bmp: no texture of that name", "notes.txt: not a PNG, BMP, DDS or TGA picture",
                                                 "sky.png.bmp: no texture of that name"}));

    const Bytes before = readFile(dir.file("t.txd"));
    saveBmp(Bitmap(PixelFormat::Bits8, 4, 4), dir.file("in/wall.bmp"));  // an 8-bit picture for 8888: refused
    report = d.importFolder(dir.file("in"), {});
    EXPECT_FALSE(report.written());
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].why, "not a 32 bit image, please convert it to 32 bit!");
    EXPECT_EQ(readFile(dir.file("t.txd")), before);

    std::filesystem::remove(dir.file("in/wall.bmp"));
    int asked = 0;
    report = d.importFolder(dir.file("in"), {}, [&](size_t, size_t) { return ++asked < 2; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(readFile(dir.file("t.txd")), before);
}

// A dictionary from a folder: byte order of the names, palette pictures as PAL8, every other as
// 8888 with its alpha, names from the files (Latin-1 back from UTF-8); a picture whose name is longer
// than a name holds is skipped with the reason.
TEST(BuildDictionary, FromAFolderOfPictures)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("in"));
    Bitmap eight(PixelFormat::Bits8, 2, 2);
    eight.palette()[1] = {10, 20, 30, 0};
    eight.scanLine(0)[0] = 1;
    saveBmp(eight, dir.file("in/b_pal.bmp"));
    Bitmap rgba(PixelFormat::Bits32, 3, 1);
    rgba.scanLine(0)[3] = 128;
    writeFile(dir.file("in/a_rgba.png"), [&] {
        const std::string png = encodePicture(rgba, PictureFile::Png, false);
        return Bytes(png.begin(), png.end());
    }());
    saveBmp(rgba, dir.file("in/caf\xc3\xa9.bmp"));
    saveBmp(rgba, dir.file("in/" + std::string(31, 'n') + ".bmp"));
    saveBmp(rgba, dir.file("in/" + std::string(32, 'n') + ".bmp"));
    const BuildReport report = Document::buildDictionary(dir.file("built"), dir.file("in"));
    EXPECT_EQ(report.path, dir.file("built.txd"));
    EXPECT_EQ(report.textures, 4u);
    EXPECT_EQ(report.skipped, std::vector<std::string>{std::string(32, 'n') + ".bmp: names hold at most 31 bytes"});
    const StrictDictionary strict = readStrict(readFile(report.path));
    ASSERT_EQ(strict.textures.size(), 4u);
    EXPECT_EQ(strict.textures[0].name, "a_rgba");
    EXPECT_EQ(strict.textures[0].format, PcFormat::R8888);
    EXPECT_EQ(strict.textures[0].levels[0][3], 128);  // the alpha came along
    EXPECT_EQ(strict.textures[1].name, "b_pal");
    EXPECT_EQ(strict.textures[1].format, PcFormat::Pal8);
    EXPECT_EQ(strict.textures[2].name, "caf\xe9");
    EXPECT_EQ(strict.textures[3].name, std::string(31, 'n'));
}

// Pictures a build takes as an import takes them: a run-length encoded BMP as the picture its runs
// draw, and the ones an import refuses refused the same way, with nothing written.
TEST(BuildDictionary, PicturesAreReadOrRefusedAsAnImportDoes)
{
    TempDir dir;
    const std::vector<std::array<uint8_t, 4>> palette = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    const auto built = [&](const Bytes& picture) {
        std::filesystem::remove_all(dir.file("in"));
        std::filesystem::create_directory(dir.file("in"));
        writeFile(dir.file("in/p.bmp"), picture);
        return readFile(Document::buildDictionary(dir.file("built"), dir.file("in")).path);
    };
    const Bytes fromRuns = built(buildBmp({.width = 3, .height = 1, .bpp = 8, .compression = 1, .palette = palette,
                                           .encoded = {1, 1, 2, 0, 0, 1}}));
    const Bytes fromRows = built(buildBmp({.width = 3, .height = 1, .bpp = 8, .palette = palette, .rows = {{1, 0, 0}}}));
    EXPECT_EQ(fromRuns, fromRows);

    std::filesystem::remove(dir.file("built.txd"));
    const struct {
        const char* what;
        Bytes picture;
        std::string message;
    } refused[] = {
        {"JPEG inside a BMP", buildBmp({.width = 5, .height = 5, .bpp = 0, .compression = 4}), kImportNeeds32Refusal},
        {"wider than a texture", buildBmp({.width = 4097, .height = 1, .bpp = 32}), kImportTooBigRefusal},
        {"no pixels", buildBmp({.width = 0, .height = 0, .bpp = 32}), "the picture is 0 x 0: it has no pixels"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            built(c.picture);
            ADD_FAILURE() << "built";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("built.txd")));
    }
}

// PNGs that other programs write: palette with tRNS, grey, grey + alpha, 16 bits per channel,
// interlaced, each into a texture that takes it, with the right pixels.
TEST(PngImport, PicturesOfOtherProgramsGoIn)
{
    PngSpec palette{.width = 2, .height = 1, .colorType = 3, .depth = 4, .samples = {0, 1},
                    .palette = {200, 10, 20, 30, 40, 250}, .trns = {77}};
    PngSpec grey16{.width = 2, .height = 2, .colorType = 0, .depth = 16, .interlaced = true,
                   .samples = {0, 65535, 32896, 257}};
    PngSpec greyAlpha{.width = 1, .height = 2, .colorType = 4, .depth = 8, .samples = {90, 10, 180, 255}};
    const struct {
        const char* what;
        PngSpec png;
        TextureSpec texture;
        ImportMode mode;
        std::vector<uint32_t> rgba;  // expected, as 0xRRGGBBAA, top row first
    } cases[] = {
        {"palette with tRNS into PAL8", palette, pcTexture(PcFormat::Pal8, "t", 2, 1), ImportMode::ColourAndAlpha,
         {0xC80A144D, 0x1E28FAFF}},
        {"interlaced grey of 16 bits into LUM8", grey16, pcTexture(PcFormat::Lum8, "t", 2, 2), ImportMode::Colour,
         {0x000000FF, 0xFFFFFFFF, 0x808080FF, 0x010101FF}},
        {"grey and alpha into 8888", greyAlpha, pcTexture(PcFormat::R8888, "t", 1, 2), ImportMode::ColourAndAlpha,
         {0x5A5A5A0A, 0xB4B4B4FF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        DictionarySpec spec;
        spec.textures = {c.texture};
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        writeFile(dir.file("in.png"), buildPng(c.png));
        Document d = opened(dir.file("t.txd"));
        d.importPicture(0, dir.file("in.png"), {.mode = c.mode});
        Bitmap colour, alpha;
        ASSERT_TRUE(d.picture(0, PictureMode::Colour, colour));
        ASSERT_TRUE(d.picture(0, PictureMode::Alpha, alpha));
        std::vector<uint32_t> got;
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x) {
                const Rgb k = colour.colorAt(x, y);
                got.push_back(uint32_t{k.red} << 24 | uint32_t{k.green} << 16 | uint32_t{k.blue} << 8 | alpha.colorAt(x, y).red);
            }
        EXPECT_EQ(got, c.rgba);
    }
}

// A damaged PNG gets the codec's clear error and changes nothing.
TEST(PngImport, ADamagedPngChangesNothing)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "t", 2, 2)};
    const Bytes original = buildDictionary(spec);
    writeFile(dir.file("t.txd"), original);
    Bytes png = buildPng({.width = 2, .height = 2, .colorType = 6, .samples = std::vector<uint16_t>(16, 9)});
    png[png.size() - 20] ^= 0xFF;
    writeFile(dir.file("in.png"), png);
    Document d = opened(dir.file("t.txd"));
    try {
        d.importPicture(0, dir.file("in.png"), {});
        ADD_FAILURE() << "imported";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "PNG image is not valid");
    }
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
}

namespace {

// Rows of one name take -2, -3 ... in row order, also past a stem another row holds as its name,
// and each stem once: 16,000 textures of one name end at -16000.
TEST(ExportStems, SharedNamesAreNumberedOnInRowOrder)
{
    const auto rowNamed = [](const std::string& name) {
        TextureRecord row;
        row.header.texture_name = nameField(name);
        return row;
    };
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> stems;
    } cases[] = {
        {{"a", "a", "a-2", "a", "b"}, {"a", "a-2", "a-2-2", "a-3", "b"}},
        {{"a", "a-2", "a", "a"}, {"a", "a-2", "a-3", "a-4"}},
        {{"x/y", "x_y"}, {"x_y", "x_y-2"}},
    };
    for (const auto& c : cases) {
        std::vector<TextureRecord> rows;
        for (const std::string& n : c.names) rows.push_back(rowNamed(n));
        const auto stems = exportStems(rows, std::vector<bool>(rows.size(), true));
        std::vector<std::string> got;
        for (const auto& s : stems) got.push_back(s.value_or("-"));
        EXPECT_EQ(got, c.stems);
    }
    std::vector<TextureRecord> many(16000, rowNamed("same"));
    const auto stems = exportStems(many, std::vector<bool>(many.size(), true));
    EXPECT_EQ(stems.front(), "same");
    EXPECT_EQ(stems[1], "same-2");
    EXPECT_EQ(stems.back(), "same-16000");
    EXPECT_EQ(std::set<std::optional<std::string>>(stems.begin(), stems.end()).size(), stems.size());
}

}  // namespace
