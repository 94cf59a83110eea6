// The main window and the image info window, offscreen: start-up, the three ways to open, the
// relaunch, the display of each depth, the check boxes, and the window side of the editing
// commands. Dialog answers are scripted and the process is a recorder; errors that escape a
// handler are read from the exception reporter.
#include "app/Unit1.h"
#include "app/Unit_info.h"
#include "app/about.h"
#include "app/alphaview.h"
#include "codecs/bmp.h"
#include "dictionary/layout.h"
#include "kit/check_box.h"
#include "kit/position_bar.h"
#include "kit/push_button.h"
#include "tests/app/app_test_support.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/txd_builder.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

using Rgba = std::array<uint8_t, 4>;

// An 8-bit raster: palette entries red, green, blue, alpha; level_size; the index bytes.
Bytes raster8(const std::vector<Rgba>& palette, const Bytes& indices)
{
    // The zeroed 1024 bytes hold 256 palette entries of four bytes, so entries the caller leaves
    // out are black with alpha 0. The copy below is not bounds-checked: a palette of more than 256
    // entries would write past the vector.
    Bytes b(1024, 0);
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t k = 0; k < 4; ++k) b[4 * i + k] = palette[i][k];
    // The level size counts the index bytes alone and not the palette, and is stored low byte
    // first. Two indices give 2, 0, 0, 0 and a raster of 1024 + 4 + 2 = 1030 bytes.
    const uint32_t level = static_cast<uint32_t>(indices.size());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(level >> (8 * i)));
    b.insert(b.end(), indices.begin(), indices.end());
    return b;
}

// A 32-bit raster of pixels blue, green, red, alpha.
Bytes raster32(const std::vector<Rgba>& pixels)
{
    // Four bytes per pixel: two pixels make a level size of 8 and a raster of 12 bytes, the size
    // field included.
    const uint32_t level = static_cast<uint32_t>(pixels.size() * 4);
    Bytes b;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(level >> (8 * i)));
    for (const Rgba& p : pixels) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A 16-bit raster: the level size in bytes, then each value low byte first. 65279 is 0xFEFF and
// becomes FF FE; three values give a level size of 6 and a raster of 10 bytes.
Bytes raster16(const std::vector<uint16_t>& values)
{
    const uint32_t level = static_cast<uint32_t>(values.size() * 2);
    Bytes b;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(level >> (8 * i)));
    for (uint16_t v : values) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    return b;
}

// Reads four bytes, lowest first, as one number. A position with fewer than four bytes behind it
// throws from at(), and so does a negative one, which the cast turns into a huge index.
uint32_t u32At(const Bytes& b, int64_t at)
{
    uint32_t v = 0;
    // The byte is widened to uint32_t before the shift; as a plain int, a byte of 0x80 or more
    // shifted by 24 would land in the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(static_cast<size_t>(at + i))) << (8 * i);
    return v;
}

// The counterpart of u32At: overwrites four bytes in place, lowest first, and never lengthens the
// buffer. 0x2600 is written as 00 26 00 00. Tests use it to patch a copy of the original file into
// the expected one.
void putU32At(Bytes& b, int64_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(static_cast<size_t>(at + i)) = static_cast<uint8_t>(v >> (8 * i));
}

// Three textures whose pixels the display tests know: 8-bit 2 x 1, 32-bit 2 x 1, 16-bit 3 x 1.
DictionarySpec knownPixels()
{
    // The expected colours, offsets and row counts in many tests below are derived from these
    // exact values, so a change here has to be carried through them. The three textures also cover
    // has_alpha 1, 0 and 2, and the reversed indices 1, 0 of "pal8" reveal a picture drawn in
    // palette order instead of by index.
    DictionarySpec spec;
    spec.textures = {
        {.name = "pal8", .alphaName = "pal8a", .depth = 8, .width = 2, .height = 1, .hasAlpha = 1,
         .raster = raster8({{10, 20, 30, 40}, {200, 100, 50, 250}}, {1, 0})},
        {.name = "argb", .depth = 32, .width = 2, .height = 1, .hasAlpha = 0, .rasterFormat = 0x0500,
         .raster = raster32({{1, 2, 3, 4}, {250, 128, 7, 99}})},
        {.name = "grey16", .depth = 16, .width = 3, .height = 1, .hasAlpha = 2,
         .raster = raster16({65279, 65280, 65535})},
    };
    return spec;
}

// Runs the handler and returns the text of the exception it lets out, or an empty string when it
// returns normally. Comparing the result with an error text therefore also fails when nothing was
// thrown. Exceptions not derived from std::exception pass through to the test framework.
std::string errorOf(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Each test gets its own temporary directory, scripted dialogs and recording process. A test
// writes its files, calls start(), scripts the answers a command will ask for, runs the command,
// and then compares the list, the picture, the file bytes and what the recorders saw.
class MainWindowTest : public ::testing::Test {
protected:
    // The list of reports lives outside the fixture, so errors left by an earlier test would
    // otherwise be counted in this one.
    void SetUp() override { reports().clear(); }
    // Tests may close the windows themselves before this runs, as resetting an empty pointer does
    // nothing.
    void TearDown() override { closeWindows(); }

    // The four windows in the order of start-up; `arguments` as after the program's name.
    void start(std::vector<std::string> arguments = {})
    {
        // The main window comes first because the other three take its pointer. It works on the
        // fixture's own dialogs and process objects, which is why answers scripted after start()
        // still reach it.
        main = std::make_unique<TPelvanox_wnd>(dialogs, process, std::move(arguments));
        info = std::make_unique<Twnd_info>(main.get());
        about = std::make_unique<Tabout_wnd>(dialogs, main.get());
        alpha = std::make_unique<Twnd_alpha>(main.get());
        main->setWindows(info.get(), about.get(), alpha.get());
        // Replaces the modal run of a dialog with a counter; a real modal loop would wait for a
        // user and hang the test.
        main->modalRunner = [this](QDialog&) { ++aboutRuns; };
        main->show();
    }

    void closeWindows()
    {
        // The reverse of the order in start(): the windows that were given a pointer to the main
        // window go before it, so that none of them outlives the window it refers to.
        alpha.reset();
        about.reset();
        info.reset();
        main.reset();
    }

    // Builds the dictionary in the temporary directory and returns the full path. Tests that work
    // out offsets with rasterStart must give it an equal spec, since the offsets depend on the
    // sizes of all textures before the one asked for.
    std::string write(const std::string& name, const DictionarySpec& spec)
    {
        const std::string path = dir.file(name);
        writeFile(path, buildDictionary(spec));
        return path;
    }

    QTreeWidgetItem* item(int i) { return main->ListView1->topLevelItem(i); }
    // Goes through the current item, as a user's choice does. Choosing the row that is already
    // current emits no change, so a test that needs a fresh display has to pass through another
    // row first.
    void select(int i) { main->ListView1->setCurrentItem(item(i)); }
    QImage shown() { return main->txdview->pixmap().toImage(); }
    // The top pixel row only, which is the whole picture for the one-row textures of
    // knownPixels(). The mask drops Qt's alpha byte, so that expected values can be written as
    // plain 0xRRGGBB.
    std::vector<QRgb> shownRow()
    {
        const QImage image = shown();
        std::vector<QRgb> row;
        for (int x = 0; x < image.width(); ++x) row.push_back(image.pixel(x, 0) & 0xFFFFFF);
        return row;
    }
    std::vector<std::string> columnTexts(int column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < main->ListView1->topLevelItemCount(); ++i)
            texts.push_back(item(i)->text(column).toStdString());
        return texts;
    }

    // Members are destroyed in reverse order of declaration, so the directory, the dialogs and the
    // recorder must stay declared above the windows that use them.
    TempDir dir;
    ScriptedDialogs dialogs;
    RecordingProcess process;
    std::unique_ptr<TPelvanox_wnd> main;
    std::unique_ptr<Twnd_info> info;
    std::unique_ptr<Tabout_wnd> about;
    std::unique_ptr<Twnd_alpha> alpha;
    int aboutRuns = 0;
};

