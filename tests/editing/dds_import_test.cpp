// DDS and TGA files into a dictionary: a DDS of the texture's own format in colour and alpha goes in
// with its blocks or pixels and its levels as they are; every other import decodes it once, as a
// PNG of its level 0 would go in; damaged files change nothing; import-all and build take both.
#include "codecs/dds.h"
#include "codecs/png.h"
#include "codecs/tga.h"
#include "editing/document.h"
#include "editing/import.h"
#include "editing/refusal.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/dds_fixture.h"
#include "tests/support/pc_format.h"
#include "tests/support/strict_reader.h"

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed * 31 + i * 13 + (i >> 3));
    return b;
}

std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A dictionary of a DXT1 texture of 8 x 8 with its chain, an 8888 one of 4 x 4 and a DXT5 one.
DictionarySpec dxtAndRgba()
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::Dxt1, "dxt1", 8, 8, 4, 2), pcTexture(PcFormat::R8888, "rgba", 4, 4, 3, 4),
                     pcTexture(PcFormat::Dxt5, "dxt5", 4, 4, 1, 6)};
    return spec;
}

// A DDS of DXT blocks or A8R8G8B8 pixels from the fixture writer, with `levels` levels of a pattern.
Bytes ddsOf(const std::string& fourCc, uint32_t width, uint32_t height, uint32_t levels, uint8_t seed,
            std::vector<Bytes>* levelBytes = nullptr)
{
    Bytes data;
    for (uint32_t i = 0; i < levels; ++i) {
        const uint32_t w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        const size_t n = fourCc.empty() ? 4 * w * h : ((w + 3) / 4) * ((h + 3) / 4) * (fourCc == "DXT1" ? 8 : 16);
        const Bytes level = pattern(n, static_cast<uint8_t>(seed + i));
        if (levelBytes) levelBytes->push_back(level);
        data.insert(data.end(), level.begin(), level.end());
    }
    return buildDds({.width = width, .height = height, .mipCount = levels, .fourCc = fourCc, .data = data});
}

}  // namespace

