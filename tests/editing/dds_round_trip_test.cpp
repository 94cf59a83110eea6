// DDS files out of a dictionary and back in: a texture whose format a DDS holds as it is comes
// back with every byte of its raster, its mip chain included.
#include "codecs/dds.h"
#include "editing/document.h"
#include "editing/export_dds.h"
#include "tests/support/independent_fixtures.h"
#include "tests/support/txd_builder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes rasterOf(const Bytes& file, const TextureRecord& row)
{
    const auto at = static_cast<size_t>(row.rasterOffset);
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                 file.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(row.rasterLength.value_or(0))));
}

std::vector<std::string> fixtureDictionaries()
{
    std::vector<std::string> out;
    const std::filesystem::path independent(independentFixturesDir());
    for (const auto& dir : {independent, independent.parent_path() / "platforms"})
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".txd") out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(DdsRoundTrip, EveryStoredFormatOfTheFixturesComesBackByteForByte)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    TempDir dir;
    size_t tried = 0;
    for (const std::string& source : fixtureDictionaries()) {
        Document original;
        ASSERT_FALSE(original.open(source));
        for (size_t row = 0; row < original.rowCount(); ++row) {
            const TextureRecord& record = original.row(row);
            const TexturePlatform platform = record.platform();
            if ((platform != TexturePlatform::PC && platform != TexturePlatform::D3D9) || !storedDdsFormat(record))
                continue;
            SCOPED_TRACE(std::filesystem::path(source).filename().string() + " row " + std::to_string(row + 1));
            ++tried;
            const std::string copy = dir.file("t.txd");
            std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
            const Bytes before = readFile(copy);
            Document d;
            ASSERT_FALSE(d.open(copy));
            ASSERT_TRUE(d.exportRow(row, PictureMode::Colour, dir.file("x.dds")));
            // The file's levels are the raster's, each behind its byte count.
            const Bytes dds = readFile(dir.file("x.dds"));
            const DdsTexture texture = decodeDds(std::string_view(reinterpret_cast<const char*>(dds.data()), dds.size()));
            Bytes levels;
            for (const std::vector<uint8_t>& level : texture.levels) {
                const auto n = static_cast<uint32_t>(level.size());
                levels.insert(levels.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
                levels.insert(levels.end(), level.begin(), level.end());
            }
            EXPECT_EQ(levels, rasterOf(before, record));
            EXPECT_EQ(texture.levels.size(), std::max<size_t>(1, record.header.mip_count));
            // Textures of the D3D9 native are not edited here.
            if (platform == TexturePlatform::D3D9) continue;
            d.importPicture(row, dir.file("x.dds"), {.mode = ImportMode::ColourAndAlpha});
            const Bytes after = readFile(copy);
            Document reread;
            ASSERT_FALSE(reread.open(copy));
            ASSERT_EQ(reread.rowCount(), original.rowCount());
            for (size_t r = 0; r < original.rowCount(); ++r)
                EXPECT_EQ(rasterOf(after, reread.row(r)), rasterOf(before, original.row(r))) << "raster of row " << r + 1;
            EXPECT_EQ(reread.row(row).header.mip_count, original.row(row).header.mip_count);
        }
    }
    // The fixtures hold every DXT and uncompressed PC format; none of them slipped past the filter.
    EXPECT_GE(tried, 10u);
}

// A DDS of a D3D9 texture decodes to the independent writer's pixels. Textures of the consoles have
// no DDS format of their own: a DDS of one the window shows holds its level 0 in A8R8G8B8, the
// writer's pixels too (PS2 alpha widened apart by 1).
TEST(DdsRoundTrip, ExportsDecodeToTheIndependentWritersPixels)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    const std::filesystem::path platforms = std::filesystem::path(independentFixturesDir()).parent_path() / "platforms";
    std::ifstream manifest(platforms / "manifest.tsv");
    ASSERT_TRUE(manifest);
    std::string line;
    std::getline(manifest, line);  // the column names
    TempDir dir;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, row, name, mask, platform, format, width, height, levels, rgba;
        std::getline(fields, file, '\t');
        std::getline(fields, row, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, mask, '\t');
        std::getline(fields, platform, '\t');
        for (std::string* f : {&format, &width, &height, &levels}) std::getline(fields, *f, '\t');
        std::getline(fields, rgba, '\t');
        if (rgba == "-") continue;
        const bool console = platform == "PS2" || platform == "XBOX";
        SCOPED_TRACE(file + " row " + row + " " + name);
        Document d;
        ASSERT_FALSE(d.open((platforms / file).string()));
        std::filesystem::remove(dir.file("x.dds"));
        Bitmap shown;
        // A texture the window does not show has nothing to export, and nothing is written.
        if (!d.picture(std::stoul(row) - 1, PictureMode::Colour, shown)) {
            EXPECT_FALSE(d.exportRow(std::stoul(row) - 1, PictureMode::Colour, dir.file("x.dds")));
            EXPECT_FALSE(std::filesystem::exists(dir.file("x.dds")));
            continue;
        }
        ASSERT_TRUE(d.exportRow(std::stoul(row) - 1, PictureMode::Colour, dir.file("x.dds")));
        const Bytes dds = readFile(dir.file("x.dds"));
        const DdsTexture texture = decodeDds(std::string_view(reinterpret_cast<const char*>(dds.data()), dds.size()));
        EXPECT_EQ(texture.width, std::stoul(width));
        EXPECT_EQ(texture.height, std::stoul(height));
        if (console) {
            EXPECT_EQ(texture.format, DdsFormat::A8R8G8B8);
            EXPECT_EQ(texture.levels.size(), 1u);
        }
        const Bytes want = readFile((platforms / rgba).string());
        const Bitmap top = ddsLevelPicture(texture, 0);
        const Bytes got(top.bits(), top.bits() + top.byteCount());
        ASSERT_EQ(got.size(), want.size());
        int worst = 0, worstAlpha = 0;
        for (size_t i = 0; i < got.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{got[i + 2 - c]} - int{want[i + c]}));
            worstAlpha = std::max(worstAlpha, std::abs(int{got[i + 3]} - int{want[i + 3]}));
        }
        EXPECT_EQ(worst, 0);
        EXPECT_LE(worstAlpha, platform == "PS2" ? 1 : 0);
    }
}