// --- start-up ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, StartsWithTheStartPictureAndTextureCommandsDisabledWithoutAFileToOpen)
{
    // No argument, a path that does not exist, and a directory: each has to leave the window in
    // the same initial state without reporting an error.
    const std::vector<std::vector<std::string>> cases = {{}, {dir.file("missing.txd")}, {dir.path()}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? "no argument" : arguments[0]);
        start(arguments);
        EXPECT_EQ(main->windowTitle(), "Pelvanox 2.8");
        EXPECT_FALSE(main->OpenedOnce);
        EXPECT_EQ(main->txdview->pixmap().size(), QSize(200, 165));
        EXPECT_EQ(main->txdview->toolTip(), kStartPictureHint);
        EXPECT_EQ(main->ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(main->ListView1->isEnabled());
        // These commands act on a selected texture, so they stay disabled until a file has been
        // opened; the ones checked further down need no file and must work at once.
        for (QAction* a : {main->btn_rename, main->btn_renamealpha, main->btn_Newimage, main->btn_import,
                           main->btn_export, main->btn_delete, main->btn_duplicate})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        for (PushButton* b : {main->btn_import1, main->btn_export1, main->btn_alphaview, main->btn_imageeditor})
            EXPECT_FALSE(b->isInteractive()) << b->text().toStdString();
        EXPECT_FALSE(main->alp->isInteractive());
        EXPECT_FALSE(main->box_usealp->isInteractive());
        EXPECT_TRUE(main->OpenTXD1->isEnabled());
        EXPECT_TRUE(main->CreatenewTXD1->isEnabled());
        EXPECT_TRUE(main->About1->isEnabled());
        EXPECT_TRUE(main->btn_new->isInteractive());
        EXPECT_TRUE(main->btn_open->isInteractive());
        EXPECT_TRUE(main->about->isInteractive());
        EXPECT_TRUE(main->box_mirror->isInteractive());
        EXPECT_TRUE(reports().empty());
        // Needed before the next pass: start() would otherwise replace the main window while the
        // other three still hold a pointer to the old one.
        closeWindows();
    }
}

TEST_F(MainWindowTest, LayoutHasTheMenusShortcutsAndListColumns)
{
    start();
    const std::vector<std::pair<QAction*, QKeySequence>> shortcuts = {
        {main->OpenTXD1, QKeySequence("Ctrl+O")},      {main->CreatenewTXD1, QKeySequence("Ctrl+N")},
        {main->btn_rename, QKeySequence("Ctrl+R")},    {main->btn_renamealpha, QKeySequence("Ctrl+A")},
        {main->btn_Newimage, QKeySequence("Ctrl+Ins")}, {main->btn_import, QKeySequence("Ctrl+I")},
        {main->btn_export, QKeySequence("Ctrl+E")},    {main->btn_delete, QKeySequence(Qt::Key_Delete)},
        {main->btn_duplicate, QKeySequence(Qt::Key_Insert)}};
    for (const auto& [action, keys] : shortcuts) EXPECT_EQ(action->shortcut(), keys) << action->text().toStdString();
    // About is a plain entry that can be triggered directly, not a submenu.
    EXPECT_EQ(main->About1->menu(), nullptr);

    QHeaderView* header = main->ListView1->header();
    // A width of 0 marks a column that must be hidden. The raster offsets are kept in the "start"
    // and "end" columns although the user does not see them.
    const std::vector<std::pair<std::string, int>> columns = {{"Name", 130}, {"alpha name", 100}, {"bpp", 30},
                                                              {"width", 37}, {"height", 43},      {"start", 0},
                                                              {"size", 38},  {"end", 0}};
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        EXPECT_EQ(main->ListView1->headerItem()->text(c).toStdString(), columns[c].first);
        const bool hidden = columns[c].second == 0;
        EXPECT_EQ(main->ListView1->isColumnHidden(c), hidden) << columns[c].first;
        // Qt reports a hidden section as having size 0, so a width is compared only for the
        // columns on view.
        if (!hidden) {
            EXPECT_EQ(header->sectionSize(c), columns[c].second) << columns[c].first;
        }
    }
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(main->ListView1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(main->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
}

// A path given at start-up is opened in this very window: no second process is started, and the
// first row is selected and drawn without any click.
TEST_F(MainWindowTest, StartWithADictionaryOpensItAndShowsTheFirstRow)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    EXPECT_EQ(main->windowTitle(), "Pelvanox 2.8: known.txd");
    EXPECT_EQ(main->CurrentPath, path);
    EXPECT_EQ(main->FileBusy, 0);
    EXPECT_EQ(columnTexts(colName), (std::vector<std::string>{"pal8", "argb", "grey16"}));
    EXPECT_EQ(columnTexts(colAlphaName), (std::vector<std::string>{"pal8a", "", ""}));
    EXPECT_EQ(columnTexts(colBpp), (std::vector<std::string>{"8", "32", "16"}));
    const DictionarySpec spec = knownPixels();
    for (int i = 0; i < 3; ++i) {
        // The expected offsets come from the spec and not from the file, so an error in the
        // window's own walk through the chunks cannot hide. The sizes include the level size
        // field: 1030 for "pal8", 12 for "argb", 10 for "grey16".
        const int64_t startOffset = rasterStart(spec, static_cast<size_t>(i));
        const int64_t size = static_cast<int64_t>(spec.textures[static_cast<size_t>(i)].raster.size());
        EXPECT_EQ(item(i)->text(colStart).toStdString(), std::to_string(startOffset));
        EXPECT_EQ(item(i)->text(colSize).toStdString(), std::to_string(size));
        EXPECT_EQ(item(i)->text(colEnd).toStdString(), std::to_string(startOffset + size));
    }
    ASSERT_EQ(main->selectedItem(), item(0));
    // The indices are 1, 0, so entry 1 comes first: 200, 100, 50 is 0xC86432, then 10, 20, 30 is
    // 0x0A141E.
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC86432, 0x0A141E}));
    EXPECT_TRUE(main->txdview->toolTip().isEmpty());
    EXPECT_TRUE(main->ListView1->isEnabled());
    EXPECT_TRUE(main->btn_delete->isEnabled());
    EXPECT_TRUE(main->alp->isInteractive());
    EXPECT_TRUE(main->btn_import1->isInteractive());
    EXPECT_TRUE(process.starts.empty());
    EXPECT_TRUE(reports().empty());
}

