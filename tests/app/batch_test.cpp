// Batch work in the window: several rows selected in the list, the selected rows exported into a
// folder, a folder of pictures imported, each with its progress box and its summary.
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "codecs/bmp.h"
#include "kit/check_box.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/bmp_fixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Tests the window's work on several textures at once: selecting rows by mouse and keys, exporting
// the selected ones into a folder and importing a folder of pictures. A test queues the answers
// for the folder, format and progress dialogs, runs the command, and compares the files and the
// one summary message. Export works row by row, so what was written before a failure or a cancel
// stays. Import writes all its matched pictures in one step or none of them, which is why its
// tests compare the whole dictionary file with its original bytes.
class BatchTest : public MainWindowTest {
protected:
    // Clicks a shown row of the list, with the modifiers a person holds.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualRect answers in the coordinates of the viewport, so the click has to go to the
        // viewport and not to the list around it.
        const QRect cell = main->textureList->visualRect(main->textureList->model()->index(row, kNameColumn));
        QTest::mouseClick(main->textureList->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // Four rows: the known three and one of a depth without a picture.
    std::string fourRows(const std::string& name)
    {
        DictionarySpec spec = knownPixels();
        // read by its chunks: a depth of no format, the row of no picture
        spec.textures.push_back({.name = "flat24", .depth = 24, .width = 1, .height = 1});
        return write(name, spec);
    }

    static bool isPng(const Bytes& bytes)
    {
        const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The length is compared first because std::equal reads as many bytes as the signature
        // has, and a shorter file would be read past its end.
        return bytes.size() > signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
    }

    TempDir out;
};

// --- several rows in the list -------------------------------------------------------------------

TEST_F(BatchTest, ShiftAndCtrlSelectSeveralRowsAndTheCurrentOneIsShown)
{
    start({write("many.txd", knownPixels())});
    int shownTimes = 0;
    // Counts how often the list asks for a row to be displayed, which tells one update for a range
    // from one for every row in it.
    QObject::connect(main->textureList, &TextureList::rowSelected, [&](size_t) { ++shownTimes; });
    clickRow(0);  // selected since the open: nothing changes
    EXPECT_EQ(shownTimes, 0);
    clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{0, 1, 2}));
    // Of the three selected rows the one clicked last is current, and that is the one displayed.
    EXPECT_EQ(selected(), 2u);
    EXPECT_EQ(shownTimes, 1);  // one display for the whole range
    EXPECT_EQ(shownPixels(), pictureOf(2, false));
    EXPECT_EQ(main->formatLabel->text(), main->textureList->rows()->cellText(2, kFormatColumn));

    clickRow(1, Qt::ControlModifier);  // a selected row taken out of the selection
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(selected(), 0u);  // the current row is not selected: the first selected one counts
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(selected(), 1u);
    EXPECT_EQ(shownPixels(), pictureOf(1, false));

    // A command of one row acts on the current one: a rename.
    dialogs.inputAnswers = {std::string("sky")};
    // Three rows are selected here and row 1 is current, so just "argb" may get the new name.
    main->renameSelected();
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "sky", "grey16"}));
}

TEST_F(BatchTest, ASelectionCodeMakesReplacesTheOneThereWas)
{
    start({write("replace.txd", knownPixels())});
    clickRow(0);
    clickRow(2, Qt::ShiftModifier);
    ASSERT_EQ(main->selectedRows().size(), 3u);
    // A selection made by code must drop the range that was there. If it added to it, a command
    // meant for one row would reach all three.
    select(1);
    EXPECT_EQ(main->selectedRows(), std::vector<size_t>{1});
    main->textureList->clearSelection();
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_TRUE(main->selectedRows().empty());
}

// --- export of the selected rows ----------------------------------------------------------------

