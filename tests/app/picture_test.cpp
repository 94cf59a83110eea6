// The picture pane: the pixels of each depth in both modes, pictures of no pixels, depths without
// a decoder, and the "alpha used" box that the display sets and the user changes.
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "editing/row_texts.h"
#include "kit/check_box.h"
#include "tests/app/main_window_fixture.h"

#include "codecs/bmp.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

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

// A row whose picture can't be shown takes the last row's picture away and says why, as export
// does; its header still fills the grid.
TEST_F(MainWindowTest, DepthWithoutDecoderClearsThePictureAndRefreshesTheGrid)
{
    DictionarySpec spec = knownPixels();
    // read by its chunks: a depth of no format
    spec.textures.push_back({.name = "odd", .depth = 24, .width = 1, .height = 1, .hasAlpha = 1});
    start({write("odd.txd", spec)});
    select(1);
    ASSERT_FALSE(main->picturePane->pictureLabel->pixmap().isNull());
    select(3);
    EXPECT_TRUE(main->picturePane->pictureLabel->pixmap().isNull());
    // What export says of the row.
    EXPECT_EQ(main->picturePane->pictureLabel->text().toStdString(), main->document().nothingToExport(3));
    EXPECT_EQ(main->picturePane->pictureLabel->text().toStdString().rfind("nothing to export", 0), 0u);
    EXPECT_GT(main->picturePane->pictureLabel->width(), 0);
    EXPECT_EQ(text(3, kEndColumn), std::to_string(main->document().row(3).end()));
    EXPECT_TRUE(main->alphaUsedBox->isChecked());
    EXPECT_EQ(info->grid->item(13, 1)->text().toStdString(), "1");
    select(1);
    EXPECT_TRUE(main->picturePane->pictureLabel->text().isEmpty());
    EXPECT_EQ(main->picturePane->pictureLabel->size(), QSize(2, 1));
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
    raster.insert(raster.end(), {6, 0, 0, 0, 1, 1, 0, 1});  // level_size 6, two rows of three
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

namespace {

QRgb over(QRgb colour, int board, int alpha)
{
    const auto mix = [&](int c) { return (c * alpha + board * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(colour)), mix(qGreen(colour)), mix(qBlue(colour))) & 0xFFFFFF;
}

QImage painted(const PicturePane& pane) { return pane.pictureLabel->grab().toImage(); }

// Zoom: 1:1 to 16x by steps, by the keys and Ctrl+wheel, kept from one row to the next, each texel
// a block of screen pixels of its own colour.
TEST_F(MainWindowTest, ZoomStepsEnlargeTexelByTexelAndStayAcrossRows)
{
    start({write("known.txd", knownPixels())});
    activate();
    main->textureList->setFocus();
    select(1);  // 2 x 1: 0x030201, 0x0780FA
    PicturePane* pane = main->picturePane;
    EXPECT_EQ(main->zoomLabel->text(), "1:1");
    const std::vector<int> steps = {2, 3, 4, 6, 8, 12, 16, 16};
    for (int factor : steps) {
        QTest::keyClick(main->windowHandle(), Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(pane->pictureLabel->size(), QSize(2 * factor, factor));
        EXPECT_EQ(main->zoomLabel->text().toStdString(), std::to_string(factor) + "x");
    }
    QTest::keyClick(main->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(pane->zoomFactor(), 12);
    QTest::keyClick(main->windowHandle(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(main->zoomLabel->text(), "1:1");
    EXPECT_EQ(pane->pictureLabel->size(), QSize(2, 1));

    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->scrollArea->viewport(), &wheel);
    QApplication::sendEvent(pane->scrollArea->viewport(), &wheel);
    EXPECT_EQ(pane->zoomFactor(), 3);
    const QImage image = painted(*pane);
    ASSERT_EQ(image.size(), QSize(6, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, x < 3 ? 0x030201u : 0x0780FAu) << x << "," << y;
    // The picture shown is still the texture's own: export and the tests read it at 1:1.
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));

    select(2);  // 3 x 1
    EXPECT_EQ(pane->pictureLabel->size(), QSize(9, 3));
    EXPECT_TRUE(reports().empty());
}

// The level chooser offers each level of a chain and shows it, in colour and as its alpha; a
// texture of one level offers none, and a new row starts at level 0.
TEST_F(MainWindowTest, EachLevelOfAChainIsShown)
{
    DictionarySpec spec = knownPixels();
    const auto level = [](size_t texels, Rgba pixel) { return LevelSpec{raster32(std::vector<Rgba>(texels, pixel))}; };
    TextureSpec chain{.name = "chain", .depth = 32, .width = 4, .height = 2, .hasAlpha = 1, .rasterFormat = 0x0500,
                      .mipCount = 3};
    chain.levels = {level(8, {10, 20, 30, 40}), level(2, {50, 60, 70, 80}), level(1, {90, 100, 110, 120})};
    // raster32 starts each level with its byte count: the level specs take the bytes after it.
    for (LevelSpec& l : chain.levels) l.bytes.erase(l.bytes.begin(), l.bytes.begin() + 4);
    spec.textures.push_back(chain);
    start({write("chain.txd", spec)});
    QComboBox* levels = main->picturePane->levelBox;
    select(1);
    EXPECT_EQ(levels->count(), 0);
    select(3);
    ASSERT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->itemText(2).toStdString(), "level 2 (1 x 1)");
    struct Case {
        int level;
        bool alpha;
        QSize size;
        QRgb first;  // red, green, blue; the alpha view's grey
    };
    for (const Case c : {Case{0, false, {4, 2}, 0x1E140A}, Case{1, false, {2, 1}, 0x463C32},
                         Case{2, false, {1, 1}, 0x6E645A}, Case{1, true, {2, 1}, 0x505050}}) {
        SCOPED_TRACE(c.level);
        if (main->alphaModeBox->isChecked() != c.alpha) click(main->alphaModeBox);
        levels->setCurrentIndex(c.level);
        const QImage image = shown();
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, c.first);
    }
    select(1);
    select(3);
    EXPECT_EQ(levels->currentIndex(), 0);
    EXPECT_EQ(shown().size(), QSize(4, 2));
    EXPECT_TRUE(reports().empty());
}

// Below 1:1 the steps go on to 1:8, by the keys and Ctrl+wheel alike.
TEST_F(MainWindowTest, ZoomStepsShrinkTo1To8)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "big", .depth = 32, .width = 64, .height = 32});
    start({write("small.txd", spec)});
    activate();
    main->textureList->setFocus();
    select(3);
    PicturePane* pane = main->picturePane;
    struct Step {
        const char* text;
        QSize size;
    };
    for (const Step step : {Step{"1:2", {32, 16}}, Step{"1:4", {16, 8}}, Step{"1:8", {8, 4}}, Step{"1:8", {8, 4}}}) {
        SCOPED_TRACE(step.text);
        QTest::keyClick(main->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(main->zoomLabel->text().toStdString(), step.text);
        EXPECT_EQ(pane->pictureLabel->size(), step.size);
    }
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->scrollArea->viewport(), &wheel);
    EXPECT_EQ(main->zoomLabel->text(), "1:4");
    EXPECT_TRUE(reports().empty());
}