// --- the trailing-bytes offer -------------------------------------------------------------------

TEST_F(MainWindowTest, TrailingBytesPromptAndWhatYesAndNoDo)
{
    DictionarySpec spec;
    spec.textures = {{.name = "a"}};
    // The bytes appended after the dictionary are what triggers the question, and their number,
    // 2048, has to appear in its text.
    spec.trailing = Bytes(2048, 0xAB);
    const Bytes original = buildDictionary(spec);
    const uint32_t dictSize = u32At(original, 4);  // the dictionary chunk ends at dict_size + 12
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::string path = dir.file(yes ? "yes.txd" : "no.txd");
        writeFile(path, original);
        // Assigned in place, so that the confirms counted below belong to this pass alone.
        dialogs = ScriptedDialogs();
        dialogs.confirmAnswers = {yes};
        start({path});
        ASSERT_EQ(dialogs.confirms.size(), 1u);
        EXPECT_EQ(dialogs.confirms[0],
                  "this file contains some unneeded bytes after end\r"
                  "they are probably there because txd was in img file\r"
                  "do you want to remove them? this makes file smaller for 2048 bytes\r"
                  "this will not affect textures, if you import any image into this txd they will be automaticly "
                  "removed!");
        const Bytes after = readFile(path);
        // Yes cuts the file right after the dictionary chunk, at the size read from byte 4 plus
        // 12; No must leave it byte for byte as it was. Either way the texture is listed.
        const Bytes expected = yes ? Bytes(original.begin(), original.begin() + (dictSize + 12)) : original;
        EXPECT_EQ(after, expected);
        EXPECT_EQ(main->ListView1->topLevelItemCount(), 1);
        closeWindows();
    }
}

// --- the second open ----------------------------------------------------------------------------

TEST_F(MainWindowTest, SecondOpenStartsAFreshInstanceWithTheArgumentVectorAndEndsThisOne)
{
    const std::string first = write("first.txd", knownPixels());
    DictionarySpec other;
    other.textures = {{.name = "only"}};
    // Quotes, spaces and shell characters pass as one argument, untouched.
    const std::string second = write("my \"odd\" name;$(true) `x`.txd", other);
    start({first});
    // Scripted after start(), because the first file came from the arguments and asked for no
    // dialog.
    dialogs.fileAnswers = {second};
    main->btn_openClick();

    ASSERT_EQ(dialogs.fileCalls.size(), 1u);
    EXPECT_EQ(dialogs.fileCalls[0].filter, "*.txd|*.txd");
    // The path travels as one element of an argument vector. Were it joined into a command line,
    // the quotes, spaces and $(...) in the name would be split or interpreted.
    EXPECT_EQ(process.starts, (std::vector<std::vector<std::string>>{{RecordingProcess::kExecutable, second}}));
    EXPECT_EQ(process.terminations, 1);
    // The recorder's end returns, as a failed end would: the window says so and opens the file itself.
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{kStillRunningMessage}));
    EXPECT_EQ(columnTexts(colName), (std::vector<std::string>{"only"}));
    EXPECT_EQ(main->CurrentPath, second);
}

// When no new process can be started, this one must not be ended, or the user would be left with
// no window at all.
TEST_F(MainWindowTest, ProcessThatCannotStartKeepsThisWindowAndOpensTheFileHere)
{
    const std::string first = write("first.txd", knownPixels());
    DictionarySpec other;
    other.textures = {{.name = "only"}};
    const std::string second = write("second.txd", other);
    start({first});
    process.failStart = true;
    // The error still reaches the caller, but only after the second file has been opened here: the
    // list below already shows its rows.
    EXPECT_EQ(errorOf([&] { main->opentxd(second); }), "File not found");
    EXPECT_EQ(process.terminations, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(columnTexts(colName), (std::vector<std::string>{"only"}));
    EXPECT_EQ(main->selectedItem(), item(0));
}

TEST_F(MainWindowTest, DroppedFilesOpenTheFirstOnly)
{
    const std::string a = write("a.txd", knownPixels());
    DictionarySpec other;
    other.textures = {{.name = "b"}};
    const std::string b = write("b.txd", other);
    start();
    // The drag and drop events keep only a pointer to the mime data, so it has to outlive both of
    // them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b))});
    // A drop follows an enter event in real use, so the enter is sent first and gives the window
    // its chance to accept the drag.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main.get(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main.get(), &drop);
    EXPECT_EQ(main->CurrentPath, a);
    EXPECT_EQ(main->windowTitle(), "Pelvanox 2.8: a.txd");
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 3);
    // Nothing was open before the drop, so the file is opened in this window without a relaunch,
    // and the second path is ignored.
    EXPECT_TRUE(process.starts.empty());
}

// --- the display --------------------------------------------------------------------------------

TEST_F(MainWindowTest, SelectingRowsShowsThePixelsOfEachDepthInBothModes)
{
    start({write("known.txd", knownPixels())});
    struct Case {
        int row;
        bool alphaMode;
        std::vector<QRgb> pixels;
    };
    // The 16-bit values go through a division by 255 and a cut to the low byte: 65279 / 255 is
    // 255; 65280 / 255 is 256, whose low byte is 0; 65535 / 255 is 257, whose low byte is 1. Their
    // picture is the same in both modes.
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
        // The box is set before the row, so both ways of redisplaying are used. In the second case
        // row 0 is already current and the toggle alone has to redraw it; in the third the toggle
        // redraws row 0 before the selection moves to row 1.
        main->alp->setChecked(c.alphaMode);
        select(c.row);
        EXPECT_EQ(shownRow(), c.pixels);
        // The label takes the size of the picture, so a wide texture shown before must not leave
        // its width behind.
        EXPECT_EQ(main->txdview->size(), QSize(static_cast<int>(c.pixels.size()), 1));
        EXPECT_TRUE(main->txdview->isVisibleTo(main->ScrollBox1));
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, TextureOfNoPixelsShowsAnEmptyPicture)
{
    // One texture without width and one without height: either zero makes the pixel count zero and
    // must give an empty picture instead of an error.
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "flat", .depth = 32, .width = 0, .height = 3});
    spec.textures.push_back({.name = "thin", .depth = 8, .width = 5, .height = 0});
    start({write("empty.txd", spec)});
    for (int row : {3, 4}) {
        // A row with a real picture is shown before each empty one, so that a picture left over
        // from the previous selection cannot pass for a correct result.
        select(1);
        ASSERT_EQ(main->txdview->size(), QSize(2, 1));
        select(row);
        EXPECT_TRUE(main->txdview->pixmap().isNull()) << row;
        EXPECT_EQ(main->txdview->size(), QSize(0, 0)) << row;
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, AlphaChannelModeRedisplaysTheSelectedRow)
{
    start({write("known.txd", knownPixels())});
    select(1);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
    // A real click near the left edge goes through the control's own mouse handling, whereas
    // setChecked further down covers a change made by code. Both must redraw the current row.
    QTest::mouseClick(main->alp, Qt::LeftButton, Qt::NoModifier, QPoint(5, main->alp->height() / 2));
    EXPECT_TRUE(main->alp->isChecked());
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x040404, 0x636363}));
    main->alp->setChecked(false);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
}

