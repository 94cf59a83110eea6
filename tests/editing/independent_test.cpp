// Every texture of the dictionaries another RenderWare writer made shows and exports its level 0
// with that writer's pixels: exactly for the uncompressed formats, within 2 per channel for DXT.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "tests/support/independent_fixtures.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The picture as red, green, blue, alpha bytes: colour from the colour picture, alpha from the
// grey of the alpha picture.
Bytes rgbaOf(const Bitmap& colour, const Bitmap& alpha)
{
    Bytes out;
    for (int y = 0; y < colour.height(); ++y) {
        for (int x = 0; x < colour.width(); ++x) {
            const Rgb c = colour.colorAt(x, y);
            out.insert(out.end(), {c.red, c.green, c.blue, alpha.colorAt(x, y).red});
        }
    }
    return out;
}

}  // namespace

TEST(IndependentDictionaries, EveryTextureShowsAndExportsTheWritersPixels)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    const std::vector<ManifestRow> rows = readManifest();
    ASSERT_EQ(rows.size(), 30u);
    TempDir dir;
    for (const ManifestRow& m : rows) {
        SCOPED_TRACE(m.file + " row " + std::to_string(m.row) + " " + m.format);
        Document d;
        ASSERT_FALSE(d.open(independentFixturesDir() + "/" + m.file));
        ASSERT_TRUE(d.stream());
        const size_t row = static_cast<size_t>(m.row - 1);
        EXPECT_EQ(nameText(d.row(row).header.texture_name), m.name);
        Bitmap colour, alpha;
        ASSERT_TRUE(d.picture(row, PictureMode::Colour, colour));
        ASSERT_TRUE(d.picture(row, PictureMode::Alpha, alpha));
        ASSERT_EQ(colour.width(), m.width);
        ASSERT_EQ(colour.height(), m.height);
        // through the export: the file holds the picture shown
        const Bitmap exported = loadBmp(Document::savePicture(colour, dir.file("out.bmp")));
        const Bytes got = rgbaOf(exported, alpha);
        const Bytes want = readFile(independentFixturesDir() + "/" + m.level0);
        ASSERT_EQ(got.size(), want.size());
        const int tolerance = m.format.rfind("DXT", 0) == 0 ? 2 : 0;
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(int{got[i]} - int{want[i]}));
        EXPECT_LE(worst, tolerance);
    }
}
