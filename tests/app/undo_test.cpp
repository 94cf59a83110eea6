// Undo and redo in the window: each kind of change given back byte for byte and made again, the
// selection kept at its row number, the menu items enabled as the history allows, and a file that
// another program changed since.
#include "app/header_info_window.h"
#include "app/texture_list.h"
#include "editing/refusal.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/bmp_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

class UndoTest : public MainWindowTest {
protected:
    bool canUndo() const { return main->undoAction->isEnabled(); }
    bool canRedo() const { return main->redoAction->isEnabled(); }
};

TEST_F(UndoTest, EditMenuSitsAfterFileWithUndoAndRedo)
{
    start();
    const QList<QAction*> menus = main->menuBar()->actions();
    ASSERT_GE(menus.size(), 3);
    EXPECT_EQ(menus[1]->text(), "&Edit");  // Alt+E opens it
    EXPECT_EQ(main->undoAction->text(), "Undo");
    EXPECT_EQ(main->undoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(main->redoAction->text(), "Redo");
    EXPECT_EQ(main->redoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_FALSE(canUndo());
    EXPECT_FALSE(canRedo());
}

// Every kind of change the window makes: undo gives the file back byte for byte, redo the changed
// bytes, each with the row of the same number selected (or the last there is).
TEST_F(UndoTest, UndoGivesEachChangeBackAndRedoMakesItAgain)
{
    struct Case {
        const char* name;
        int row;
        std::function<void()> run;
    };
    const std::string bmp = dir.file("picture.bmp");
    writeFile(bmp, buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes{1, 2, 3, 9, 4, 5, 6, 9}}}));
    const std::vector<Case> cases = {
        {"import", 1, [&] {
             dialogs.fileAnswers = {bmp};
             main->importIntoSelected();
         }},
        {"rename", 1, [&] {
             dialogs.inputAnswers = {std::string("mine")};
             main->renameSelected();
         }},
        {"rename alpha", 0, [&] {
             dialogs.inputAnswers = {std::string("mask")};
             main->renameAlphaOfSelected();
         }},
        {"alpha used", 1, [&] { click(main->alphaUsedBox); }},
        {"delete", 1, [&] {
             dialogs.confirmAnswers = {true};
             main->deleteSelected();
         }},
        {"delete the last", 2, [&] {
             dialogs.confirmAnswers = {true};
             main->deleteSelected();
         }},
        {"duplicate", 1, [&] { main->duplicateSelected(); }},
        {"new image", 0, [&] { main->appendNewImage(); }},
        {"header edit", 1, [&] {
             info->grid->item(14, 1)->setText("5");
             emit info->valuesEdited();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = ScriptedDialogs();
        const std::string path = write(std::string(c.name) + ".txd", knownPixels());
        const Bytes original = readFile(path);
        start({path});
        select(c.row);
        EXPECT_FALSE(canUndo());
        c.run();
        const Bytes changed = readFile(path);
        ASSERT_NE(changed, original);
        EXPECT_TRUE(canUndo());
        EXPECT_FALSE(canRedo());
        const size_t after = *selected();
        const std::vector<std::string> changedNames = columnTexts(kNameColumn);

        main->undoAction->trigger();
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "grey16"}));
        const size_t undone = std::min<size_t>(after, 2);
        EXPECT_EQ(selected(), undone);
        EXPECT_EQ(shownPixels(), pictureOf(undone, false));
        EXPECT_FALSE(canUndo());
        EXPECT_TRUE(canRedo());

        main->redoAction->trigger();
        EXPECT_EQ(readFile(path), changed);
        EXPECT_EQ(columnTexts(kNameColumn), changedNames);
        EXPECT_EQ(selected(), std::min<size_t>(undone, static_cast<size_t>(rowCount() - 1)));
        EXPECT_EQ(shownPixels(), pictureOf(*selected(), false));
        EXPECT_TRUE(canUndo());
        EXPECT_FALSE(canRedo());
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(reports().empty());
        closeWindows();
    }
}