TEST_F(MainWindowTest, DepthWithoutDecoderKeepsThePictureButRefreshesTheGrid)
{
    DictionarySpec spec = knownPixels();
    // The display has no decoder for depth 24, so the texture can be listed and selected but not
    // drawn.
    spec.textures.push_back({.name = "odd", .depth = 24, .width = 1, .height = 1, .hasAlpha = 1});
    spec.closingBytes = false;
    start({write("odd.txd", spec)});
    // Row 1 has has_alpha 0 and leaves the box unchecked. Finding it checked after row 3 shows
    // that the box and the info grid were refreshed although the picture was not.
    select(1);
    const QImage before = shown();
    select(3);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(item(3)->text(colEnd).toStdString(), "");
    EXPECT_TRUE(main->box_usealp->isChecked());
    EXPECT_EQ(info->info->item(13, 1)->text().toStdString(), "1");
}

TEST_F(MainWindowTest, TheAlphaUsedBoxSetByTheDisplayWritesNothing)
{
    DictionarySpec spec;
    spec.textures = {{.name = "on", .hasAlpha = 1}, {.name = "off", .hasAlpha = 0}, {.name = "two", .hasAlpha = 2}};
    const std::string path = write("alpha.txd", spec);
    // Read before the window opens the file, so that a write made during start-up would be noticed
    // too.
    const Bytes original = readFile(path);
    start({path});
    struct Step {
        int row;
        bool checked;
    };
    // has_alpha 2 leaves the box as the texture shown before set it.
    for (const Step& s : std::vector<Step>{{0, true}, {1, false}, {2, false}, {0, true}, {2, true}}) {
        // Each selection may set the box from code, which looks like a toggle to whoever listens.
        // If that were taken for the user's click, the field would be written back; the comparison
        // after all the steps would show it.
        select(s.row);
        EXPECT_EQ(main->box_usealp->isChecked(), s.checked) << "row " << s.row;
    }
    EXPECT_EQ(readFile(path), original);
}

TEST_F(MainWindowTest, ToggledAlphaUsedWritesTheTwoFieldsAndNothingElse)
{
    const std::string path = write("known.txd", knownPixels());
    // The expected file is the original with only the two fields patched, so a change to any other
    // byte, or to the length, fails the comparison.
    Bytes expected = readFile(path);
    start({path});
    select(0);  // 8 bit, has_alpha 1
    ASSERT_TRUE(main->box_usealp->isChecked());
    QTest::mouseClick(main->box_usealp, Qt::LeftButton, Qt::NoModifier, QPoint(5, main->box_usealp->height() / 2));
    EXPECT_FALSE(main->box_usealp->isChecked());
    // The texture header begins 124 bytes before the raster. Both changed fields lie in it, at
    // offsets 108 and 112; the second is has_alpha.
    const int64_t header = rasterStart(knownPixels(), 0) - 124;
    putU32At(expected, header + 108, 0x2600);
    putU32At(expected, header + 112, 0);
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, DamagedFileKeepsTheRowsBuiltAndReportsTheError)
{
    DictionarySpec spec = knownPixels();
    // The file claims five textures but holds three, so the reader runs off the end while looking
    // for the fourth. The rows already built must survive that.
    spec.countOverride = 5;
    start({write("damaged.txd", spec)});
    EXPECT_EQ(columnTexts(colName), (std::vector<std::string>{"pal8", "argb", "grey16"}));
    // The error comes from the opening during start-up, where no caller in the test could catch
    // it, so it is read from the reporter.
    EXPECT_EQ(reports(), (std::vector<std::string>{"Read beyond end of file"}));
    EXPECT_EQ(main->selectedItem(), item(0));
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC86432, 0x0A141E}));
    // The busy count has to return to 0 on the error path as well as after a normal open.
    EXPECT_EQ(main->FileBusy, 0);
    EXPECT_TRUE(main->btn_import->isEnabled());
}

TEST_F(MainWindowTest, RasterPastTheEndShowsTheRowsReadAndReportsTheError)
{
    DictionarySpec spec;
    // Two by three pixels of four bytes need 24 bytes, but the raster holds only 16. Without
    // closing bytes the file ends there, so the third row cannot be read.
    spec.textures = {{.name = "cut", .depth = 32, .width = 2, .height = 3,
                      .raster = raster32({{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}})}};
    spec.closingBytes = false;
    start({write("cut.txd", spec)});
    EXPECT_EQ(reports(), (std::vector<std::string>{"Read beyond end of file"}));
    EXPECT_EQ(main->FileBusy, 0);
    const QImage image = shown();
    // Only the two rows that could be read are asserted; whether the picture keeps its full height
    // is left open. Pixel (1, 1) is the fourth one stored, hence 0x040404.
    ASSERT_GE(image.height(), 2);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x040404u);
}

// The title is changed and the controls are enabled even though the open fails, and the start
// picture's hint is gone.
TEST_F(MainWindowTest, FileThatCannotBeOpenedStillEnablesTheControls)
{
    start();
    EXPECT_EQ(errorOf([&] { main->opentxd(dir.file("gone.txd")); }), "File not found");
    EXPECT_EQ(main->windowTitle(), "Pelvanox 2.8: gone.txd");
    EXPECT_EQ(main->FileBusy, 0);
    EXPECT_TRUE(main->ListView1->isEnabled());
    EXPECT_TRUE(main->btn_duplicate->isEnabled());
    EXPECT_TRUE(main->txdview->toolTip().isEmpty());
}

// --- delete, duplicate, new image, new dictionary --------------------------------------------

TEST_F(MainWindowTest, DeleteOnTheOnlyRowShowsTheMessageAndChangesNothing)
{
    DictionarySpec spec;
    spec.textures = {{.name = "alone"}};
    const std::string path = write("alone.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    // Key shortcuts are delivered only to an active window, so the test waits for activation
    // before it sends Del to the list.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->ListView1->setFocus();
    QTest::keyClick(main->ListView1, Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"wanna get shot? you need at least one image!"}));
    EXPECT_EQ(readFile(path), original);
    // A refused delete leaves the length as it was, so there is no reason to reopen the file.
    EXPECT_TRUE(process.starts.empty());
}

