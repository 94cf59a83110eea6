// The window's commands are actions that the menus, the tool bar and the shortcuts share: a tool
// button shows its action's iconText, is enabled with it and runs it; the undo and redo items say
// which step they give back.
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QTest>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// One command as the tool bar has it. The pointers are borrowed from the window and are good only
// while it lives.
struct ToolCase {
    const char* caption;
    PushButton* button;
    QAction* action;
};

std::vector<ToolCase> toolCases(MainWindow& w)
{
    return {{"New txd", w.newButton, w.createAction},
            {"Open TXD", w.openButton, w.openAction},
            {"Import", w.importButton, w.importAction},
            {"Export", w.exportButton, w.exportAction},
            {"alpha mix view", w.alphaMixButton, w.alphaMixAction},
            {"about", w.aboutButton, w.aboutAction},
            {"toggle image info", w.picturePane->headerInfoButton, w.headerInfoAction}};
}

// Before a dictionary is open, a button only has to agree with its action, whichever state that
// is; once one is open, all of them have to be enabled.
TEST_F(MainWindowTest, EachToolButtonShowsItsActionsIconTextAndIsEnabledWithIt)
{
    start();
    for (const ToolCase& c : toolCases(*main)) {
        EXPECT_EQ(c.button->text().toStdString(), c.caption);
        // The caption is compared with both the button's text and the action's iconText, so
        // neither can change without the other.
        EXPECT_EQ(c.action->iconText().toStdString(), c.caption);
        EXPECT_EQ(c.button->isEnabled(), c.action->isEnabled()) << c.caption;
    }
    main->open(write("known.txd", knownPixels()));
    for (const ToolCase& c : toolCases(*main)) {
        EXPECT_TRUE(c.action->isEnabled()) << c.caption;
        EXPECT_TRUE(c.button->isEnabled()) << c.caption;
    }
    // The menus keep their own texts.
    EXPECT_EQ(main->createAction->text(), "Create new TXD");
    EXPECT_EQ(main->aboutAction->text(), "&About");
}

// Two counters tell the paths apart: a button that ran the command directly would raise aboutRuns
// but leave triggered at 0.
TEST_F(MainWindowTest, AToolButtonRunsItsActionAsTheMenuItemDoes)
{
    start({write("known.txd", knownPixels())});
    int triggered = 0;
    QObject::connect(main->aboutAction, &QAction::triggered, [&] { ++triggered; });
    QTest::mouseClick(main->aboutButton, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(aboutRuns, 1);
    main->aboutAction->trigger();
    EXPECT_EQ(aboutRuns, 2);

    // The button shows the info and the action then hides it, which works only if both flip the
    // same state.
    QTest::mouseClick(main->picturePane->headerInfoButton, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(info->isVisible());
    main->headerInfoAction->trigger();
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(reports().empty());
}

// Checked in both directions: a click on the box has to reach the action, and triggering the
// action has to reach the box. The import options follow each time.
TEST_F(MainWindowTest, TheColourAndAlphaBoxAndItsMenuItemAreOneSetting)
{
    start({write("known.txd", knownPixels())});
    click(main->colourAndAlphaBox);
    EXPECT_TRUE(main->colourAndAlphaAction->isChecked());
    EXPECT_EQ(main->importOptions().mode, ImportMode::ColourAndAlpha);
    main->colourAndAlphaAction->trigger();
    EXPECT_FALSE(main->colourAndAlphaBox->isChecked());
    EXPECT_EQ(main->importOptions().mode, ImportMode::Colour);
}

TEST_F(MainWindowTest, UndoAndRedoAreEnabledExactlyWhenThereIsAStepAndNameIt)
{
    start({write("known.txd", knownPixels())});
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_FALSE(main->redoAction->isEnabled());
    EXPECT_EQ(main->undoAction->text(), "Undo");
    EXPECT_EQ(main->redoAction->text(), "Redo");

    // The rename asks for the new name through getText and uses up this one answer.
    dialogs.inputAnswers = {std::string("sky")};
    main->renameSelected();
    EXPECT_TRUE(main->undoAction->isEnabled());
    EXPECT_FALSE(main->redoAction->isEnabled());
    // Kept before the undo, because afterwards the document has no step to undo and the same name
    // has to appear in the redo item.
    const std::string step = main->document().undoName();
    ASSERT_FALSE(step.empty());
    EXPECT_EQ(main->undoAction->text().toStdString(), "Undo " + step);

    main->undoAction->trigger();
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_TRUE(main->redoAction->isEnabled());
    // With no step left the item is the bare word again, without a trailing space.
    EXPECT_EQ(main->undoAction->text(), "Undo");
    EXPECT_EQ(main->redoAction->text().toStdString(), "Redo " + step);
    // The first row has its old name back, so the undo changed the list as well as the menu texts.
    EXPECT_EQ(text(0, kNameColumn), "pal8");
}

}  // namespace
