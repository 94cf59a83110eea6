// The picture pane: the pixels of each depth in both modes, pictures of no pixels, depths without
// a decoder, and the "alpha used" box that the display sets and the user changes.
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "editing/row_texts.h"
#include "kit/check_box.h"
#include "tests/app/main_window_fixture.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTableWidget>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

TEST_F(MainWindowTest, SelectingRowsShowsThePixelsOfEachDepthInBothModes)
{
    start({write("known.txd", knownPixels())});
    struct Case {
        int row;
        bool alphaMode;
        std::vector<QRgb> pixels;
    };
    const std::vector<Case> cases = {
        {0, false, {0xC86432, 0x0A141E}},            // palette colours of indices 1, 0
        {0, true, {0xFAFAFA, 0x282828}},             // their alpha bytes 250, 40 in grey
        {1, false, {0x030201, 0x0780FA}},            // blue, green, red bytes as stored
        {1, true, {0x040404, 0x636363}},             // alpha 4 and 99
        {2, false, {0xFFFFFF, 0x000000, 0x010101}},  // 65279, 65280, 65535 / 255, low byte
        {2, true, {0xFFFFFF, 0x000000, 0x010101}},   // no alpha picture of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + (c.alphaMode ? " alpha" : " colour"));
        main->alphaModeBox->setChecked(c.alphaMode);
        select(c.row);
        EXPECT_EQ(shownRow(), c.pixels);
        EXPECT_EQ(main->picturePane->pictureLabel->size(), QSize(static_cast<int>(c.pixels.size()), 1));
        EXPECT_TRUE(main->picturePane->pictureLabel->isVisibleTo(main->picturePane->scrollArea));
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, TextureOfNoPixelsShowsAnEmptyPicture)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "flat", .depth = 32, .width = 0, .height = 3});
    spec.textures.push_back({.name = "thin", .depth = 8, .width = 5, .height = 0});
    start({write("empty.txd", spec)});
    for (int row : {3, 4}) {
        select(1);
        ASSERT_EQ(main->picturePane->pictureLabel->size(), QSize(2, 1));
        select(row);
        EXPECT_TRUE(main->picturePane->pictureLabel->pixmap().isNull()) << row;
        EXPECT_EQ(main->picturePane->pictureLabel->size(), QSize(0, 0)) << row;
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, AlphaChannelModeRedisplaysTheSelectedRow)
{
    start({write("known.txd", knownPixels())});
    select(1);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
    click(main->alphaModeBox);
    EXPECT_TRUE(main->alphaModeBox->isChecked());
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x040404, 0x636363}));
    main->alphaModeBox->setChecked(false);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
}

TEST_F(MainWindowTest, DepthWithoutDecoderKeepsThePictureButRefreshesTheGrid)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "odd", .depth = 24, .width = 1, .height = 1, .hasAlpha = 1});
    spec.closingBytes = false;
    start({write("odd.txd", spec)});
    select(1);
    const QImage before = shown();
    select(3);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(text(3, kEndColumn), "");
    EXPECT_TRUE(main->alphaUsedBox->isChecked());
    EXPECT_EQ(info->grid->item(13, 1)->text().toStdString(), "1");
}

TEST_F(MainWindowTest, TheAlphaUsedBoxSetByTheDisplayWritesNothing)
{
    DictionarySpec spec;
    spec.textures = {{.name = "on", .hasAlpha = 1}, {.name = "off", .hasAlpha = 0}, {.name = "two", .hasAlpha = 2}};
    const std::string path = write("alpha.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    struct Step {
        int row;
        bool checked;
    };
    // has_alpha 2 leaves the box as the texture shown before set it.
    for (const Step& s : std::vector<Step>{{0, true}, {1, false}, {2, false}, {0, true}, {2, true}}) {
        select(s.row);
        EXPECT_EQ(main->alphaUsedBox->isChecked(), s.checked) << "row " << s.row;
    }
    EXPECT_EQ(readFile(path), original);
}

TEST_F(MainWindowTest, ToggledAlphaUsedWritesTheTwoFieldsAndNothingElse)
{
    const std::string path = write("known.txd", knownPixels());
    Bytes expected = readFile(path);
    start({path});
    select(0);  // 8 bit, has_alpha 1
    ASSERT_TRUE(main->alphaUsedBox->isChecked());
    click(main->alphaUsedBox);
    EXPECT_FALSE(main->alphaUsedBox->isChecked());
    const int64_t header = rasterStart(knownPixels(), 0) - 124;
    putU32At(expected, header + 108, 0x2600);
    putU32At(expected, header + 112, 0);
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(reports().empty());
    // The next selection still displays, and shows what the file now holds.
    select(1);
    select(0);
    EXPECT_FALSE(main->alphaUsedBox->isChecked());
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC86432, 0x0A141E}));
}

}  // namespace

namespace {

// A 4-bit palette texture decodes like any other PC format: when its raster ends early the rows
// read before the end are shown, as for the 8-, 16- and 32-bit depths.
TEST_F(MainWindowTest, AFourBitPaletteTextureShowsTheRowsReadBeforeItsRasterEnds)
{
    Bytes raster(128, 0);
    raster[4] = 90;  // entry 1: red 90, green 80, blue 70
    raster[5] = 80;
    raster[6] = 70;
    for (uint8_t b : {6, 0, 0, 0, 1, 1, 0, 1}) raster.push_back(b);  // level_size 6, two rows of three
    DictionarySpec spec;
    spec.textures = {{.name = "pal4", .depth = 4, .width = 2, .height = 3, .rasterFormat = 0x4500,
                      .raster = raster}};
    start({write("pal4.txd", spec)});
    EXPECT_EQ(reports(), std::vector<std::string>{"this texture's level 0 runs past the end of its raster"});
    const QImage image = shown();
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x5A5046u);
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0x5A5046u);
    EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x5A5046u);
}

}  // namespace