TEST_F(MainWindowTest, CommandsThatChangeTheLengthReopenTheFile)
{
    struct Case {
        const char* name;
        std::function<void(TPelvanox_wnd&)> run;
        std::vector<std::string> rowsAfter;
    };
    // Each command runs with the first row selected, as it is after start-up. Delete therefore
    // removes "pal8", and duplicate adds a second "pal8" at the end of the list, not next to the
    // original.
    const std::vector<Case> cases = {
        {"delete", [](TPelvanox_wnd& w) { w.btn_deleteClick(); }, {"argb", "grey16"}},
        {"duplicate", [](TPelvanox_wnd& w) { w.btn_duplicateClick(); }, {"pal8", "argb", "grey16", "pal8"}},
        {"new image", [](TPelvanox_wnd& w) { w.btn_NewimageClick(); }, {"pal8", "argb", "grey16", "new_image"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh recorders for each command; otherwise the starts and terminations of the earlier
        // ones would add up.
        process = RecordingProcess();
        dialogs = ScriptedDialogs();
        const std::string path = write(std::string(c.name) + ".txd", knownPixels());
        start({path});
        c.run(*main);
        // A change of length moves the offsets of later textures, so the window reopens the file
        // by the same relaunch as a second open, this time with its own path.
        EXPECT_EQ(process.starts, (std::vector<std::vector<std::string>>{{RecordingProcess::kExecutable, path}}));
        EXPECT_EQ(process.terminations, 1);
        // Carried on in this process after the recorder's end returned: the list is the file's.
        EXPECT_EQ(columnTexts(colName), c.rowsAfter);
        EXPECT_TRUE(reports().empty());
        closeWindows();
    }
}

TEST_F(MainWindowTest, CommandThatFailsDoesNotReopen)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    // The rows are already in the list when the file disappears, so each command finds its
    // selected row and fails only when it turns to the file.
    std::remove(path.c_str());
    for (auto command : {&TPelvanox_wnd::btn_deleteClick, &TPelvanox_wnd::btn_duplicateClick,
                         &TPelvanox_wnd::btn_NewimageClick})
        EXPECT_EQ(errorOf([&] { (main.get()->*command)(); }), "File not found");
    // Reopening after a failure would replace a list that still matches what the user was working
    // on, so neither a start nor a change of the rows is allowed.
    EXPECT_TRUE(process.starts.empty());
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 3);
}

TEST_F(MainWindowTest, ErrorsOfTheUsersCommandsReachTheReporter)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Both commands below come from real input events and not from a direct call. Their exceptions
    // cannot reach the test through errorOf and have to arrive at the reporter, one for the click
    // and one for the key.
    std::remove(path.c_str());
    const bool before = main->box_usealp->isChecked();
    QTest::mouseClick(main->box_usealp, Qt::LeftButton, Qt::NoModifier, QPoint(5, main->box_usealp->height() / 2));
    EXPECT_NE(main->box_usealp->isChecked(), before);  // the box keeps what the user gave it
    main->ListView1->setFocus();
    QTest::keyClick(main->ListView1, Qt::Key_Insert);
    EXPECT_EQ(reports(), (std::vector<std::string>{"File not found", "File not found"}));
    EXPECT_TRUE(process.starts.empty());
}

TEST_F(MainWindowTest, InsKeyDuplicatesTheSelectedRow)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Row 1 is chosen, not the first, so that the "argb" at the end of the list can only come from
    // the selection.
    select(1);
    main->ListView1->setFocus();
    QTest::keyClick(main->ListView1, Qt::Key_Insert);
    EXPECT_EQ(columnTexts(colName), (std::vector<std::string>{"pal8", "argb", "grey16", "argb"}));
    EXPECT_EQ(process.starts.size(), 1u);
}

TEST_F(MainWindowTest, CreateNewTxdWritesTheFileUnderTheTxdExtensionAndOpensIt)
{
    start();
    // The first dialog is cancelled; the second answer carries a foreign extension that has to be
    // replaced and not added to, so "fresh.bmp" becomes "fresh.txd".
    dialogs.fileAnswers = {std::nullopt, dir.file("fresh.bmp")};
    main->CreatenewTXD1Click();
    // An empty directory proves that the cancelled dialog created no file.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    main->CreatenewTXD1Click();
    ASSERT_EQ(dialogs.fileCalls.size(), 2u);
    EXPECT_TRUE(dialogs.fileCalls[1].save);
    EXPECT_EQ(dialogs.fileCalls[1].filter, "*.txd|*.txd");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"fresh.txd"});
    EXPECT_EQ(main->CurrentPath, dir.file("fresh.txd"));
    EXPECT_EQ(columnTexts(colName), std::vector<std::string>{"new_image"});
    EXPECT_EQ(item(0)->text(colStart).toStdString(), "140");
    // No file was open before, so the new one is shown in this window without a relaunch.
    EXPECT_TRUE(process.starts.empty());
}

// --- renaming -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, HeaderClicksRenameOnlyFromTheNameColumns)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    QHeaderView* header = main->ListView1->header();
    // Aims five pixels into the section so that the click falls inside that column. It goes to the
    // viewport, which is the widget that receives the mouse in a Qt item view.
    auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(colBpp);
    EXPECT_TRUE(dialogs.inputs.empty());

    dialogs.inputAnswers = {std::nullopt};
    clickHeader(colName);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].caption, "rename");
    EXPECT_EQ(dialogs.inputs[0].prompt, "new name:");
    // The dialog is offered the whole 32-byte field, zeros included: 4 characters and 28 zero
    // bytes.
    EXPECT_EQ(dialogs.inputs[0].initial, std::string("pal8") + std::string(28, '\0'));
    EXPECT_EQ(readFile(path), original);  // Cancel writes nothing

    dialogs.inputAnswers = {std::string("maskname")};
    clickHeader(colAlphaName);
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[1].prompt, "enter new name for alpha channel:");
    EXPECT_EQ(item(0)->text(colAlphaName).toStdString(), "maskname");
    // The row's copy of the header must change along with the visible text, since later commands
    // read the names from there.
    EXPECT_EQ(nameText(main->rowOf(item(0)).header.alpha_name), "maskname");
    const Bytes after = readFile(path);
    // The texture name starts 80 bytes before the raster and is 32 bytes long, so the alpha name
    // starts 48 before it. The new name is padded with zeros to the full field: 8 + 24.
    const int64_t alphaName = rasterStart(knownPixels(), 0) - 48;
    EXPECT_EQ(std::string(after.begin() + alphaName, after.begin() + alphaName + 32),
              std::string("maskname") + std::string(24, '\0'));
}

TEST_F(MainWindowTest, RenameShortcutsWorkFromTheList)
{
    start({write("known.txd", knownPixels())});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->ListView1->setFocus();
    // Both dialogs are cancelled, as only their opening is of interest here.
    dialogs.inputAnswers = {std::nullopt, std::nullopt};
    QTest::keyClick(main->ListView1, Qt::Key_R, Qt::ControlModifier);
    // Ctrl+A usually means "select all" in an item view; here the shortcut of the rename command
    // has to win over it.
    QTest::keyClick(main->ListView1, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[0].prompt, "new name:");
    EXPECT_EQ(dialogs.inputs[1].prompt, "enter new name for alpha channel:");
    EXPECT_EQ(dialogs.inputs[1].initial, std::string("pal8a") + std::string(27, '\0'));
}