TEST_F(BatchTest, ExportSelectedWritesEachSelectedRowAsPngOrBmpAndSaysWhatItWrote)
{
    start({fourRows("export.txd")});
    clickRow(0);
    clickRow(3, Qt::ShiftModifier);
    // Shift has selected rows 0 to 3, and Ctrl takes row 1 out again. The gap shows that the
    // export follows the selection and not the range from first to last.
    clickRow(1, Qt::ControlModifier);  // rows 0, 2 and 3
    struct Case {
        bool png;
        std::vector<std::string> files;
    };
    for (const Case& c : {Case{true, {"grey16.png", "pal8.png"}}, Case{false, {"grey16.bmp", "pal8.bmp"}}}) {
        SCOPED_TRACE(c.png ? "png" : "bmp");
        // A new folder for each format, so the listing below holds the files of this pass alone.
        TempDir folder;
        dialogs.folderAnswers = {folder.path()};
        // True answers the question with PNG, false with BMP. An answer of nullopt would cancel.
        dialogs.askAnswers = {c.png};
        dialogs.messages.clear();
        main->exportSelectedAction->trigger();
        EXPECT_EQ(dialogs.asks.back(), "save as PNG?");
        EXPECT_EQ(folder.entries(), c.files);
        for (const std::string& file : c.files) {
            const Bytes bytes = readFile(folder.file(file));
            EXPECT_EQ(isPng(bytes), c.png) << file;
            if (!c.png) {
                // Loading the file proves that it is a readable bitmap, beyond not being a PNG.
                EXPECT_GT(loadBmp(folder.file(file)).width(), 0) << file;
            }
        }
        EXPECT_EQ(dialogs.messages,
                  std::vector<std::string>{"2 of 3 pictures written\nnot written:\nflat24: nothing to export"});
        EXPECT_EQ(dialogs.progressTexts.back(), "exporting pictures...");
        // The progress ends at 3 of 3 although two files were written: the row without a picture
        // counts as a step done.
        EXPECT_EQ(dialogs.progressSteps.back(), (ProgressStep{3, 3}));
    }
    EXPECT_EQ(dialogs.folderCalls.front().caption, "Export selected");
    // The dialog starts in the folder chosen last.
    EXPECT_NE(dialogs.folderCalls.back().presetFolder, "");
    // The second pass has to start in the folder of the first, which is a different one from what
    // the very first call was given.
    EXPECT_NE(dialogs.folderCalls.back().presetFolder, dialogs.folderCalls.front().presetFolder);
    EXPECT_TRUE(reports().empty());
}

TEST_F(BatchTest, ExportSelectedInTheAlphaModeWritesTheAlphaPictures)
{
    start({write("alpha.txd", knownPixels())});
    select(1);
    main->alphaModeBox->setChecked(true);
    dialogs.folderAnswers = {out.path()};
    dialogs.askAnswers = {false};
    main->exportSelectedRows();
    const Bitmap saved = loadBmp(out.file("argb.bmp"));
    ASSERT_EQ(saved.width(), 2);
    // The alpha value appears as a grey with the same number in all three channels. In colour this
    // pixel would be 0x0780FA.
    EXPECT_EQ(saved.colorAt(1, 0), (Rgb{99, 99, 99}));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"1 of 1 picture written"});
}

TEST_F(BatchTest, ExportSelectedSaysWhichRowsFailedAndWhy)
{
    start({write("fail.txd", knownPixels())});
    clickRow(0);
    clickRow(2, Qt::ShiftModifier);
    std::filesystem::create_directory(out.file("argb.png"));  // a folder where a file should go
    dialogs.folderAnswers = {out.path()};
    dialogs.askAnswers = {true};
    main->exportSelectedRows();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Just the beginning is compared, since the reason after the name is left open here. The two
    // other rows are written in spite of the failure.
    EXPECT_TRUE(dialogs.messages[0].starts_with("2 of 3 pictures written\nfailed:\nargb: ")) << dialogs.messages[0];
    EXPECT_TRUE(std::filesystem::is_directory(out.file("argb.png")));
    // A row that fails belongs in the summary and must not also surface as an escaped error.
    EXPECT_TRUE(reports().empty());
}

TEST_F(BatchTest, ExportSelectedStopsWhereItWasCancelled)
{
    start({write("cancel.txd", knownPixels())});
    clickRow(0);
    clickRow(2, Qt::ShiftModifier);
    // The two places where the export can be given up before it begins: the choice of the folder
    // and the question for the format. Both have to end without a file and without a summary.
    const std::vector<std::pair<const char*, std::function<void()>>> cancels = {
        {"folder", [&] { dialogs.folderAnswers = {std::nullopt}; }},
        {"format", [&] {
             dialogs.folderAnswers = {out.path()};
             dialogs.askAnswers = {std::nullopt};
         }},
    };
    for (const auto& [name, script] : cancels) {
        script();
        main->exportSelectedRows();
        EXPECT_TRUE(out.entries().empty()) << name;
        EXPECT_TRUE(dialogs.messages.empty()) << name;
    }
    // The progress box may appear only after both questions have been answered.
    EXPECT_TRUE(dialogs.progressTexts.empty());

    dialogs.folderAnswers = {out.path()};
    dialogs.askAnswers = {true};
    // The cancel comes at step 1, when the first row is done. "pal8.png" stays in the folder and
    // the summary counts it.
    dialogs.cancelAt = 1;
    main->exportSelectedRows();
    EXPECT_EQ(out.entries(), std::vector<std::string>{"pal8.png"});
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"cancelled: 1 of 3 pictures written"});
}

