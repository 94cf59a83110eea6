// The raster decoders against dictionaries that another RenderWare library wrote, with that
// library's own decode of level 0 beside each texture.
#include "codecs/raster_decode.h"
#include "codecs/raster_format.h"
#include "tests/support/independent_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pelvanox;
using pelvanox::test::ManifestRow;
using pelvanox::test::readManifest;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where one texture native of a dictionary lies, found by walking its chunks: the dictionary
// header (12) and its struct chunk (12 + 4), then per texture the native chunk header (12),
// its struct chunk header (12), the 88-byte struct, and the palette and levels.
struct LocatedTexture {
    std::string name;
    uint32_t rasterFormat = 0;
    uint16_t width = 0, height = 0;
    uint8_t depth = 0, levels = 0, compression = 0;
    size_t raster = 0;     // offset of the palette or the first level's size
    size_t rasterEnd = 0;  // end of the native's struct chunk
};

uint32_t u32At(const Bytes& b, size_t at)
{
    if (at + 4 > b.size()) throw std::runtime_error("chunk walk ran past the file");
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

LocatedTexture locateTexture(const Bytes& file, int row)
{
    size_t native = 12 + 12 + 4;
    for (int i = 1; i < row; ++i) native += 12 + u32At(file, native + 4);
    if (u32At(file, native) != 0x15 || u32At(file, native + 12) != 1)
        throw std::runtime_error("no texture native at row " + std::to_string(row));
    const size_t s = native + 24;
    if (s + 88 > file.size()) throw std::runtime_error("texture struct past the file");
    LocatedTexture t;
    t.name.assign(reinterpret_cast<const char*>(&file[s + 8]), 32);
    t.name.resize(t.name.find('\0') == std::string::npos ? 32 : t.name.find('\0'));
    t.rasterFormat = u32At(file, s + 72);
    t.width = static_cast<uint16_t>(file[s + 80] | (file[s + 81] << 8));
    t.height = static_cast<uint16_t>(file[s + 82] | (file[s + 83] << 8));
    t.depth = file[s + 84];
    t.levels = file[s + 85];
    t.compression = file[s + 87];
    t.raster = s + 88;
    t.rasterEnd = s + u32At(file, native + 16);
    return t;
}

}  // namespace

TEST(IndependentRasters, FixturesArePresent)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    ASSERT_TRUE(std::filesystem::is_directory(pelvanox::test::independentFixturesDir()));
    const std::vector<ManifestRow> rows = readManifest();
    // Every single-texture file of the folder is in the table below.
    for (const auto& entry : std::filesystem::directory_iterator(pelvanox::test::independentFixturesDir())) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with("s") && entry.path().extension() == ".txd") {
            bool listed = false;
            for (const ManifestRow& r : rows) listed = listed || r.file == file;
            EXPECT_TRUE(listed) << file;
        }
    }
}

// Every texture of the manifest: its header names the listed format, its levels have the sizes
// the level rules give, and level 0 decodes to the other library's pixels, exactly for the
// uncompressed formats and within 2 a channel for DXT, in the colour, alpha and RGBA views.
TEST(IndependentRasters, LevelZeroOfEveryTextureAsTheOtherLibraryDecodesIt)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    ASSERT_TRUE(std::filesystem::is_directory(pelvanox::test::independentFixturesDir()));
    const std::vector<ManifestRow> rows = readManifest();
    ASSERT_GE(rows.size(), 14u);
    for (const ManifestRow& row : rows) {
        SCOPED_TRACE(row.file + " row " + std::to_string(row.row) + " " + row.name);
        const Bytes file = readFile(std::filesystem::path(pelvanox::test::independentFixturesDir()) / row.file);
        const LocatedTexture t = locateTexture(file, row.row);
        EXPECT_EQ(t.name, row.name);
        const RasterFormat format = rasterFormatOf(t.rasterFormat, t.depth, t.compression);
        ASSERT_EQ(rasterFormatName(format), row.format);
        EXPECT_EQ(t.depth, row.depth);
        ASSERT_EQ(t.width, row.width);
        ASSERT_EQ(t.height, row.height);
        ASSERT_EQ(t.levels, row.levels);

        ASSERT_EQ(t.raster + rasterBytes(format, t.width, t.height, t.levels), t.rasterEnd);
        size_t at = t.raster + paletteBytes(format);
        std::span<const uint8_t> level0;
        for (unsigned n = 0; n < t.levels; ++n) {
            const LevelSize size = levelSize(t.width, t.height, n);
            const uint32_t bytes = u32At(file, at);
            ASSERT_EQ(bytes, levelBytes(format, size.width, size.height)) << "level " << n;
            if (n == 0) level0 = std::span<const uint8_t>(file).subspan(at + 4, bytes);
            at += 4 + bytes;
        }

        const LevelBytes level{format, t.width, t.height,
                               std::span<const uint8_t>(file).subspan(t.raster, paletteBytes(format)), level0};
        const DecodedLevel rgba = decodeRgbaLevel(level);
        const DecodedLevel colour = decodeColorLevel(level);
        const DecodedLevel alpha = decodeAlphaLevel(level);
        EXPECT_EQ(rgba.rowsFilled, t.height);
        EXPECT_EQ(colour.rowsFilled, t.height);
        EXPECT_EQ(alpha.rowsFilled, t.height);

        const Bytes expected = readFile(std::filesystem::path(pelvanox::test::independentFixturesDir()) / row.level0);
        ASSERT_EQ(expected.size(), size_t{4} * t.width * t.height);
        const int tolerance = isDxtFormat(format) ? 2 : 0;
        int worst = 0;
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const uint8_t* want = &expected[4 * (size_t{t.width} * y + x)];  // R G B A
                const uint8_t* got = rgba.picture.scanLine(y) + 4 * x;          // B G R A
                const int diffs[4] = {got[2] - want[0], got[1] - want[1], got[0] - want[2], got[3] - want[3]};
                for (int d : diffs) worst = std::max(worst, std::abs(d));

                if (isPaletteFormat(format)) {
                    const uint8_t index = colour.picture.scanLine(y)[x];
                    ASSERT_EQ(alpha.picture.scanLine(y)[x], index);
                    const PaletteEntry c = colour.picture.palette()[index];
                    const PaletteEntry a = alpha.picture.palette()[index];
                    EXPECT_EQ((Bytes{c.red, c.green, c.blue}), (Bytes{want[0], want[1], want[2]})) << x << "," << y;
                    EXPECT_EQ((Bytes{a.red, a.green, a.blue}), (Bytes{want[3], want[3], want[3]})) << x << "," << y;
                } else {
                    const uint8_t* c = colour.picture.scanLine(y) + 4 * x;
                    const uint8_t* a = alpha.picture.scanLine(y) + 4 * x;
                    EXPECT_EQ(Bytes(c, c + 4), Bytes(got, got + 4)) << x << "," << y;
                    EXPECT_EQ(Bytes(a, a + 4), (Bytes{got[3], got[3], got[3], 255})) << x << "," << y;
                }
            }
        }
        EXPECT_LE(worst, tolerance);
    }
}
