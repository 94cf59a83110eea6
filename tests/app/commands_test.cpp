// The window side of the editing commands: delete, duplicate, new image and new dictionary shown
// again in the same window, import and export, refusals, and the file dialogs' remembered names.
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "codecs/bmp.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "pelvanox/version.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/run_process.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Tests the editing commands through the main window: what they ask, what they write and what the
// window shows afterwards. A test writes a dictionary, opens it, queues the dialog answers, runs a
// command, and then compares the file's bytes with the rows, the selection and the picture shown.
// An error of a command called directly is thrown to the test, while one set off by a click or a
// key goes to the reporter, so the way a command is started decides where to look for it. Where
// nothing may change, the original bytes are read before the window starts. In loops over cases
// the window is closed and the dialogs are reset between passes.
TEST_F(MainWindowTest, DeleteOnTheOnlyRowShowsTheMessageAndChangesNothing)
{
    DictionarySpec spec;
    spec.textures = {{.name = "alone"}};
    const std::string path = write("alone.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    activate();
    main->textureList->setFocus();
    QTest::keyClick(main->textureList, Qt::Key_Delete);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"wanna get shot? you need at least one image!"}));
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(selected(), 0u);
}

// The document reads the rewritten file, and this window shows it: the row of the same number
// (after a delete the one that took its place, or the last), the new row after a duplicate or a
// new image, each displayed.
TEST_F(MainWindowTest, CommandsThatChangeTheLayoutShowTheFileAgainInTheSameWindow)
{
    // One command with the row selected before it and the rows and the selection expected after
    // it.
    struct Case {
        const char* name;
        int selectedBefore;
        std::function<void(MainWindow&)> run;
        std::vector<std::string> rowsAfter;
        size_t selectedAfter;
    };
    const std::vector<Case> cases = {
        {"delete", 1, [](MainWindow& w) { w.deleteSelected(); }, {"pal8", "grey16"}, 1},
        {"delete the last", 2, [](MainWindow& w) { w.deleteSelected(); }, {"pal8", "argb"}, 1},
        {"duplicate", 1, [](MainWindow& w) { w.duplicateSelected(); }, {"pal8", "argb", "grey16", "argb"}, 3},
        {"new image", 0, [](MainWindow& w) { w.appendNewImage(); }, {"pal8", "argb", "grey16", "new_image"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh dialogs drop the answers and records of the pass before, which would otherwise
        // answer or count in this one.
        dialogs = ScriptedDialogs();
        // Of these commands the deletes ask first, so they alone need an answer.
        if (std::string(c.name).starts_with("delete")) dialogs.confirmAnswers = {true};
        start({write(std::string(c.name) + ".txd", knownPixels())});
        main->setGeometry(30, 40, 700, 380);
        // The geometry is kept to show that the commands refresh this window in place. A window
        // built anew would come up with another position or size.
        const QRect place = main->geometry();
        select(c.selectedBefore);
        c.run(*main);
        EXPECT_EQ(columnTexts(kNameColumn), c.rowsAfter);
        // Deleting row 1 of three leaves "grey16" in its place, so 1 stays selected. Deleting row
        // 2 leaves rows 0 and 1, so the selection falls back to 1. A duplicate and a new image are
        // appended behind row 2 and become row 3.
        EXPECT_EQ(selected(), c.selectedAfter);
        EXPECT_EQ(shownPixels(), pictureOf(c.selectedAfter, false));
        EXPECT_EQ(main->windowTitle().toStdString(), std::string("Pelvanox " PELVANOX_VERSION ": ") + c.name + ".txd");
        EXPECT_EQ(main->geometry(), place);
        EXPECT_TRUE(reports().empty());
        closeWindows();
    }
}

TEST_F(MainWindowTest, CommandThatFailsKeepsTheRows)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    select(1);
    // The file is taken away under the open window, so the commands fail when they go to the disk.
    std::remove(path.c_str());
    dialogs.confirmAnswers = {true};
    // The commands are called directly, so their errors come out here. Delete runs first and uses
    // up the one confirmation.
    for (auto command : {&MainWindow::deleteSelected, &MainWindow::duplicateSelected, &MainWindow::appendNewImage})
        EXPECT_EQ(errorOf([&] { (main.get()->*command)(); }), "File not found");
    // The rows have to survive the failure: a list emptied before the file was read again would
    // leave nothing to show.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(selected(), 1u);
}

TEST_F(MainWindowTest, ErrorsOfTheUsersCommandsReachTheReporter)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    activate();
    std::remove(path.c_str());
    const bool before = main->alphaUsedBox->isChecked();
    // The same missing file as for a direct call, but reached by a click, where no caller could
    // catch the error.
    click(main->alphaUsedBox);
    EXPECT_NE(main->alphaUsedBox->isChecked(), before);  // the box keeps what the user gave it
    main->textureList->setFocus();
    QTest::keyClick(main->textureList, Qt::Key_Insert);
    // One report comes from the click on the box and one from the Insert key.
    EXPECT_EQ(reports(), (std::vector<std::string>{"File not found", "File not found"}));
}

