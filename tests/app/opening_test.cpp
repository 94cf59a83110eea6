// Start-up and opening: the start state, the three ways to open (command line, dialog, drop), each
// in the same window, the trailing-bytes question, damaged files, and names that are not UTF-8.
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "pelvanox/version.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Drives the real main window with small dictionary files and checks what opening them leaves in
// the window and on disk. A test builds bytes from a DictionarySpec, writes them to the fixture's
// folder, opens the file through start(), a drop, the dialog or open(), and then reads titles,
// rows, pixels and enabled states back. The scripted dialogs hold the answers to give and record
// what was asked, so answers must be queued before the open that asks. Failures can surface in
// different places: the error reporter, a dialog message, an error that open() raises, or the
// banner and status bar.
DictionarySpec oneTexture(const std::string& name)
{
    DictionarySpec spec;
    spec.textures = {{.name = name}};
    return spec;
}

// A file on the command line that can't be opened is reported, and the start screen stays.
TEST_F(MainWindowTest, StartsWithTheStartPictureAndTextureCommandsDisabledWithoutAFileToOpen)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string report;  // what the error reporter shows; "" for nothing
    };
    // The folder's own path stands for something that exists but can't be read as a file, so its
    // report differs from that of the missing name.
    const std::vector<Case> cases = {
        {{}, ""},
        {{dir.file("missing.txd")}, "File not found"},
        {{dir.path()}, "is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "no argument" : c.arguments[0]);
        // Reports pile up across passes, so the count of exactly one below holds only if the list
        // is emptied before each start.
        reports().clear();
        start(c.arguments);
        EXPECT_FALSE(main->document().hasFile());
        // A failed command-line file leaves no name in the title. This differs from a failed
        // open() in a running window, where the title does take the name.
        EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION);
        EXPECT_FALSE(main->picturePane->pictureLabel->pixmap().isNull());
        EXPECT_EQ(main->picturePane->pictureLabel->toolTip(), kStartPictureHint);
        EXPECT_EQ(rowCount(), 0);
        EXPECT_FALSE(main->textureList->isEnabled());
        for (QAction* a : {main->renameAction, main->renameAlphaAction, main->newImageAction, main->importAction,
                           main->exportAction, main->deleteAction, main->duplicateAction})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        for (PushButton* b : {main->importButton, main->exportButton, main->alphaMixButton,
                              main->picturePane->headerInfoButton})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_FALSE(main->alphaModeBox->isEnabled());
        EXPECT_FALSE(main->alphaUsedBox->isEnabled());
        // Creating and opening need no file, so these stay enabled while the commands that work on
        // a texture are off.
        EXPECT_TRUE(main->openAction->isEnabled());
        EXPECT_TRUE(main->createAction->isEnabled());
        EXPECT_TRUE(main->newButton->isEnabled());
        EXPECT_TRUE(main->openButton->isEnabled());
        EXPECT_TRUE(main->flipOnImportBox->isEnabled());
        if (c.report.empty()) {
            EXPECT_TRUE(reports().empty());
        } else {
            // ASSERT rather than EXPECT, because the next line indexes the first report and must
            // not run on an empty list.
            ASSERT_EQ(reports().size(), 1u);
            EXPECT_NE(reports()[0].find(c.report), std::string::npos) << reports()[0];
        }
        closeWindows();
    }
    // The last case leaves its expected report behind; it is dropped here so that none is pending
    // when the test ends.
    reports().clear();
}

