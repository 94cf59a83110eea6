// Pictures of another writer, ImageMagick's: its TGA files of every kind and its DDS files come in
// exactly, and the TGA and DDS files txdtool writes read back in ImageMagick as the PNG export.
#include "codecs/dds.h"
#include "codecs/png.h"
#include "editing/document.h"
#include "tests/support/pc_format.h"
#include "tests/support/run_process.h"
#include "tests/support/strict_reader.h"
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Debian's ImageMagick, which ./run-tests installs.
const char* const kConvert = "/usr/bin/convert";

ProcessResult convert(std::vector<std::string> args)
{
    if (!std::filesystem::exists(kConvert)) {
        ADD_FAILURE() << "ImageMagick's convert is not installed; ./run-tests installs it";
        return {};
    }
    args.insert(args.begin(), kConvert);
    return runProcess(args);
}

// ImageMagick's `convert FROM OPTIONS... TO`, the options split at spaces.
bool convertWith(const std::string& from, const std::string& options, const std::string& to)
{
    std::vector<std::string> args{from};
    std::istringstream in(options);
    for (std::string w; in >> w;) args.push_back(w);
    args.push_back(to);
    const ProcessResult r = convert(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0;
}

// The file's pixels as ImageMagick reads them: red, green, blue, alpha, rows from the top. It keeps
// a TGA's rows in the file's order and its origin as an orientation, which -auto-orient applies.
Bytes magickRgba(const std::string& path)
{
    const ProcessResult r = convert({path, "-auto-orient", "-depth", "8", "rgba:-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Bytes(r.out.begin(), r.out.end());
}

// Level 0 of a 32-bit PC texture (blue, green, red, alpha) as red, green, blue, alpha.
Bytes rgbaOfBgra(const Bytes& bgra)
{
    Bytes out(bgra);
    for (size_t i = 0; i + 3 < out.size(); i += 4) std::swap(out[i], out[i + 2]);
    return out;
}

int worstDifference(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return 1000;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
    return worst;
}

// A 6 x 4 picture of many colours, and of alphas on both sides of one half.
void writeSource(const std::string& path)
{
    static constexpr uint8_t kChannels[] = {0, 8, 16, 33, 74, 107, 132, 165, 206, 239, 255, 90};
    Bitmap picture(PixelFormat::Bits32, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = picture.scanLine(y) + 4 * x;
            p[0] = kChannels[(x + 2 * y) % 12];
            p[1] = kChannels[(3 * x + y) % 12];
            p[2] = kChannels[(x * y + 5) % 12];
            p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 40 : (x + y) % 3 == 1 ? 200 : 255);
        }
    picture.setHasAlpha(true);
    const std::string png = encodePng(picture, {.alpha = true});
    writeFile(path, Bytes(png.begin(), png.end()));
}

// The dictionary's texture `row` after an import of `picture` in colour and alpha.
StrictTexture imported(const TempDir& dir, const TextureSpec& texture, const std::string& picture)
{
    DictionarySpec spec;
    spec.textures = {texture};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    Document d;
    EXPECT_FALSE(d.open(dir.file("t.txd")));
    d.importPicture(0, picture, {.mode = ImportMode::ColourAndAlpha});
    return readStrict(readFile(dir.file("t.txd"))).textures.at(0);
}

}  // namespace

TEST(ImageMagickFiles, TgaOfEveryKindImportsAsImageMagickReadsIt)
{
    TempDir dir;
    writeSource(dir.file("source.png"));
    struct Case {
        const char* options;
        uint8_t type;  // the image type ImageMagick wrote, RLE included
        uint8_t bits;
        bool topDown;
        int tolerance = 0;  // ImageMagick widens 5 bits by truncating, this program by bit replication
    };
    const Case cases[] = {
        {"", 2, 32, false},
        {"-compress RLE", 10, 32, false},
        {"-orient TopLeft", 2, 32, true},
        {"-orient TopLeft -compress RLE", 10, 32, true},
        {"-alpha off", 2, 24, false},
        {"-alpha off -compress RLE", 10, 24, false},
        {"-depth 5", 2, 16, false, 1},
        {"-depth 5 -compress RLE", 10, 16, false, 1},
        {"-type Grayscale", 3, 8, false},
        {"-type Grayscale -compress RLE", 11, 8, false},
        {"-type Palette", 1, 8, false},
        {"-type Palette -compress RLE", 9, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(convertWith(dir.file("source.png"), c.options, dir.file("in.tga")));
        const Bytes tga = readFile(dir.file("in.tga"));
        ASSERT_GE(tga.size(), 18u);
        EXPECT_EQ(tga[2], c.type);
        EXPECT_EQ(tga[16], c.bits);
        EXPECT_EQ((tga[17] & 0x20) != 0, c.topDown);
        const StrictTexture t = imported(dir, pcTexture(PcFormat::R8888, "t", 6, 4), dir.file("in.tga"));
        EXPECT_LE(worstDifference(rgbaOfBgra(t.levels.at(0)), magickRgba(dir.file("in.tga"))), c.tolerance);
    }
}

// ImageMagick's DXT1, DXT5 and uncompressed DDS files, with and without mips: into a texture of
// their format with their bytes as the file holds them, into 8888 as the program decodes them.
TEST(ImageMagickFiles, DdsImportsWithItsBlocksOrDecoded)
{
    TempDir dir;
    writeSource(dir.file("small.png"));
    ASSERT_EQ(convert({dir.file("small.png"), "-resize", "8x8!", dir.file("source.png")}).exitCode, 0);
    struct Case {
        const char* options;
        PcFormat format;
        size_t levels;
    };
    const Case cases[] = {
        {"-alpha off -define dds:compression=dxt1", PcFormat::Dxt1, 4},
        {"-alpha off -define dds:compression=dxt1 -define dds:mipmaps=0", PcFormat::Dxt1, 1},
        {"-define dds:compression=dxt5", PcFormat::Dxt5, 4},
        {"-define dds:compression=dxt5 -define dds:mipmaps=0", PcFormat::Dxt5, 1},
        {"-define dds:compression=none", PcFormat::R8888, 4},
        {"-define dds:compression=none -define dds:mipmaps=0", PcFormat::R8888, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(convertWith(dir.file("source.png"), c.options, dir.file("in.dds")));
        const Bytes file = readFile(dir.file("in.dds"));

        // The levels lie one after the other behind the 128 header bytes.
        std::vector<Bytes> levels;
        size_t at = 128;
        for (size_t i = 0; i < c.levels; ++i) {
            const size_t side = std::max<size_t>(1, 8 >> i);
            const size_t n = c.format == PcFormat::R8888 ? 4 * side * side
                                                         : ((side + 3) / 4) * ((side + 3) / 4) * (c.format == PcFormat::Dxt1 ? 8 : 16);
            ASSERT_LE(at + n, file.size());
            levels.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + n));
            at += n;
        }
        EXPECT_EQ(at, file.size());
        EXPECT_EQ(imported(dir, pcTexture(c.format, "t", 8, 8), dir.file("in.dds")).levels, levels);

        const StrictTexture rgba = imported(dir, pcTexture(PcFormat::R8888, "t", 4, 4), dir.file("in.dds"));
        const Bitmap top = ddsLevelPicture(decodeDds(std::string_view(reinterpret_cast<const char*>(file.data()), file.size())), 0);
        EXPECT_EQ(rgba.levels.at(0), Bytes(top.bits(), top.bits() + top.byteCount()));
        // ImageMagick decodes the blocks alike, but for the rounding of their colours.
        EXPECT_LE(worstDifference(rgbaOfBgra(rgba.levels.at(0)), magickRgba(dir.file("in.dds"))),
                  c.format == PcFormat::R8888 ? 0 : 3);
    }
}

TEST(ImageMagickFiles, ExportedTgaAndDdsReadAsThePngExport)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::Dxt1, "dxt1", 8, 8, 4, 3), pcTexture(PcFormat::Dxt3, "dxt3", 4, 4, 1, 4),
                     pcTexture(PcFormat::Dxt5, "dxt5", 8, 4, 2, 5), pcTexture(PcFormat::R8888, "argb", 4, 2, 2, 6),
                     pcTexture(PcFormat::R888, "xrgb", 2, 2, 1, 7), pcTexture(PcFormat::Pal8, "pal8", 4, 4, 1, 8),
                     pcTexture(PcFormat::Pal4, "pal4", 4, 2, 1, 9), pcTexture(PcFormat::R8888, "rows", 1, 2)};
    spec.textures.back().levels[0].bytes = {0, 0, 255, 255, 255, 0, 0, 128};  // red over blue
    // The fourth byte of 888 is padding the PNG shows as opaque; a DDS keeps it, and ImageMagick
    // reads X8R8G8B8 as opaque too.
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    for (const char* kind : {"--png", "--tga", "--dds"}) {
        const ProcessResult r = txdtool({"export-all", dir.file("t.txd"), dir.file(kind + 2), kind});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The alpha view too, as grey pictures.
    for (const char* kind : {"--png", "--tga"}) {
        const std::string folder = dir.file(std::string("alpha_") + (kind + 2));
        const ProcessResult r = txdtool({"export-all", dir.file("t.txd"), folder, kind, "--alpha"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    for (const TextureSpec& t : spec.textures) {
        SCOPED_TRACE(t.name);
        const Bytes png = magickRgba(dir.file("png/" + t.name + ".png"));
        EXPECT_EQ(magickRgba(dir.file("tga/" + t.name + ".tga")), png);
        EXPECT_EQ(magickRgba(dir.file("alpha_tga/" + t.name + ".tga")),
                  magickRgba(dir.file("alpha_png/" + t.name + ".png")));
        // DXT colours decoded by ImageMagick round apart from ours by a little.
        const bool dxt = t.name.rfind("dxt", 0) == 0;
        EXPECT_LE(worstDifference(magickRgba(dir.file("dds/" + t.name + ".dds")), png), dxt ? 3 : 0);
    }
}