TEST_F(BatchTest, BatchKeysWorkFromTheList)
{
    start({write("keys.txd", knownPixels())});
    activate();
    main->textureList->setFocus();
    // Both folder dialogs are cancelled. What matters here is that the keys reach the commands and
    // that the focus returns to the list.
    dialogs.folderAnswers = {std::nullopt, std::nullopt};
    // The key goes to the window and not to the list widget, so it takes the way of a real key
    // press through focus and shortcuts.
    QTest::keyClick(main->windowHandle(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(main->windowHandle(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs.folderCalls.size(), 2u);
    EXPECT_EQ(dialogs.folderCalls[0].caption, "Export selected");
    EXPECT_EQ(dialogs.folderCalls[1].caption, "Import folder");
    EXPECT_TRUE(main->textureList->hasFocus());
}

// --- import of a folder -------------------------------------------------------------------------

TEST_F(BatchTest, ImportFolderPutsEachMatchingPictureIntoItsTextureInOneStep)
{
    const std::string path = write("import.txd", knownPixels());
    const Bytes original = readFile(path);
    // A pixel is stored as blue, green, red and an unused byte: 10, 20, 30 has to be shown as
    // 0x1E140A and 40, 50, 60 as 0x3C3228.
    writeFile(out.file("argb.bmp"), buildBmp({.width = 2, .height = 1, .bpp = 32,
                                              .rows = {Bytes{10, 20, 30, 0, 40, 50, 60, 0}}}));
    writeFile(out.file("nobody.bmp"), buildBmp({.width = 1, .height = 1, .bpp = 24, .rows = {Bytes{1, 2, 3}}}));
    writeFile(out.file("notes.txt"), Bytes{'h', 'i'});
    start({path});
    // Row 1 is "argb", the one the folder has a picture for, so the display has to change with the
    // import while the selection stays.
    select(1);
    dialogs.folderAnswers = {out.path()};
    main->importFolderAction->trigger();
    EXPECT_EQ(dialogs.folderCalls.front().caption, "Import folder");
    // The file of another type is listed before the picture without a texture, although
    // "nobody.bmp" comes first in the alphabet: the skipped files are grouped by reason.
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"1 picture imported\nskipped:\nnotes.txt: not a PNG, BMP, "
                                                         "DDS or TGA picture\nnobody.bmp: no texture of that name"});
    EXPECT_EQ(dialogs.progressTexts, std::vector<std::string>{"importing pictures..."});
    EXPECT_NE(readFile(path), original);
    EXPECT_EQ(selected(), 1u);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x1E140A, 0x3C3228}));
    // One undo has to bring back every byte, since the import counts as one edit however many
    // pictures it took.
    main->undo();
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(reports().empty());
}

// One matched picture that the texture refuses, or a cancel: nothing is written.
TEST_F(BatchTest, ImportFolderWritesNothingWhenOnePictureFailsOrItIsCancelled)
{
    const std::string path = write("refuse.txd", knownPixels());
    const Bytes original = readFile(path);
    // This picture suits the 32-bit texture. It is there to show that a good picture is not
    // written either when another one fails.
    writeFile(out.file("argb.bmp"), buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes(8, 5)}}));
    // A 32-bit picture for the 8-bit texture, which is refused.
    writeFile(out.file("pal8.bmp"), buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes(8, 7)}}));
    start({path});
    struct Case {
        // The step at which the progress box reports a cancel, or nullopt for a run to the end.
        // Step 0 comes before any picture and step 1 after the first, and neither may leave a
        // trace in the file.
        std::optional<size_t> cancelAt;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "nothing imported: 1 picture failed\nfailed:\npal8.bmp: you need a 8 bit image..."},
        {0, "cancelled: nothing imported"},
        {1, "cancelled: nothing imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        dialogs.cancelAt = c.cancelAt;
        dialogs.messages.clear();
        dialogs.folderAnswers = {out.path()};
        main->importFolder();
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.summary});
        EXPECT_EQ(readFile(path), original);
    }
    // Nothing was written in any of the passes, so there must be no step to undo either.
    EXPECT_FALSE(main->undoAction->isEnabled());
}

TEST_F(BatchTest, ImportFolderOfNoMatchingPictureSaysSo)
{
    const std::string path = write("none.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    dialogs.folderAnswers = {out.path()};
    // The folder is empty, so the summary consists of its title alone, with no list of skipped
    // files.
    main->importFolder();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"nothing imported: no picture is named after a texture"});
    EXPECT_EQ(readFile(path), original);
    dialogs.folderAnswers = {std::nullopt};
    main->importFolder();
    // The count is unchanged because a cancelled folder dialog ends the command without a summary.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A summary lists twenty files at most and counts the rest.
TEST_F(BatchTest, ALongSummaryCountsWhatItDoesNotList)
{
    const std::string path = write("long.txd", knownPixels());
    // Starting at 100 gives all numbers three digits, so the order by name is the order by number.
    // The files run from extra100 to extra124, the twenty listed end at extra119, and five are
    // left to count.
    for (int i = 0; i < 25; ++i) writeFile(out.file("extra" + std::to_string(100 + i) + ".txt"), Bytes{1});
    start({path});
    dialogs.folderAnswers = {out.path()};
    main->importFolder();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string& summary = dialogs.messages[0];
    // The title line also carries its "skipped:" line, whose line break is the first 1. The twenty
    // files bring one break each and the closing count brings the last.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1 + 20 + 1);  // the title, the lines, the count
    EXPECT_TRUE(summary.ends_with("\nextra119.txt: not a PNG, BMP, DDS or TGA picture\n... and 5 more")) << summary;
}

}  // namespace