TEST_F(MainWindowTest, StartWithADictionaryOpensItAndShowsTheFirstRow)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": known.txd");
    EXPECT_EQ(main->document().path(), path);
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "grey16"}));
    EXPECT_EQ(columnTexts(kAlphaNameColumn), (std::vector<std::string>{"pal8a", "", ""}));
    EXPECT_EQ(columnTexts(kDepthColumn), (std::vector<std::string>{"8", "32", "16"}));
    const DictionarySpec spec = knownPixels();
    for (int i = 0; i < 3; ++i) {
        // The expected offset is worked out from the spec, not from the window, so the three
        // number columns are checked against an independent layout.
        const int64_t startOffset = rasterStart(spec, static_cast<size_t>(i));
        const int64_t size = static_cast<int64_t>(spec.textures[static_cast<size_t>(i)].raster.size());
        EXPECT_EQ(text(i, kStartColumn), std::to_string(startOffset));
        EXPECT_EQ(text(i, kSizeColumn), std::to_string(size));
        // End is exclusive: start plus size is the first byte after the raster, so a raster of 12
        // bytes at 100 would show 112.
        EXPECT_EQ(text(i, kEndColumn), std::to_string(startOffset + size));
    }
    EXPECT_EQ(selected(), 0u);
    // Pixels compare as 0xRRGGBB with nothing in the top byte: 0xC86432 is red 200, green 100,
    // blue 50.
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC86432, 0x0A141E}));
    EXPECT_TRUE(main->picturePane->pictureLabel->toolTip().isEmpty());
    EXPECT_TRUE(main->textureList->isEnabled());
    EXPECT_TRUE(main->deleteAction->isEnabled());
    EXPECT_TRUE(main->alphaModeBox->isEnabled());
    EXPECT_TRUE(main->importButton->isEnabled());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, TrailingBytesPromptAndWhatYesAndNoDo)
{
    DictionarySpec spec;
    spec.textures = {{.name = "a"}};
    // The length appears again in the expected question as "2048 bytes", so the two must change
    // together.
    spec.trailing = Bytes(2048, 0xAB);
    const Bytes original = buildDictionary(spec);
    // The size field at offset 4 doesn't count the 12-byte chunk header it sits in, hence the 12
    // added where the file is cut.
    const uint32_t dictSize = u32At(original, 4);  // the dictionary chunk ends at dict_size + 12
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Yes rewrites the file on disk, so each answer gets a file of its own, written afresh
        // from the same bytes.
        const std::string path = dir.file(yes ? "yes.txd" : "no.txd");
        writeFile(path, original);
        // A new script empties the recorded questions too; otherwise the second pass would count
        // two.
        dialogs = ScriptedDialogs();
        dialogs.confirmAnswers = {yes};
        start({path});
        ASSERT_EQ(dialogs.confirms.size(), 1u);
        EXPECT_EQ(dialogs.confirms[0],
                  "this file contains some unneeded bytes after end\n"
                  "they are probably there because txd was in img file\n"
                  "do you want to remove them? this makes file smaller for 2048 bytes\n"
                  "this will not affect textures, if you import any image into this txd they will be automaticly "
                  "removed!");
        const Bytes after = readFile(path);
        // Yes must leave an exact prefix of the original, with no byte of the dictionary itself
        // changed, and No must leave the file alone.
        const Bytes expected = yes ? Bytes(original.begin(), original.begin() + (dictSize + 12)) : original;
        EXPECT_EQ(after, expected);
        EXPECT_EQ(rowCount(), 1);
        closeWindows();
    }
}

// A reload that a command causes reads the rows again without asking; only an open asks.
TEST_F(MainWindowTest, TrailingBytesAreAskedAboutOnOpenOnly)
{
    DictionarySpec spec;
    spec.textures = {{.name = "a"}, {.name = "b", .hasAlpha = 1}};
    spec.trailing = Bytes(100, 0xAB);
    const std::string path = write("trailing.txd", spec);
    // No keeps the 100 bytes in the file, so every later read still finds them and would have a
    // reason to ask.
    dialogs.confirmAnswers = {false};
    start({path});
    ASSERT_EQ(dialogs.confirms.size(), 1u);
    // Another program renames "b"; the alpha-used change is refused and the rows are read again.
    Bytes changed = readFile(path);
    // In this texture the name begins 80 bytes before the raster. Overwriting its one letter turns
    // "b" into "c" and keeps the file's length, so only the content tells that the file changed.
    changed[static_cast<size_t>(rasterStart(spec, 1) - 80)] = 'c';
    writeFile(path, changed);
    select(1);
    click(main->alphaUsedBox);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{kChangedOnDiskRefusal});
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"a", "c"}));
    // Still the one question from the start, although the rows were read again with the trailing
    // bytes in place.
    EXPECT_EQ(dialogs.confirms.size(), 1u);

    dialogs.fileAnswers = {path};
    dialogs.confirmAnswers = {false};
    main->openWithDialog();
    // The script was not reset, so the count is a running total: one from the start and one from
    // this open.
    EXPECT_EQ(dialogs.confirms.size(), 2u);
}

