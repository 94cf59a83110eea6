// The keys of the window: a letter or a digit, with or without Alt, never edits a name or writes the
// file; Alt and a menu's letter open that menu; F2 renames in place; Select all and Fit to pane have
// their own shortcuts; and the window fits a narrow screen with every control in view.
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "tests/app/main_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Whether the list's in-place editor of a name is open.
bool editingAName(const MainWindow& w)
{
    const auto* editor = w.textureList->viewport()->findChild<QLineEdit*>();
    return editor && editor->isVisible();
}

void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(MainWindowTest, NoLetterOrDigitKeyEditsANameOrWrites)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    activate();
    select(1);
    main->textureList->setFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case c : {Case{Qt::Key_F, Qt::AltModifier}, Case{Qt::Key_F, Qt::NoModifier},
                         Case{Qt::Key_S, Qt::AltModifier}, Case{Qt::Key_1, Qt::AltModifier},
                         Case{Qt::Key_1, Qt::NoModifier}, Case{Qt::Key_Q, Qt::AltModifier}}) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        QTest::keyClick(main->windowHandle(), c.key, c.modifiers);
        EXPECT_FALSE(editingAName(*main));
        closePopups();
        main->textureList->setFocus();
        QTest::keyClick(main->windowHandle(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(text(1, kNameColumn), "argb");
    }
}

TEST_F(MainWindowTest, AltAndAMenusLetterOpensThatMenu)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    activate();
    select(0);
    main->textureList->setFocus();
    struct Case {
        Qt::Key key;
        QMenu* menu;
    };
    for (const Case c : {Case{Qt::Key_F, main->fileMenu}, Case{Qt::Key_E, main->editMenu},
                         Case{Qt::Key_I, main->imageMenu}, Case{Qt::Key_V, main->viewMenu}}) {
        SCOPED_TRACE(c.menu->title().toStdString());
        QTest::keyClick(main->windowHandle(), c.key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.menu->isVisible(); }, 1000));
        closePopups();
        main->textureList->setFocus();
    }
    EXPECT_EQ(readFile(path), original);
}

TEST_F(MainWindowTest, F2RenamesInPlace)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    activate();
    select(1);
    main->textureList->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_F2);
    ASSERT_TRUE(editingAName(*main));
    auto* editor = main->textureList->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("sky_014");
    commitName(editor);
    EXPECT_EQ(text(1, kNameColumn), "sky_014");
}

TEST_F(MainWindowTest, SelectAllAndFitHaveTheirShortcuts)
{
    start({write("known.txd", knownPixels())});
    activate();
    select(1);
    main->textureList->setFocus();
    EXPECT_EQ(main->selectAllAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{0, 1, 2}));
    EXPECT_TRUE(dialogs.inputs.empty());  // not the alpha rename of Ctrl+A

    main->picturePane->showActualSize();
    QTest::keyClick(main->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(main->picturePane->zoom(), PicturePane::Zoom::Fit);
}

// At twice the scale a 1280-pixel screen is 640 wide: the window fits it, with every tool button,
// the image info button and the zoom in view.
TEST_F(MainWindowTest, TheWindowFits640PixelsWithEveryControlInView)
{
    start({write("known.txd", knownPixels())});
    EXPECT_LE(main->minimumSizeHint().width(), 640);
    main->resize(640, 480);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->width(), 640);
    const QRect window = main->rect();
    for (QWidget* control : {static_cast<QWidget*>(main->newButton), static_cast<QWidget*>(main->aboutButton),
                             static_cast<QWidget*>(main->colourAndAlphaBox),
                             static_cast<QWidget*>(main->picturePane->headerInfoButton),
                             static_cast<QWidget*>(main->picturePane->alphaUsedBox),
                             static_cast<QWidget*>(main->zoomLabel)}) {
        const QRect place(control->mapTo(main.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(window.contains(place)) << control->metaObject()->className();
        EXPECT_TRUE(control->isVisible());
    }
}

}  // namespace