TEST(DdsImport, TheTexturesOwnFormatGoesInAsItIs)
{
    struct Case {
        const char* what;
        size_t row;
        std::string fourCc;
        uint32_t width, height, levels;
    };
    const Case cases[] = {
        {"DXT1, the whole chain", 0, "DXT1", 8, 8, 4},
        {"DXT1, a short chain stays short", 0, "DXT1", 8, 8, 2},
        {"DXT1 of another size", 0, "DXT1", 16, 4, 5},
        {"DXT1, level 0 alone", 0, "DXT1", 8, 8, 1},
        {"8888 with its alpha bytes", 1, "", 4, 4, 3},
        {"DXT5 gains a chain", 2, "DXT5", 4, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const DictionarySpec spec = dxtAndRgba();
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        std::vector<Bytes> levels;
        writeFile(dir.file("in.dds"), ddsOf(c.fourCc, c.width, c.height, c.levels, 9, &levels));
        Document d;
        ASSERT_FALSE(d.open(dir.file("t.txd")));
        d.importPicture(c.row, dir.file("in.dds"), {.mode = ImportMode::ColourAndAlpha});
        const StrictDictionary strict = readStrict(readFile(dir.file("t.txd")));
        const StrictTexture& t = strict.textures.at(c.row);
        EXPECT_EQ(t.levels, levels);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
        EXPECT_EQ(t.format, c.fourCc.empty() ? PcFormat::R8888 : c.fourCc == "DXT1" ? PcFormat::Dxt1 : PcFormat::Dxt5);
        EXPECT_EQ(d.row(c.row).header.mip_count, c.levels);
        EXPECT_EQ((t.rasterFormat & 0x8000) != 0, c.levels > 1) << "the mip flag follows the chain";
        for (size_t other = 0; other < spec.textures.size(); ++other) {
            if (other == c.row) continue;
            EXPECT_EQ(strict.textures[other].levels.size(), std::max<size_t>(1, spec.textures[other].mipCount));
        }
    }
}

// Colour-only and alpha-only imports, flipped ones and imports into another format decode the DDS
// and go in as a PNG of its level 0 does.
TEST(DdsImport, OtherImportsGoInAsThePngOfItsLevelZero)
{
    struct Case {
        const char* what;
        size_t row;
        std::string fourCc;
        ImportOptions options;
    };
    const Case cases[] = {
        {"colour only, same format", 0, "DXT1", {.mode = ImportMode::Colour}},
        {"alpha only, same format", 2, "DXT5", {.mode = ImportMode::Alpha}},
        {"flipped, same format", 0, "DXT1", {.mode = ImportMode::ColourAndAlpha, .flip = true}},
        {"DXT5 into 8888", 1, "DXT5", {.mode = ImportMode::ColourAndAlpha}},
        {"A8R8G8B8 into DXT1", 0, "", {.mode = ImportMode::ColourAndAlpha}},
        {"DXT1 into DXT5", 2, "DXT1", {.mode = ImportMode::ColourAndAlpha}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const DictionarySpec spec = dxtAndRgba();
        const uint32_t side = spec.textures[c.row].width;
        const Bytes dds = ddsOf(c.fourCc, side, side, 1, 3);
        writeFile(dir.file("in.dds"), dds);
        const Bitmap top = ddsLevelPicture(decodeDds(view(dds)), 0);
        writeFile(dir.file("in.png"), bytesOf(encodePng(top, {.alpha = true})));
        Bytes results[2];
        for (int i = 0; i < 2; ++i) {
            writeFile(dir.file("t.txd"), buildDictionary(spec));
            Document d;
            ASSERT_FALSE(d.open(dir.file("t.txd")));
            d.importPicture(c.row, dir.file(i == 0 ? "in.dds" : "in.png"), c.options);
            results[i] = readFile(dir.file("t.txd"));
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_NE(results[0], buildDictionary(spec));
    }
}

TEST(DdsImport, DamagedOrForeignFilesChangeNothing)
{
    Bytes ati2 = ddsOf("ATI2", 4, 4, 1, 1);
    Bytes cut = ddsOf("DXT1", 8, 8, 4, 1);
    cut.resize(cut.size() - 1);
    struct Case {
        const char* what;
        Bytes file;
        std::string message;
        std::string name = "in.dds";
    };
    const Case cases[] = {
        {"a TGA run past the picture's end",
         buildTga({.type = 10, .width = 2, .height = 1, .bits = 24, .descriptor = 0, .data = {0x82, 1, 2, 3}}),
         kInvalidTgaText, "in.tga"},
        {"a TGA colour map past the file's end",
         buildTga({.type = 1, .width = 1, .height = 1, .bits = 8, .descriptor = 0, .mapType = 1, .mapLength = 200,
                   .mapBits = 24, .map = pattern(30, 1), .data = {0}}),
         kInvalidTgaText, "in.tga"},
        {"a cube map", buildDds({.fourCc = "DXT1", .caps2 = dds::CubeMap, .data = pattern(48, 1)}), "this DDS holds a cube map"},
        {"a DX10 header", buildDds({.fourCc = "DX10", .data = pattern(200, 1)}), "this DDS holds a DX10 header"},
        {"ATI2 blocks", ati2, "this DDS holds the format ATI2"},
        {"255 mip levels", buildDds({.width = 64, .height = 64, .mipCount = 255, .fourCc = "DXT1", .data = pattern(4096, 1)}),
         "the DDS claims 255 mip levels: a picture of 64 x 64 has at most 7"},
        {"levels past the end", cut, "the DDS is cut short: its 4 levels need 56 bytes, it holds 55"},
        {"a DXT side the texture cannot take", ddsOf("DXT1", 6, 4, 1, 1), kImportDxtSizeRefusal},
    };
    for (const Case& c : cases) {
        for (const ImportMode mode : {ImportMode::ColourAndAlpha, ImportMode::Colour}) {
            SCOPED_TRACE(std::string(c.what) + (mode == ImportMode::Colour ? ", colour" : ", colour and alpha"));
            TempDir dir;
            writeFile(dir.file("t.txd"), buildDictionary(dxtAndRgba()));
            const Bytes before = readFile(dir.file("t.txd"));
            writeFile(dir.file(c.name), c.file);
            Document d;
            ASSERT_FALSE(d.open(dir.file("t.txd")));
            try {
                d.importPicture(0, dir.file(c.name), {.mode = mode});
                ADD_FAILURE() << "imported";
            } catch (const std::exception& e) {
                EXPECT_EQ(e.what(), c.message);
            }
            EXPECT_EQ(readFile(dir.file("t.txd")), before);
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{c.name, "t.txd"}));
        }
        // A build refuses the file as an import does, with nothing written; a DXT texture of a side
        // no DXT texture takes is built from its decoded pixels instead.
        SCOPED_TRACE(std::string(c.what) + ", build");
        TempDir dir;
        std::filesystem::create_directory(dir.file("in"));
        writeFile(dir.file("in/" + c.name), c.file);
        if (c.message == kImportDxtSizeRefusal) {
            const BuildReport built = Document::buildDictionary(dir.file("built"), dir.file("in"));
            const StrictDictionary strict = readStrict(readFile(built.path));
            ASSERT_EQ(strict.textures.size(), 1u);
            EXPECT_EQ(strict.textures[0].width, 6);
            EXPECT_NE(strict.textures[0].format, PcFormat::Dxt1);
            continue;
        }
        try {
            Document::buildDictionary(dir.file("built"), dir.file("in"));
            ADD_FAILURE() << "built";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in"});
    }
}

// A build keeps a DDS's format and levels where a PC format stores them, and decodes a TGA or a DDS
// of another format as a PNG of its level 0; import-all matches DDS and TGA files by their stems.
TEST(DdsImport, BuildAndImportAllTakeDdsAndTga)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("in"));
    std::vector<Bytes> blocks;
    writeFile(dir.file("in/a_blocks.dds"), ddsOf("DXT5", 8, 4, 3, 5, &blocks));
    // An opaque R8G8B8 DDS, which no PC format stores as it is.
    const Bytes rgb = pattern(3 * 2 * 2, 8);
    writeFile(dir.file("in/b_rgb.dds"), buildDds({.width = 2, .height = 2, .pfFlags = dds::Rgb, .bits = 24,
                                                  .masks = {0xFF0000, 0xFF00, 0xFF, 0}, .data = rgb}));
    Bitmap picture(PixelFormat::Bits32, 2, 1);
    const uint8_t pixels[] = {1, 2, 3, 40, 5, 6, 7, 80};
    std::copy(std::begin(pixels), std::end(pixels), picture.bits());
    writeFile(dir.file("in/c_tga.tga"), bytesOf(encodeTga(picture)));

    const BuildReport report = Document::buildDictionary(dir.file("built"), dir.file("in"));
    ASSERT_EQ(report.textures, 3u);
    const StrictDictionary strict = readStrict(readFile(report.path));
    ASSERT_EQ(strict.textures.size(), 3u);
    EXPECT_EQ(strict.textures[0].format, PcFormat::Dxt5);
    EXPECT_EQ(strict.textures[0].levels, blocks);
    EXPECT_EQ(strict.textures[1].format, PcFormat::R888);  // opaque, as an opaque PNG builds
    EXPECT_EQ(strict.textures[1].levels.at(0), (Bytes{rgb[0], rgb[1], rgb[2], 255, rgb[3], rgb[4], rgb[5], 255, rgb[6],
                                                       rgb[7], rgb[8], 255, rgb[9], rgb[10], rgb[11], 255}));
    EXPECT_EQ(strict.textures[2].format, PcFormat::R8888);
    EXPECT_EQ(strict.textures[2].levels.at(0), Bytes(std::begin(pixels), std::end(pixels)));

    // Back in through import-all: new blocks for the DXT5, new pixels from a TGA for the other two.
    std::filesystem::remove_all(dir.file("in"));
    std::filesystem::create_directory(dir.file("in"));
    std::vector<Bytes> newBlocks;
    writeFile(dir.file("in/a_blocks.dds"), ddsOf("DXT5", 8, 4, 2, 11, &newBlocks));
    Bitmap other(PixelFormat::Bits32, 2, 2);
    for (size_t i = 0; i < other.byteCount(); ++i) other.bits()[i] = static_cast<uint8_t>(100 + i);
    writeFile(dir.file("in/b_rgb.tga"), bytesOf(encodeTga(other)));
    Document d;
    ASSERT_FALSE(d.open(report.path));
    const BatchImportReport imported = d.importFolder(dir.file("in"), {.mode = ImportMode::ColourAndAlpha});
    EXPECT_EQ(imported.matched.size(), 2u);
    EXPECT_TRUE(imported.failed.empty());
    const StrictDictionary after = readStrict(readFile(report.path));
    EXPECT_EQ(after.textures[0].levels, newBlocks);
    EXPECT_EQ(after.textures[1].levels.at(0), Bytes(other.bits(), other.bits() + other.byteCount()));
    EXPECT_EQ(after.textures[2].levels, strict.textures[2].levels);
}