// Every open, however it comes, shows the file in this window: its place and size kept, the
// caption made afresh, the first row selected and shown.
TEST_F(MainWindowTest, EveryOpenShowsTheFileInTheSameWindow)
{
    const std::string first = write("first.txd", knownPixels());
    // Quotes, spaces and shell characters are a name like any other.
    const std::string second = write("my \"odd\" name;$(true) `x`.txd", oneTexture("only"));
    const std::string third = write("third.txd", oneTexture("dropped"));
    start({first});
    main->setGeometry(40, 50, 720, 400);
    // Read back instead of repeating the numbers, since a window may not take exactly the size
    // asked for, for instance below its minimum.
    const QRect place = main->geometry();
    // Moves off the first row, so that finding row 0 selected after the first step is the work of
    // the open and not a leftover.
    select(2);
    struct Step {
        const char* how;
        std::function<void()> open;
        std::string title;
        std::vector<std::string> names;
    };
    // The last step goes back to the file the window started with, so a return to an earlier file
    // is covered as well. The lambdas capture by reference and run only inside this test, while
    // the paths and dialogs still exist.
    const std::vector<Step> steps = {
        {"dialog", [&] { dialogs.fileAnswers = {second}; main->openWithDialog(); },
         "Pelvanox " PELVANOX_VERSION ": my \"odd\" name;$(true) `x`.txd", {"only"}},
        {"drop", [&] { drop(main.get(), fileUrl(third)); }, "Pelvanox " PELVANOX_VERSION ": third.txd", {"dropped"}},
        {"dialog again", [&] { dialogs.fileAnswers = {first}; main->openWithDialog(); }, "Pelvanox " PELVANOX_VERSION ": first.txd",
         {"pal8", "argb", "grey16"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        s.open();
        EXPECT_EQ(main->windowTitle().toStdString(), s.title);
        EXPECT_EQ(columnTexts(kNameColumn), s.names);
        EXPECT_EQ(selected(), 0u);
        EXPECT_EQ(shownPixels(), pictureOf(0, false));
        EXPECT_EQ(main->geometry(), place);
        EXPECT_TRUE(main->isVisible());
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, DroppedFilesOpenTheFirstOnly)
{
    const std::string a = write("a.txd", knownPixels());
    const std::string b = write("b.txd", oneTexture("b"));
    start();
    // One drop carries both URLs. The files hold three rows and one row, so the row count tells
    // which was opened and that the second did not replace it.
    drop(main.get(), fileUrl(a) + fileUrl(b));
    EXPECT_EQ(main->document().path(), a);
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": a.txd");
    EXPECT_EQ(rowCount(), 3);
}

// A name with the byte 0xE9 (Latin-1 "é", not UTF-8) is the file's name as it stands on disk.
TEST_F(MainWindowTest, NamesThatAreNotUtf8ReachTheDocumentByteForByte)
{
    // The hex escape takes every hex digit that follows it, and the dot after E9 ends it. A name
    // going on with a letter from a to f would need the literal split.
    const std::string odd = write("caf\xE9.txd", knownPixels());
    // The same visible letter as above, here as the two bytes C3 A9, so both spellings lie in the
    // folder as separate files.
    const std::string utf8 = write("caf\xC3\xA9.txd", oneTexture("utf8"));
    // Qt shows this name as the first one, U+FFFD for its last byte: a drop still names its own.
    const std::string twin = write("caf\xE8.txd", oneTexture("twin"));
    struct Case {
        const char* how;
        std::string path;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"command line", odd, [&] { start({odd}); }},
        {"drop", odd, [&] { start(); drop(main.get(), fileUrl(odd)); }},
        {"drop of a UTF-8 name", utf8, [&] { start(); drop(main.get(), fileUrl(utf8)); }},
        {"drop of a name Qt shows as another's", twin, [&] { start(); drop(main.get(), fileUrl(twin)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        EXPECT_EQ(main->document().path(), c.path);
        // Only the E9 file has three textures, so a drop of the twin that reached it by mistake
        // would show 3 rows instead of 1.
        EXPECT_EQ(rowCount(), c.path == odd ? 3 : 1);
        if (c.path == twin) {
            EXPECT_EQ(text(0, kNameColumn), "twin");
        }
        EXPECT_EQ(selected(), 0u);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(reports().empty()) << reports().front();
        closeWindows();
    }
}

// A damaged dictionary is read-only: it lists, shows and exports what reads, says why in the banner
// and the status bar, and every control that would write is disabled.
TEST_F(MainWindowTest, DamagedFileKeepsTheRowsBuiltReportsTheErrorAndIsReadOnly)
{
    DictionarySpec spec = knownPixels();
    // The header claims five textures while three are written, which gives the "3 of the 5" in the
    // message.
    spec.countOverride = 5;
    const std::string path = write("damaged.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "grey16"}));
    // Damage in a file that still opens doesn't go through the error reporter, unlike a path that
    // can't be opened.
    EXPECT_TRUE(reports().empty());
    const std::string damage = "this dictionary is damaged: it holds 3 of the 5 textures its count says";
    EXPECT_EQ(main->banner->text().toStdString(), damage);
    EXPECT_FALSE(main->banner->isHidden());
    EXPECT_EQ(main->warningLabel->text().toStdString(), damage);
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": damaged.txd (read-only)");
    EXPECT_EQ(selected(), 0u);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC86432, 0x0A141E}));
    for (QAction* a : {main->renameAction, main->renameAlphaAction, main->newImageAction, main->importAction,
                       main->deleteAction, main->duplicateAction, main->importFolderAction, main->makeMipsAction,
                       main->clearMipsAction, main->resizeAction, main->convertMenu->menuAction(), main->undoAction,
                       main->redoAction})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (const auto& [format, action] : main->convertActions) EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(main->exportSelectedAction->isEnabled());
    EXPECT_FALSE(main->importButton->isEnabled());
    EXPECT_FALSE(main->alphaUsedBox->isEnabled());
    EXPECT_FALSE(main->textureList->model()->flags(main->textureList->model()->index(0, kNameColumn)) &
                 Qt::ItemIsEditable);
    // No triggers stops the edits a user starts; the missing editable flag on the cell also stops
    // those started from code.
    EXPECT_EQ(info->grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(info->grid->item(5, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(main->exportAction->isEnabled());
    EXPECT_TRUE(main->exportButton->isEnabled());
    EXPECT_TRUE(main->alphaMixButton->isEnabled());
    EXPECT_TRUE(main->alphaModeBox->isEnabled());
    // The keys and the header's rename clicks do nothing either, and export still writes its file.
    activate();
    // Keys sent to the window go to the widget with the focus. Without this the list might never
    // see them, and the checks below would pass without testing anything.
    main->textureList->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_Delete);
    QTest::keyClick(main->windowHandle(), Qt::Key_Insert);
    QTest::keyClick(main->windowHandle(), Qt::Key_F2);
    // Called directly, since a disabled action would never get this far: the method itself has to
    // refuse.
    main->renameSelected();
    EXPECT_TRUE(dialogs.inputs.empty());
    EXPECT_TRUE(dialogs.confirms.empty());
    // An inline rename would show as a line edit inside the list.
    EXPECT_EQ(main->textureList->findChild<QLineEdit*>(), nullptr);
    dialogs.fileAnswers = {dir.file("shown.bmp")};
    main->exportSelected();
    EXPECT_TRUE(std::filesystem::exists(dir.file("shown.bmp")));
    // Covers the keys, the rename and the export together: none of them touched the damaged file.
    EXPECT_EQ(readFile(path), original);
    // The next selection still displays.
    select(1);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x030201, 0x0780FA}));
}