// The row shows what the file now holds: the first 32 bytes of a longer answer.
TEST_F(MainWindowTest, RenameShowsTheStoredPartOfAFortyCharacterAnswer)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    // Eight characters more than the 32-byte field can hold.
    const std::string forty(40, 'n');
    dialogs.inputAnswers = {forty};
    // Triggering a disabled action does nothing, so it is enabled explicitly first.
    main->btn_rename->setEnabled(true);
    main->btn_rename->trigger();
    EXPECT_EQ(item(0)->text(colName).toStdString(), std::string(32, 'n'));
    const Bytes after = readFile(path);
    const int64_t name = rasterStart(knownPixels(), 0) - 80;
    EXPECT_EQ(std::string(after.begin() + name, after.begin() + name + 32), std::string(32, 'n'));
    // The first letter of "pal8a" still follows the name, which shows that the surplus eight
    // characters were not written over the next field.
    EXPECT_EQ(after[static_cast<size_t>(name + 32)], 'p');  // the alpha name that follows is untouched
}

TEST_F(MainWindowTest, InPlaceEditRenamesTheRowWithItsLatin1Bytes)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    main->ListView1->editItem(item(1), colName);
    // The editor exists as a child of the list only while a cell is being edited, so it has to be
    // looked up after editItem.
    auto* editor = main->ListView1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // A character outside ASCII that is one byte, E9, in Latin-1 but would be two in UTF-8. The
    // file must receive the single byte, which leaves 28 zeros in the field.
    editor->setText(QString::fromLatin1("caf\xE9"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the item view closes its editor through a queued call
    EXPECT_EQ(item(1)->text(colName), QString::fromLatin1("caf\xE9"));
    EXPECT_EQ(nameText(main->rowOf(item(1)).header.texture_name), "caf\xE9");
    Bytes expected = original;
    const int64_t name = rasterStart(knownPixels(), 1) - 80;
    const std::string field = std::string("caf\xE9") + std::string(28, '\0');
    std::copy(field.begin(), field.end(), expected.begin() + name);
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, InsAndDelWhileANameIsEditedInPlaceActOnTheText)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->ListView1->editItem(item(1), colName);
    auto* editor = main->ListView1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText("abcd");
    // With the cursor behind the "a", Del removes the "b" and leaves "acd", while Ins changes no
    // text. If the list's shortcuts took the keys instead, a texture would be duplicated or
    // deleted.
    editor->setCursorPosition(1);
    QTest::keyClick(editor, Qt::Key_Insert);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text().toStdString(), "acd");
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(process.starts.empty());
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 3);
}

TEST_F(MainWindowTest, InPlaceEditThatCannotBeWrittenKeepsTheRowAndReports)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    main->ListView1->editItem(item(0), colName);
    auto* editor = main->ListView1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Removed while the editor is open, so that opening the cell succeeds and only the commit on
    // Return fails. The cell must then go back to the stored name and not show one the file never
    // received.
    std::remove(path.c_str());
    editor->setText("other");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the item view closes its editor through a queued call
    EXPECT_EQ(item(0)->text(colName).toStdString(), "pal8");
    EXPECT_EQ(reports(), (std::vector<std::string>{"File not found"}));
}

// An underscore sits in the font's lowest pixel row: the list's grid line must not cover it, and the
// in-place editor must be tall enough to show it.
TEST_F(MainWindowTest, UnderscoresInNamesStayVisibleInTheListAndItsEditor)
{
    DictionarySpec spec;
    // The first row takes the selection at start-up, which keeps its highlight away from the two
    // rows compared. They differ only in the underscores of the one and the empty name of the
    // other.
    spec.textures = {{.name = "top"}, {.name = "___"}, {.name = ""}};
    start({write("underscore.txd", spec)});
    QTreeWidget* list = main->ListView1;
    const QImage view = list->viewport()->grab().toImage();
    const QRect underscores = list->visualRect(list->model()->index(1, colName));
    const QRect empty = list->visualRect(list->model()->index(2, colName));
    // Images of different size are never equal in Qt, so the inequality below would prove nothing
    // without this.
    ASSERT_EQ(underscores.size(), empty.size());
    EXPECT_NE(view.copy(underscores), view.copy(empty));

    list->editItem(item(1), colName);
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Checks the height alone: an editor lower than its own minimum hint would cut off the bottom
    // pixel row of the text.
    EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
}

// --- the image info window ----------------------------------------------------------------------

TEST_F(MainWindowTest, InfoGridIsFilledByTheDisplayAndWritesEveryChange)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    EXPECT_FALSE(info->isVisible());
    // The same button shows the window and, at the end of the test, hides it again.
    main->btn_imageeditorClick();
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->windowTitle(), "image info");
    EXPECT_EQ(info->size(), QSize(183, 273));
    EXPECT_EQ(info->info->rowCount(), 17);
    // Cells of 90 x 13 and their grid line, which Qt counts in the section.
    EXPECT_EQ(info->info->columnWidth(1), 90 + 1);
    EXPECT_EQ(info->info->rowHeight(16), 13 + 1);
    EXPECT_EQ(info->Label1->text().toStdString(), "Edit at your own risk...\nchanges are saved immediatly!");
    // The headings in row 0 and the property names in column 0 must not be editable; the values in
    // column 1 are.
    EXPECT_EQ(info->info->item(0, 0)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    EXPECT_EQ(info->info->item(5, 0)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    EXPECT_EQ(info->info->item(0, 0)->text(), "Property");
    EXPECT_EQ(info->info->item(0, 1)->text(), "Value");
    EXPECT_EQ(info->info->item(13, 0)->text(), "uses alpha?");
    select(1);
    EXPECT_EQ(info->info->item(13, 1)->text(), "0");  // has_alpha of "argb"
    // The raster format 0x0500 of "argb" in decimal.
    EXPECT_EQ(info->info->item(12, 1)->text(), "1280");

    // Row 13, "uses alpha?": clear the cell, then type 1.
    info->info->setCurrentCell(13, 1);
    info->info->editItem(info->info->item(13, 1));
    auto* editor = info->info->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The grid writes on every change of the text, not only when the editor is closed. The emptied
    // cell is therefore reported at once as an invalid integer, and the file must stay unchanged.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(reports(), (std::vector<std::string>{"'' is not a valid integer value"}));
    EXPECT_EQ(readFile(path), original);
    QTest::keyClicks(editor, "1");
    Bytes expected = original;
    // has_alpha lies at offset 112 of the 124-byte header, that is 12 bytes before the raster.
    putU32At(expected, rasterStart(knownPixels(), 1) - 124 + 112, 1);
    // The value is in the file before Return is pressed. Closing the editor afterwards must
    // neither alter it nor add a second report.
    EXPECT_EQ(readFile(path), expected);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the item view closes its editor through a queued call
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(info->info->item(13, 1)->text(), "1");
    EXPECT_EQ(reports().size(), 1u);

    main->btn_imageeditorClick();
    EXPECT_FALSE(info->isVisible());
}

TEST_F(MainWindowTest, CellEditorStillOpenWhenTheWindowsCloseWritesNothingMore)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    select(1);
    main->btn_imageeditorClick();
    // The editor must have the focus when the windows close, because losing it is what could make
    // Qt commit the text once more.
    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info.get()));
    info->info->setCurrentCell(14, 1);
    info->info->editItem(info->info->item(14, 1));
    auto* editor = info->info->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, "7");
    const Bytes typed = readFile(path);
    // The value is a single byte at offset 121 of the header, three bytes before the raster.
    // Opening the editor selects the old text, so the key gives 7 and not 17.
    EXPECT_EQ(typed[static_cast<size_t>(rasterStart(knownPixels(), 1) - 124 + 121)], 7);  // typed over the cell's 1
    // The info window is destroyed with its editor still open; a late commit during that could
    // write to the file again.
    closeWindows();
    EXPECT_EQ(readFile(path), typed);
}