TEST_F(MainWindowTest, InsKeyDuplicatesTheSelectedRowAndSelectsTheCopy)
{
    start({write("known.txd", knownPixels())});
    activate();
    select(1);
    main->textureList->setFocus();
    QTest::keyClick(main->textureList, Qt::Key_Insert);
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "grey16", "argb"}));
    EXPECT_EQ(selected(), 3u);
    // The picture of the copy has the pixels of row 1, so the raster was duplicated together with
    // the name.
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
}

TEST_F(MainWindowTest, CreateNewTxdWritesTheFileUnderTheTxdExtensionAndOpensIt)
{
    start();
    // The first dialog is cancelled and must leave the folder empty. The second answer has a
    // foreign extension, which has to be replaced: "fresh.bmp" becomes "fresh.txd".
    dialogs.fileAnswers = {std::nullopt, dir.file("fresh.bmp")};
    main->createDictionary();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    main->createDictionary();
    ASSERT_EQ(dialogs.fileCalls.size(), 2u);
    EXPECT_TRUE(dialogs.fileCalls[1].save);
    EXPECT_EQ(dialogs.fileCalls[1].filter, "*.txd");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"fresh.txd"});
    EXPECT_EQ(main->document().path(), dir.file("fresh.txd"));
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": fresh.txd");
    EXPECT_EQ(columnTexts(kNameColumn), std::vector<std::string>{"new_image"});
    EXPECT_EQ(text(0, kStartColumn), "140");
    EXPECT_EQ(selected(), 0u);
}

// --- a file that another program changed -------------------------------------------------------

// Another program renames row 1 on disk. Each in-place write of this window is refused with the
// message, writes nothing, and the list shows the file's rows with row 1 still selected.
TEST_F(MainWindowTest, InPlaceWritesToAFileChangedByAnotherProgramAreRefusedAndTheRowsReread)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // These actions all write into the file at places known from the last read, which is why a
    // file changed in the meantime has to stop them. The answers are queued inside the lambdas
    // because the dialogs are reset before each pass.
    const std::vector<Case> cases = {
        {"rename", [this] {
             dialogs.inputAnswers = {std::string("mine")};
             main->renameSelected();
         }},
        {"rename alpha", [this] {
             dialogs.inputAnswers = {std::string("mine")};
             main->renameAlphaOfSelected();
         }},
        {"in-list rename", [this] {
             QLineEdit* editor = editName(1);
             // ASSERT_NE returns from the lambda alone, not from the test. It compiles here
             // because the lambda returns nothing.
             ASSERT_NE(editor, nullptr);
             editor->setText("mine");
             commitName(editor);
         }},
        {"alpha used", [this] { click(main->alphaUsedBox); }},
        {"header field", [this] {
             info->grid->item(14, 1)->setText("5");
             // Changing the item's text by code is followed by the signal that tells the window to
             // write the header fields.
             emit info->valuesEdited();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = ScriptedDialogs();
        const std::string path = write("changed.txd", knownPixels());
        start({path});
        select(1);
        // The bytes are changed after the window has read the file, so its rows are out of date
        // when the action runs.
        Bytes changed = readFile(path);
        // The name field lies 80 bytes before the start of the raster.
        const int64_t name = rasterStart(knownPixels(), 1) - 80;
        // "other" is one letter longer than "argb" and so covers the zero after it. The reread
        // name ends properly because another zero follows in the field. The length of the file
        // stays the same, so the change cannot be noticed by size.
        for (size_t i = 0; i < 5; ++i) changed[static_cast<size_t>(name) + i] = static_cast<uint8_t>("other"[i]);
        writeFile(path, changed);

        c.run();
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{kChangedOnDiskRefusal});
        // Compared with the other program's bytes and not with the original: the refusal must not
        // put the old content back either.
        EXPECT_EQ(readFile(path), changed);
        EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "other", "grey16"}));
        EXPECT_EQ(selected(), 1u);
        // Just the name was changed on disk, so the picture of row 1 is still the known one.
        EXPECT_EQ(shownPixels(), pictureOf(1, false));
        EXPECT_TRUE(reports().empty());
        closeWindows();
    }
}