// The status bar reads the texel under the mouse: where it is, and its red, green, blue and alpha.
TEST_F(MainWindowTest, TheTexelUnderTheMouseIsRead)
{
    start({write("known.txd", knownPixels())});
    PicturePane* pane = main->picturePane;
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane->pictureLabel, &move);
        return main->pixelLabel->text().toStdString();
    };
    struct Case {
        int row;
        double zoom;
        QPoint at;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1, 1, {1, 0}, "x 1 y 0  R 7 G 128 B 250 A 99"},
        {1, 1, {0, 0}, "x 0 y 0  R 3 G 2 B 1 A 4"},
        {1, 4, {5, 3}, "x 1 y 0  R 7 G 128 B 250 A 99"},
        {0, 4, {1, 1}, "x 0 y 0  R 200 G 100 B 50 A 250"},
        {0, 4, {4, 0}, "x 1 y 0  R 10 G 20 B 30 A 40"},
        {1, 1, {2, 0}, ""},  // beside the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        select(c.row);
        pane->setZoomFactor(c.zoom);
        EXPECT_EQ(moveTo(c.at), c.text);
    }
    QEvent leave(QEvent::Leave);
    moveTo({0, 0});
    QApplication::sendEvent(pane->pictureLabel, &leave);
    EXPECT_TRUE(main->pixelLabel->text().isEmpty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, FitShowsThePictureAsLargeAsThePaneHoldsAndFollowsThePane)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "big", .depth = 32, .width = 64, .height = 32});
    start({write("fit.txd", spec)});
    main->resize(900, 480);
    select(2);  // 3 x 1
    main->fitAction->trigger();
    EXPECT_EQ(main->zoomLabel->text(), "fit");
    PicturePane* pane = main->picturePane;
    const QSize room = pane->scrollArea->viewport()->size();
    QSize fitted = pane->pictureLabel->size();
    EXPECT_LE(fitted.width(), room.width());
    EXPECT_LE(fitted.height(), room.height());
    EXPECT_GE(fitted.width(), room.width() - 3);  // 3 texels wide: as wide as the pane, less a part of one
    main->resize(main->width() + 90, main->height());
    EXPECT_GT(pane->pictureLabel->width(), fitted.width());
    // Fitted beyond the largest step, zooming in leaves it fitted; zooming out goes to 16x.
    main->zoomInAction->trigger();
    EXPECT_EQ(pane->zoom(), PicturePane::Zoom::Fit);

    select(3);  // 64 x 32, kept fitted
    fitted = pane->pictureLabel->size();
    EXPECT_EQ(fitted.width(), 2 * fitted.height());
    const double scale = fitted.width() / 64.0;
    ASSERT_LT(scale, 16.0);
    main->zoomInAction->trigger();
    EXPECT_EQ(pane->zoom(), PicturePane::Zoom::Factor);
    EXPECT_GT(pane->zoomFactor(), scale);
    EXPECT_LE(pane->zoomFactor(), 2 * scale + 1);
    EXPECT_EQ(pane->pictureLabel->size(), QSize(64, 32) * pane->zoomFactor());
}