// --- import and export --------------------------------------------------------------------------

TEST_F(MainWindowTest, ExportPresetsTheTextureNameElseTheAlphaNameElseTheLastName)
{
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm"}, {.name = "", .alphaName = "justalpha"},
                     {.name = "", .alphaName = ""}};
    start({write("names.txd", spec)});
    main->SaveDialog1Name = "earlier.bmp";
    // The order matters. Row 2 has no names and keeps the earlier one; row 0 prefers "road" to
    // "roadm"; row 1 falls back to its alpha name; row 2 then repeats "justalpha", although every
    // dialog was cancelled.
    const std::vector<std::pair<int, std::string>> cases = {{2, "earlier.bmp"}, {0, "road"}, {1, "justalpha"},
                                                            {2, "justalpha"}};
    for (const auto& [row, preset] : cases) {
        dialogs.fileAnswers = {std::nullopt};
        select(row);
        main->btn_exportClick();
        ASSERT_FALSE(dialogs.fileCalls.empty());
        EXPECT_TRUE(dialogs.fileCalls.back().save);
        EXPECT_EQ(dialogs.fileCalls.back().filter, "*.bmp|*.bmp");
        EXPECT_EQ(dialogs.fileCalls.back().presetName, preset) << "row " << row;
    }
}

TEST_F(MainWindowTest, ExportSavesTheShownPictureUnderTheBmpExtension)
{
    start({write("known.txd", knownPixels())});
    select(1);
    // The picture on show is saved, not the stored colours: in this mode the second pixel is its
    // alpha 99 as grey, where colour mode would give 7, 128, 250. The extension .png is replaced
    // by .bmp.
    main->alp->setChecked(true);
    dialogs.fileAnswers = {dir.file("picture.png")};
    main->btn_exportClick();
    const Bitmap saved = loadBmp(dir.file("picture.bmp"));
    ASSERT_EQ(saved.pixelFormat(), PixelFormat::Bits32);
    ASSERT_EQ(saved.width(), 2);
    EXPECT_EQ(saved.colorAt(1, 0), (Rgb{99, 99, 99}));
}

TEST_F(MainWindowTest, ImportRefusalKeepsAlphaChannelModeAndTheFile)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    const std::string bmp = dir.file("true.bmp");
    // A 32-bit bitmap of the right dimensions, so the depth alone is the ground for the refusal by
    // the 8-bit texture.
    writeFile(bmp, buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes(8, 7)}}));
    start({path});
    select(0);  // 8 bit
    main->alp->setChecked(true);
    dialogs.fileAnswers = {bmp};
    main->btn_importClick();
    EXPECT_EQ(dialogs.fileCalls.back().filter, "*.bmp|*.bmp");
    EXPECT_FALSE(dialogs.fileCalls.back().save);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"you need a 8 bit image..."}));
    // The bitmap is refused before the window leaves this mode, unlike a successful import or a
    // file that cannot be loaded.
    EXPECT_TRUE(main->alp->isChecked());
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(process.starts.empty());
}

TEST_F(MainWindowTest, ImportSuccessUnchecksAlphaModeAndReopens)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    const std::string bmp = dir.file("alpha.bmp");
    // The bitmap stores blue, green, red and a fourth byte, so the red values are 200 and 100.
    // They become the alpha bytes 0xC8 and 0x64; the 9s must not show up anywhere.
    writeFile(bmp, buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes{9, 9, 200, 0, 9, 9, 100, 0}}}));
    start({path});
    select(1);  // 32 bit
    // The mode decides what an import replaces: checked, the bitmap goes into the alpha of the
    // texture; unchecked, into its colours.
    main->alp->setChecked(true);
    dialogs.fileAnswers = {bmp};
    main->btn_importClick();
    EXPECT_FALSE(main->alp->isChecked());
    EXPECT_EQ(process.starts, (std::vector<std::vector<std::string>>{{RecordingProcess::kExecutable, path}}));
    const Bytes after = readFile(path);
    EXPECT_NE(after, original);
    EXPECT_EQ(after.size(), u32At(after, 4) + 12u);  // a whole stream, nothing behind it
    // The alpha of the 32-bit texture took the bitmap's red; its colours stayed.
    select(1);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
    main->alp->setChecked(true);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC8C8C8, 0x646464}));
    EXPECT_TRUE(reports().empty());
}

// The redisplay in colour reads the rewritten file with the rows' old offsets; when it fails, the
// list must still be rebuilt from the file, or the next command would work on stale offsets.
TEST_F(MainWindowTest, ImportReopensEvenWhenTheRedisplayFails)
{
    const std::string path = write("known.txd", knownPixels());
    const std::string bmp = dir.file("alpha.bmp");
    // Three pixels where the texture has two, so the import changes the length of the file and the
    // old offsets really are stale.
    writeFile(bmp, buildBmp({.width = 3, .height = 1, .bpp = 32, .rows = {Bytes(12, 5)}}));
    start({path});
    select(1);  // 32 bit, 2 x 1; a colour import of another size
    // The window's own handler of the box is taken off first and then replaced by one that throws,
    // which makes the redisplay fail at a known point. In the other order the disconnect would
    // remove the new handler as well.
    QObject::disconnect(main->alp, &CheckBox::toggled, nullptr, nullptr);
    // A direct connection runs the handler inside the call that unchecks the box, so the exception
    // passes through the import itself.
    QObject::connect(main->alp, &CheckBox::toggled, main.get(), [] { throw InOutError("Disk full", 28); },
                     Qt::DirectConnection);
    dialogs.fileAnswers = {bmp};
    EXPECT_EQ(errorOf([&] { main->btn_importClick(); }), "Disk full");
    EXPECT_FALSE(main->alp->isChecked());
    EXPECT_EQ(process.starts, (std::vector<std::vector<std::string>>{{RecordingProcess::kExecutable, path}}));
    // Carried on here after the recorder's end returned: the rows are the rewritten file's.
    EXPECT_EQ(item(1)->text(colWidth).toStdString(), "3");
    // The texture before it grew by one pixel of four bytes, so the raster of row 2 starts four
    // bytes later.
    EXPECT_EQ(item(2)->text(colStart).toStdString(), std::to_string(rasterStart(knownPixels(), 2) + 4));
}