// The other program left fewer textures: the selection moves to the last row there is.
TEST_F(MainWindowTest, RefusalOverAShorterFileSelectsTheLastRow)
{
    const std::string path = write("shorter.txd", knownPixels());
    start({path});
    select(2);
    DictionarySpec shorter;
    shorter.textures = {{.name = "left"}};
    writeFile(path, buildDictionary(shorter));
    // Any write into the file would do here. The click sets off the check that finds the file
    // changed.
    click(main->alphaUsedBox);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{kChangedOnDiskRefusal});
    EXPECT_EQ(readFile(path), buildDictionary(shorter));
    EXPECT_EQ(columnTexts(kNameColumn), std::vector<std::string>{"left"});
    // Row 2 was selected and the new file has one row, so the selection is cut down to row 0, the
    // last there is.
    EXPECT_EQ(selected(), 0u);
}

// --- import and export --------------------------------------------------------------------------

TEST_F(MainWindowTest, ExportPresetsTheTextureNameElseTheAlphaNameElseTheLastName)
{
    DictionarySpec spec;
    // The four textures cover both names, the alpha name alone, neither name, and a name with a
    // character outside ASCII.
    spec.textures = {{.name = "road", .alphaName = "roadm"}, {.name = "", .alphaName = "justalpha"},
                     {.name = "", .alphaName = ""}, {.name = "caf\xE9"}};
    start({write("names.txd", spec)});
    main->exportDialogName = "earlier.bmp";
    // A Latin-1 name is preset as the file system's (UTF-8) bytes of its characters.
    const std::vector<std::pair<int, std::string>> cases = {
        {2, "earlier.bmp"}, {0, "road"}, {1, "justalpha"}, {2, "justalpha"}, {3, "caf\xC3\xA9"}};
    for (const auto& [row, preset] : cases) {
        // Every dialog is cancelled, and the preset is still remembered: row 2 has no names and
        // first gets "earlier.bmp", but after row 1 it gets "justalpha". The order of the cases
        // matters for this.
        dialogs.fileAnswers = {std::nullopt};
        select(row);
        main->exportSelected();
        ASSERT_FALSE(dialogs.fileCalls.empty());
        EXPECT_TRUE(dialogs.fileCalls.back().save);
        EXPECT_EQ(dialogs.fileCalls.back().filter,
                  "PNG pictures (*.png);;BMP pictures (*.bmp);;TGA pictures (*.tga);;DDS textures (*.dds)");
        EXPECT_EQ(dialogs.fileCalls.back().presetName, preset) << "row " << row;
    }
}

TEST_F(MainWindowTest, ExportSavesTheShownPictureUnderTheBmpExtension)
{
    start({write("known.txd", knownPixels())});
    select(1);
    main->alphaModeBox->setChecked(true);
    // An extension that is no export format is replaced, so the file is expected as "picture.bmp".
    dialogs.fileAnswers = {dir.file("picture.gif")};
    main->exportSelected();
    const Bitmap saved = loadBmp(dir.file("picture.bmp"));
    ASSERT_EQ(saved.pixelFormat(), PixelFormat::Bits32);
    ASSERT_EQ(saved.width(), 2);
    // The second pixel's alpha, 99, as a grey: the export follows the mode of the display and does
    // not take the colours.
    EXPECT_EQ(saved.colorAt(1, 0), (Rgb{99, 99, 99}));
}