// The colour picture laid by its alpha over a grey checkerboard, beside the alpha channel mode,
// which stays as it was; export saves the texture's colour picture.
TEST_F(MainWindowTest, CheckerboardModeLaysTheColourByItsAlphaOverTheBoard)
{
    DictionarySpec spec = knownPixels();
    std::vector<Rgba> clear(16 * 16, Rgba{50, 60, 70, 0});
    clear[0] = {50, 60, 70, 255};
    spec.textures.push_back({.name = "clear", .depth = 32, .width = 16, .height = 16, .raster = raster32(clear)});
    start({write("board.txd", spec)});
    select(1);
    EXPECT_TRUE(main->checkerboardBox->isEnabled());
    click(main->checkerboardBox);
    ASSERT_TRUE(main->checkerboardBox->isChecked());
    // Alpha 4 and 99 over the light square.
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{over(0x030201, 0xCC, 4), over(0x0780FA, 0xCC, 99)}));
    main->alphaModeBox->setChecked(true);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x040404, 0x636363}));
    main->alphaModeBox->setChecked(false);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{over(0x030201, 0xCC, 4), over(0x0780FA, 0xCC, 99)}));

    select(3);  // transparent but for its first texel: the board itself, 8 x 8 squares
    const QImage image = shown();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, qRgb(70, 60, 50) & 0xFFFFFFu);  // opaque: its own colour
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0xCCCCCCu);
    EXPECT_EQ(image.pixel(8, 0) & 0xFFFFFF, 0x999999u);
    EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, 0xCCCCCCu);
    EXPECT_EQ(image.pixel(0, 15) & 0xFFFFFF, 0x999999u);

    select(1);
    dialogs.fileAnswers = {dir.file("colour.bmp")};
    main->exportSelected();
    const Bitmap saved = loadBmp(dir.file("colour.bmp"));
    ASSERT_EQ(saved.width(), 2);
    EXPECT_EQ(saved.colorAt(1, 0), (Rgb{7, 128, 250}));
    click(main->checkerboardBox);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, StatusBarSaysWhatTheSelectedTextureIsAndTheFilesSize)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "dxt", .depth = 16, .width = 4, .height = 4, .rasterFormat = 0x0100,
                             .compression = 1, .raster = Bytes{8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}});
    const std::string path = write("status.txd", spec);
    start({path});
    const std::string fileSize = "file " + std::to_string(readFile(path).size()) + " bytes";
    struct Case {
        int row;
        std::string format, size;
    };
    for (const Case& c : std::vector<Case>{{0, "PAL8", "2 x 1"}, {1, "8888", "2 x 1"}, {3, "DXT1", "4 x 4"}}) {
        select(c.row);
        EXPECT_EQ(main->formatLabel->text().toStdString(), c.format) << c.row;
        EXPECT_EQ(main->sizeLabel->text().toStdString(), c.size) << c.row;
        EXPECT_EQ(main->levelsLabel->text().toStdString(), "1 level") << c.row;
        EXPECT_EQ(main->fileSizeLabel->text().toStdString(), fileSize) << c.row;
    }
    main->duplicateSelected();
    EXPECT_EQ(main->fileSizeLabel->text().toStdString(), "file " + std::to_string(readFile(path).size()) + " bytes");
}

}  // namespace

namespace {

// A texture whose format stores no alpha shows opaque over the board: the grey of a 16-bit grey
// level is its colour, and the fourth bytes of an 888 texture are no alpha.
TEST_F(MainWindowTest, CheckerboardShowsTexturesWithoutAnAlphaOfTheirOwnOpaque)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "rgb888", .depth = 32, .width = 2, .height = 1, .hasAlpha = 0,
                             .rasterFormat = 0x0600, .raster = raster32({{1, 2, 3, 0}, {4, 5, 6, 0}})});
    start({write("opaque.txd", spec)});
    main->checkerboardBox->setChecked(true);
    select(2);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xFFFFFF, 0x000000, 0x010101}));
    select(3);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x060504}));
    EXPECT_TRUE(reports().empty());
}

}  // namespace