// A raster cut by the end of the file is where the damage begins: the rows before it list and show.
TEST_F(MainWindowTest, RasterPastTheEndShowsTheRowsReadAndReportsTheError)
{
    DictionarySpec spec;
    // The second texture claims 2 x 3 pixels of 4 bytes, 24 in all, but only four pixels, 16
    // bytes, are supplied.
    spec.textures = {{.name = "whole", .depth = 32, .width = 1, .height = 1, .raster = raster32({{9, 8, 7, 0}})},
                     {.name = "cut", .depth = 32, .width = 2, .height = 3,
                      .raster = raster32({{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}})}};
    // With closing bytes the file would go on after the short raster, and some of them could be
    // taken for the missing pixels.
    spec.closingBytes = false;
    start({write("cut.txd", spec)});
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"whole"}));
    // The message counts textures from 1, so "texture 2" is the one at index 1. The 292 is the
    // file's length and moves with any change to the spec.
    EXPECT_EQ(main->banner->text().toStdString(), "this dictionary is damaged: it ends at byte 292 inside texture 2");
    // The raster stores blue, green, red, alpha, so the bytes 9, 8, 7, 0 show as 0x070809.
    EXPECT_EQ(shownRow(), std::vector<QRgb>{0x070809});
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, FileThatCannotBeOpenedStillEnablesTheControls)
{
    start();
    // A direct open() hands its error to the caller, where errorOf picks up the text, so nothing
    // is expected in the reporter here.
    EXPECT_EQ(errorOf([&] { main->open(dir.file("gone.txd")); }), "File not found");
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": gone.txd");
    EXPECT_TRUE(main->textureList->isEnabled());
    EXPECT_TRUE(main->duplicateAction->isEnabled());
    EXPECT_TRUE(main->picturePane->pictureLabel->toolTip().isEmpty());
    // The next open still shows its rows.
    main->open(write("known.txd", knownPixels()));
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": known.txd");
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0xC86432, 0x0A141E}));
}

}  // namespace