// The window and txdtool export through the same document: the same chosen path gives the same
// file, name and bytes.
TEST_F(MainWindowTest, WindowExportAndTxdtoolExportWriteTheSameFile)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    struct Case {
        int row;
        bool alphaMode;
        std::string chosen;
    };
    // The chosen names cover a known extension, none at all, dots within the name and capitals in
    // the extension, since these decide the format and the name of the file.
    const std::vector<Case> cases = {{0, false, "shot.png"}, {0, true, "plain"},     {1, false, "two.dots.bmp"},
                                     {1, true, "shot.png"},  {2, false, "grey.BMP"}, {2, true, "x.tga"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.alphaMode ? " alpha " : " colour ") + c.chosen);
        // Two folders, so both programs can be given the same name without one finding the other's
        // file in its way.
        TempDir windowDir;
        TempDir toolDir;
        main->alphaModeBox->setChecked(c.alphaMode);
        select(c.row);
        dialogs.fileAnswers = {windowDir.file(c.chosen)};
        main->exportSelected();
        // The tool counts textures from 1 and the list counts rows from 0, hence the added one.
        std::vector<std::string> args{TXDTOOL_PATH, "export", path, std::to_string(c.row + 1), toolDir.file(c.chosen)};
        if (c.alphaMode) args.push_back("--alpha");
        const ProcessResult tool = runProcess(args);
        ASSERT_EQ(tool.exitCode, 0) << tool.err;
        // Has to be exactly one file, since the comparison below takes the first entry of the
        // folder as the written one.
        ASSERT_EQ(windowDir.entries().size(), 1u);
        EXPECT_EQ(windowDir.entries(), toolDir.entries());
        const std::string written = windowDir.entries().front();
        EXPECT_EQ(readFile(windowDir.file(written)), readFile(toolDir.file(written)));
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, ImportRefusalKeepsAlphaChannelModeAndTheFile)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    const std::string bmp = dir.file("true.bmp");
    // Two pixels of four bytes each, a valid picture that fails on its depth alone.
    writeFile(bmp, buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes(8, 7)}}));
    start({path});
    select(0);  // 8 bit
    main->alphaModeBox->setChecked(true);
    dialogs.fileAnswers = {bmp};
    main->importIntoSelected();
    EXPECT_EQ(dialogs.fileCalls.back().filter,
              "PNG pictures (*.png);;BMP pictures (*.bmp);;TGA pictures (*.tga);;DDS textures (*.dds)");
    EXPECT_FALSE(dialogs.fileCalls.back().save);
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"you need a 8 bit image..."}));
    // A refused picture leaves the alpha mode on. This differs from a file that cannot be loaded
    // at all, where the box is unchecked.
    EXPECT_TRUE(main->alphaModeBox->isChecked());
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(selected(), 0u);
}