TEST_F(UndoTest, KeysUndoAndRedo)
{
    const std::string path = write("keys.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    activate();
    select(1);
    main->textureList->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_Insert);
    const Bytes changed = readFile(path);
    ASSERT_NE(changed, original);
    QTest::keyClick(main->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(readFile(path), original);
    QTest::keyClick(main->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(readFile(path), changed);
    // The row of the same number, alone, is selected after each, whatever keys were held.
    EXPECT_EQ(main->selectedRows(), std::vector<size_t>{2});
}

// A text field being edited keeps its own Ctrl+Z.
TEST_F(UndoTest, NameEditorKeepsItsOwnUndoKey)
{
    const std::string path = write("editor.txd", knownPixels());
    start({path});
    activate();
    main->duplicateSelected();
    const Bytes changed = readFile(path);
    QLineEdit* editor = editName(0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(readFile(path), changed);
}

TEST_F(UndoTest, ANewChangeDropsWhatCouldBeRedone)
{
    start({write("drop.txd", knownPixels())});
    main->duplicateSelected();
    main->undo();
    ASSERT_TRUE(canRedo());
    main->appendNewImage();
    EXPECT_FALSE(canRedo());
    EXPECT_TRUE(canUndo());
}

TEST_F(UndoTest, OpeningOrClosingStartsAnEmptyHistory)
{
    start({write("first.txd", knownPixels())});
    main->duplicateSelected();
    ASSERT_TRUE(canUndo());
    main->open(write("second.txd", knownPixels()));
    EXPECT_FALSE(canUndo());
    main->duplicateSelected();
    ASSERT_TRUE(canUndo());
    main->closeAction->trigger();
    EXPECT_FALSE(canUndo());
    EXPECT_FALSE(canRedo());
    EXPECT_FALSE(main->document().canUndo());
}

// Another program wrote the file after this window's change: undo is refused with the message,
// the file stays as the other program left it and the list shows its rows.
TEST_F(UndoTest, UndoOfAFileAnotherProgramChangedIsRefused)
{
    const std::string path = write("other.txd", knownPixels());
    start({path});
    select(1);
    main->duplicateSelected();
    DictionarySpec theirs = knownPixels();
    theirs.textures[0].name = "theirs";
    writeFile(path, buildDictionary(theirs));
    main->undoAction->trigger();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{kUndoChangedRefusal});
    EXPECT_EQ(readFile(path), buildDictionary(theirs));
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"theirs", "argb", "grey16"}));
    EXPECT_EQ(selected(), 2u);
    EXPECT_TRUE(reports().empty());
}

// Undo of a header write that broke the stream gives the stream back, and the usual warning.
TEST_F(UndoTest, UndoOfAHeaderWriteThatBrokeTheStreamGivesTheWarningBack)
{
    const std::string path = write("stream.txd", knownPixels());
    start({path});
    select(1);
    ASSERT_TRUE(main->document().stream().has_value());
    const std::string usual = info->warning->text().toStdString();
    std::array<std::string, kInfoFieldCount> texts = main->document().headerTexts(1);
    texts[4] = "7";  // the texture's chunk size
    dialogs.confirmAnswers = {true};
    main->writeHeaderFields(texts);
    ASSERT_FALSE(main->document().stream().has_value());
    ASSERT_EQ(info->warning->text().toStdString(), kStreamLostWarning);
    main->undo();
    EXPECT_TRUE(main->document().stream().has_value());
    EXPECT_EQ(info->warning->text().toStdString(), usual);
    main->redo();
    EXPECT_EQ(info->warning->text().toStdString(), kStreamLostWarning);
}

// A count edit that leaves the file damaged and read-only is asked about first, and stays undoable:
// undo gives the old bytes back and the file is writable again.
TEST_F(UndoTest, ACountEditThatDamagesTheFileIsAskedAboutAndUndone)
{
    const std::string path = write("count.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    std::array<std::string, kInfoFieldCount> texts = main->document().headerTexts(0);
    texts[2] = "999";  // the dictionary's texture count
    dialogs.confirmAnswers = {false};
    main->writeHeaderFields(texts);
    EXPECT_EQ(dialogs.confirms.back(), "this field is the dictionary's texture count: the file will no longer read");
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(main->undoAction->isEnabled());
    dialogs.confirmAnswers = {true};
    main->writeHeaderFields(texts);
    EXPECT_TRUE(main->document().readOnly());
    EXPECT_FALSE(main->document().damage().empty());
    EXPECT_EQ(main->warningLabel->text().toStdString(), main->document().damage());
    ASSERT_TRUE(main->undoAction->isEnabled());
    main->undoAction->trigger();
    EXPECT_EQ(readFile(path), original);
    EXPECT_FALSE(main->document().readOnly());
    EXPECT_EQ(rowCount(), 3);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