namespace {

// A file whose first chunk is no texture dictionary is refused at opening with the message: no
// rows, and nothing that writes is enabled.
TEST_F(MainWindowTest, AFileThatIsNoDictionaryIsRefusedAndLeavesTheListEmpty)
{
    const std::string known = write("known.txd", knownPixels());
    const std::string junk = dir.file("junk.txd");
    // Sixteen bytes are more than the 12 of a chunk header, so the refusal rests on what the
    // header says and not on a file too short to hold one.
    writeFile(junk, Bytes{'n', 'o', 't', ' ', 'a', ' ', 't', 'x', 'd', ' ', 'a', 't', ' ', 'a', 'l', 'l'});
    const Bytes original = readFile(junk);
    // The second pass starts from a window that already lists three rows, which must be gone after
    // the refusal.
    for (bool afterAnother : {false, true}) {
        SCOPED_TRACE(afterAnother ? "after another file" : "at start");
        dialogs = ScriptedDialogs();
        if (afterAnother) {
            start({known});
            main->open(junk);
        } else {
            start({junk});
        }
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{kNotADictionaryRefusal});
        EXPECT_EQ(rowCount(), 0);
        EXPECT_EQ(selected(), std::nullopt);
        EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION ": junk.txd (read-only)");
        for (QAction* a : {main->renameAction, main->renameAlphaAction, main->newImageAction, main->importAction,
                           main->deleteAction, main->duplicateAction})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        EXPECT_FALSE(main->importButton->isEnabled());
        EXPECT_FALSE(main->alphaUsedBox->isEnabled());
        // Goes round the disabled action, to show that the method leaves the refused file
        // unchanged too.
        main->appendNewImage();
        EXPECT_EQ(readFile(junk), original);
        EXPECT_TRUE(reports().empty());
        closeWindows();
    }
}

}  // namespace

namespace {

// What the reading of the rows found that can't be real is said in the status bar, until the
// next file reads without it.
TEST_F(MainWindowTest, StatusBarSaysWhatTheReadingFoundThatCannotBeReal)
{
    DictionarySpec spec = knownPixels();
    // This is 2147483648, one more than a signed 32-bit number can hold, and the warning has to
    // quote it in decimal.
    spec.countOverride = 0x80000000u;
    spec.closingBytes = false;
    start({write("count.txd", spec)});
    EXPECT_EQ(main->warningLabel->text().toStdString(), main->document().damage());
    EXPECT_TRUE(main->warningLabel->text().contains("2147483648"));
    main->open(write("known.txd", knownPixels()));
    // Opening a sound file must clear the label, its tooltip and the banner, or the old warning
    // would seem to belong to the new file.
    EXPECT_EQ(main->warningLabel->text(), "");
    EXPECT_EQ(main->warningLabel->toolTip(), "");
    EXPECT_TRUE(main->banner->isHidden());
    // a dictionary of no textures says so
    DictionarySpec none;
    // No count override here: zero textures is what the file truly holds, yet it gets a notice in
    // the same two places as damage.
    main->open(write("none.txd", none));
    EXPECT_EQ(main->banner->text().toStdString(), "this dictionary holds no textures");
    EXPECT_EQ(main->warningLabel->text().toStdString(), "this dictionary holds no textures");
}

}  // namespace