TEST_F(MainWindowTest, ImportShowsTheRewrittenFileWithTheSameRowInColour)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    const std::string bmp = dir.file("alpha.bmp");
    // Three pixels as blue, green, red and an unused byte. The red values 200, 100 and 50 are
    // 0xC8, 0x64 and 0x32 in the colours expected below.
    writeFile(bmp, buildBmp({.width = 3, .height = 1, .bpp = 32, .rows = {Bytes{9, 9, 200, 0, 9, 9, 100, 0, 9, 9, 50, 0}}}));
    start({path});
    select(1);  // 32 bit, 2 x 1: a colour import of another size
    dialogs.fileAnswers = {bmp};
    main->importIntoSelected();
    EXPECT_FALSE(main->alphaModeBox->isChecked());
    const Bytes after = readFile(path);
    EXPECT_NE(after, original);
    // The size at offset 4 leaves out the stream's own header of 12 bytes, so the two together
    // must give the length of the file. A remainder of an older, longer file would break this.
    EXPECT_EQ(after.size(), u32At(after, 4) + 12u);  // a whole stream, nothing behind it
    // The rows are the rewritten file's: the texture is 3 wide, the next one starts later.
    EXPECT_EQ(text(1, kWidthColumn), "3");
    // One pixel of 32 bits more in row 1 moves the raster of the next texture by four bytes.
    EXPECT_EQ(text(2, kStartColumn), std::to_string(rasterStart(knownPixels(), 2) + 4));
    EXPECT_EQ(selected(), 1u);
    EXPECT_EQ(shownPixels(), pictureOf(1, false));
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC80909, 0x640909, 0x320909}));
    // at the new size the alpha is opaque
    main->alphaModeBox->setChecked(true);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, ImportOfABitmapThatCannotBeLoadedUnchecksAlphaModeAndChangesNothing)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    select(1);
    main->alphaModeBox->setChecked(true);
    dialogs.fileAnswers = {dir.file("nothing-here.bmp")};
    // The error is thrown to the caller here because the command is called directly and not by a
    // click.
    EXPECT_EQ(errorOf([&] { main->importIntoSelected(); }), "File not found");
    EXPECT_FALSE(main->alphaModeBox->isChecked());
    // With the mode unchecked the display has to be back on the colours of the unchanged texture.
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
    EXPECT_EQ(readFile(path), original);
}

TEST_F(MainWindowTest, CommandsWithoutASelectedRowDoNothing)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    main->textureList->clearSelection();
    ASSERT_EQ(selected(), std::nullopt);
    // The picture from before the commands, to show that they do not redraw anything.
    const QImage before = shown();
    main->exportSelected();
    main->importIntoSelected();
    main->renameSelected();
    main->deleteSelected();
    main->duplicateSelected();
    main->alphaModeBox->setChecked(true);
    click(main->alphaUsedBox);
    // The header window can still announce an edit when no row is selected. There is no texture to
    // write it to, so it has to be dropped.
    emit info->valuesEdited();
    // The mix view is shown but draws nothing.
    main->showAlphaMix();
    EXPECT_TRUE(alpha->isVisible());
    // No dialog may open either: the commands have to see that no row is selected before they ask
    // for anything.
    EXPECT_TRUE(dialogs.fileCalls.empty());
    EXPECT_TRUE(dialogs.inputs.empty());
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(shown(), before);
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
    // The order counts: "create" opens the new dictionary, so the second round of all three runs
    // with that one open. Its single row is selected, which lets the import still reach its
    // dialog.
    const std::vector<Case> cases = {
        {"open", [&] { main->openWithDialog(); }, path},
        {"import", [&] { main->importIntoSelected(); }, bmp},
        {"create", [&] { main->createDictionary(); }, dir.file("made.bmp")},
    };
    for (const Case& c : cases) {
        dialogs.fileAnswers = {c.answer};
        c.run();
    }
    ASSERT_EQ(dialogs.fileCalls.size(), cases.size());
    // The second round cancels every dialog and looks only at the name it was given to start with.
    for (const Case& c : cases) {
        dialogs.fileAnswers = {std::nullopt};
        c.run();
        // The remembered name is the one chosen, not the one written: after "made.bmp" the create
        // dialog starts with that and not with "made.txd". The import remembers its name although
        // the picture was refused.
        EXPECT_EQ(dialogs.fileCalls.back().presetName, c.answer) << c.dialog;
    }
    // In the first round no dialog may begin with the name that another one was just given.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(dialogs.fileCalls[i].presetName, "") << cases[i].dialog;
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, DialogCommandsGiveTheFocusBackToTheList)
{
    start({write("known.txd", knownPixels())});
    activate();
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"export", [&] { main->exportSelected(); }},
        {"rename", [&] { main->renameSelected(); }},
        {"rename alpha", [&] { main->renameAlphaOfSelected(); }},
    };
    for (const auto& [name, run] : commands) {
        // Both kinds of answer are set for every command, though export uses the file dialog and
        // the renames the input. A nullopt cancels, and the focus has to return after a cancel
        // too.
        dialogs.fileAnswers = {std::nullopt};
        dialogs.inputAnswers = {std::nullopt};
        // The focus is moved away from the list first, otherwise the check afterwards would pass
        // without the command doing anything.
        main->flipOnImportBox->setFocus();
        ASSERT_TRUE(main->flipOnImportBox->hasFocus()) << name;
        run();
        EXPECT_TRUE(main->textureList->hasFocus()) << name;
    }
}