TEST_F(MainWindowTest, ImportOfABitmapThatCannotBeLoadedUnchecksAlphaModeAndChangesNothing)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    select(1);
    main->alp->setChecked(true);
    dialogs.fileAnswers = {dir.file("nothing-here.bmp")};
    EXPECT_EQ(errorOf([&] { main->btn_importClick(); }), "File not found");
    // The mode is left even though nothing was imported; the file and the process stay untouched.
    EXPECT_FALSE(main->alp->isChecked());
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(process.starts.empty());
}

TEST_F(MainWindowTest, CommandsWithoutASelectedRowDoNothing)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    // Qt keeps a current item after the selection is cleared, so commands have to go by the
    // selection and not by the current row. Each call below must return before it opens a dialog
    // or touches the file.
    main->ListView1->clearSelection();
    ASSERT_EQ(main->selectedRow(), nullptr);
    const QImage before = shown();
    main->btn_exportClick();
    main->btn_importClick();
    main->btn_renameClick();
    main->btn_deleteClick();
    main->btn_duplicateClick();
    main->alp->setChecked(true);
    // Flipped by code with no row to write to, so it must neither change the file nor report an
    // error.
    main->box_usealp->setChecked(!main->box_usealp->isChecked());
    info->infoSetEditText();
    // The mix view is shown but draws nothing, so "alpha channel mode" keeps its state.
    main->btn_alphaviewClick();
    EXPECT_TRUE(alpha->isVisible());
    EXPECT_TRUE(main->alp->isChecked());
    EXPECT_TRUE(dialogs.fileCalls.empty());
    EXPECT_TRUE(dialogs.inputs.empty());
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(process.starts.empty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, EachFileDialogStartsWithTheNameOfItsOwnLastUse)
{
    const std::string path = write("known.txd", knownPixels());
    const std::string bmp = dir.file("true.bmp");
    writeFile(bmp, buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes(8, 7)}}));
    start({path});
    select(0);  // 8 bit: the 32-bit bitmap is refused and the file stays as it is
    struct Case {
        const char* dialog;
        std::function<void()> run;
        std::string answer;
    };
    // Each command stores its answer under its own dialog. The new dictionary is made last, so the
    // import before it still works on the known file with its 8-bit row.
    const std::vector<Case> cases = {
        {"OpenDialog1", [&] { main->btn_openClick(); }, path},
        {"OpenDialog2", [&] { main->btn_importClick(); }, bmp},
        {"SaveDialog2", [&] { main->CreatenewTXD1Click(); }, dir.file("made.bmp")},
    };
    for (const Case& c : cases) {
        dialogs.fileAnswers = {c.answer};
        c.run();
    }
    ASSERT_EQ(dialogs.fileCalls.size(), cases.size());
    // The second pass cancels every dialog and looks only at the name offered. It is the answer
    // exactly as given: "made.bmp", although the file was written as "made.txd".
    for (const Case& c : cases) {
        dialogs.fileAnswers = {std::nullopt};
        c.run();
        EXPECT_EQ(dialogs.fileCalls.back().presetName, c.answer) << c.dialog;
    }
    // The first calls in the record are those of the first pass. They started empty, so no dialog
    // picked up the name used by another.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(dialogs.fileCalls[i].presetName, "") << cases[i].dialog;
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, DialogCommandsGiveTheFocusBackToTheList)
{
    start({write("known.txd", knownPixels())});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"export", [&] { main->btn_exportClick(); }},
        {"rename", [&] { main->btn_renameClick(); }},
        {"rename alpha", [&] { main->btn_renamealphaClick(); }},
    };
    for (const auto& [name, run] : commands) {
        // Each command takes its answer from one of the two queues; filling both lets the loop
        // treat them alike.
        dialogs.fileAnswers = {std::nullopt};
        dialogs.inputAnswers = {std::nullopt};
        // The focus is moved away from the list first, or the check after the command would hold
        // without it doing anything.
        main->box_mirror->setFocus();
        ASSERT_TRUE(main->box_mirror->hasFocus()) << name;
        run();
        EXPECT_TRUE(main->ListView1->hasFocus()) << name;
    }
}

// --- the alpha mix view and the about window ------------------------------------------------------

TEST_F(MainWindowTest, AlphaMixViewShowsTheBlendAndLeavesColourMode)
{
    start({write("known.txd", knownPixels())});
    select(1);
    main->alp->setChecked(true);
    main->btn_alphaviewClick();
    EXPECT_TRUE(alpha->isVisible());
    // Unlike the case without a selected row, the view has something to draw here, so it switches
    // the main window back to the colour picture.
    EXPECT_FALSE(main->alp->isChecked());
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
    const QImage mix = alpha->specialview->pixmap().toImage();
    ASSERT_EQ(mix.size(), QSize(2, 1));
    // Position 50: (50 * colour + 50 * alpha) / 100 for each byte.
    EXPECT_EQ(mix.pixel(0, 0) & 0xFFFFFF, qRgb((3 + 4) / 2, (2 + 4) / 2, (1 + 4) / 2) & 0xFFFFFFu);
    // The division drops the fraction: the first pixel becomes 3, 3, 2 and this one 53, 113, 174.
    EXPECT_EQ(mix.pixel(1, 0) & 0xFFFFFF, qRgb((7 + 99) / 2, (128 + 99) / 2, (250 + 99) / 2) & 0xFFFFFFu);

    // A press in the list hides the view.
    QTest::mousePress(main->ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(main->ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(alpha->isVisible());
}

TEST_F(MainWindowTest, AlphaMixOfASixteenBitTextureIsItsColourPictureAtEveryPosition)
{
    start({write("known.txd", knownPixels())});
    select(2);
    main->btn_alphaviewClick();
    // The grey values of 65279, 65280 and 65535: 255, 0 and 1.
    const std::vector<QRgb> grey{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(1, 1, 1)};
    for (int position : {0, 1, 37, 50, 99, 100}) {
        // Setting a bar to the value it already has may emit nothing, so it is moved elsewhere
        // first: to 1 before position 0, to 0 before the others. Each position is thus drawn anew.
        alpha->positionbar1->setValue(position == 0 ? 1 : 0);
        alpha->positionbar1->setValue(position);
        const QImage mix = alpha->specialview->pixmap().toImage();
        ASSERT_EQ(mix.size(), QSize(3, 1));
        // A 16-bit texture has no alpha picture of its own, so both sides of the mix are the same
        // grey and the weights cancel out. qRgb gives opaque values, hence the alpha bits set on
        // the left.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(mix.pixel(x, 0) | 0xFF000000u, grey[static_cast<size_t>(x)]) << position;
        EXPECT_FALSE(main->alp->isChecked());
    }
}

TEST_F(MainWindowTest, AboutRunsTheAboutWindowModally)
{
    start();
    // The button and the menu entry each open the window once, which makes two runs.
    QTest::mouseClick(main->about, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    main->About1->trigger();
    EXPECT_EQ(aboutRuns, 2);
}

}  // namespace