TEST_F(MainWindowTest, AboutRunsTheAboutWindowModally)
{
    start();
    QTest::mouseClick(main->aboutButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    main->aboutAction->trigger();
    // One run comes from the button and one from the menu action.
    EXPECT_EQ(aboutRuns, 2);
}

}  // namespace

namespace {

// Delete asks first; No leaves the file as it was. The question names the texture, a Latin-1
// name by its characters.
TEST_F(MainWindowTest, DeleteAsksBeforeItDeletes)
{
    DictionarySpec spec = knownPixels();
    // The name holds the single Latin-1 byte E9, while the question is compared as UTF-8, where
    // the same character takes the two bytes C3 A9.
    spec.textures[1].name = "caf\xE9";
    const std::string path = write("ask.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    activate();
    select(1);
    main->textureList->setFocus();
    // The first question is answered with No and the second with Yes, in this order.
    dialogs.confirmAnswers = {false, true};
    // Sent to the window, so the key has to find the command through the focused list.
    QTest::keyClick(main->windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.confirms, std::vector<std::string>{"delete texture caf\xC3\xA9?"});
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(selected(), 1u);
    main->deleteAction->trigger();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "grey16"}));
}

// A layout change shows how far its write came; cancelled in the box, it leaves the file as it was
// and says nothing more.
TEST_F(MainWindowTest, ACancelledWriteLeavesTheFile)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    select(1);
    // The cancel comes at step 0, the first report of the write.
    dialogs.cancelAt = 0;
    main->duplicateSelected();
    EXPECT_EQ(dialogs.progressTexts, std::vector<std::string>{"writing the dictionary..."});
    EXPECT_EQ(readFile(path), original);
    // The list must not show a row for the copy that was never written.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(reports().empty());
    // The cancel step stays set until it is cleared, so without this the second duplicate would be
    // cancelled as well.
    dialogs.cancelAt.reset();
    main->duplicateSelected();
    EXPECT_EQ(rowCount(), 4);
    // The cancelled attempt and the finished one share a name, so the row count before this is
    // what tells that the second one was written.
    EXPECT_EQ(main->undoAction->text(), "Undo duplicate");
}

// Export asks before it replaces a file, by the name it writes (the chosen one under .bmp).
TEST_F(MainWindowTest, ExportAsksBeforeReplacingAFile)
{
    start({write("known.txd", knownPixels())});
    select(1);
    const std::string target = dir.file("shot.bmp");
    writeFile(target, Bytes{1, 2, 3});
    // The chosen name does not exist, but the file that would be written for it does. The question
    // must therefore be put after the extension has been replaced.
    dialogs.fileAnswers = {dir.file("shot.gif")};
    dialogs.confirmAnswers = {false};
    main->exportSelected();
    EXPECT_EQ(dialogs.confirms, std::vector<std::string>{"replace shot.bmp?"});
    EXPECT_EQ(readFile(target), (Bytes{1, 2, 3}));

    // A name without an extension also ends up as "shot.bmp", so it has to ask for the same file.
    dialogs.fileAnswers = {dir.file("shot")};
    dialogs.confirmAnswers = {true};
    main->exportSelected();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
    // The three bytes put there at first are no bitmap, so loading one proves that the file was
    // replaced.
    EXPECT_EQ(loadBmp(target).width(), 2);

    // A new file is written without a question.
    dialogs.fileAnswers = {dir.file("fresh.bmp")};
    main->exportSelected();
    EXPECT_EQ(dialogs.confirms.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("fresh.bmp")));
}

}  // namespace
