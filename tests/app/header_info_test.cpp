// The image info window: the grid the display fills, the write of every change of a cell's text,
// a text that does not convert, and an editor still open when the windows close.
#include "app/header_info_window.h"
#include "kit/error_reporter.h"
#include "tests/app/main_window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The reporter's dialog run as a modal run treats the window under it: the dialog takes the
// keyboard, and what was set for deletion meanwhile is deleted inside its loop. The report is the
// dialog's text when the run ends, with whatever arrived while it was open.
class ModalReports {
public:
    ModalReports() : saved_(ErrorReporter::modalRunner)
    {
        ErrorReporter::modalRunner = [](QDialog& dialog) {
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (QPlainTextEdit* box = ErrorReporter::openTextBox()) reports().push_back(box->toPlainText().toStdString());
            dialog.hide();
        };
    }
    ~ModalReports() { ErrorReporter::modalRunner = saved_; }

private:
    std::function<void(QDialog&)> saved_;
};

class HeaderInfoTest : public MainWindowTest {
protected:
    // Shows the info window for `row` and opens the editor of a value cell by a double click.
    QLineEdit* editValue(int row, int cellRow)
    {
        select(row);
        main->toggleHeaderInfo();
        info->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(info.get()));
        QTableWidget* grid = info->grid;
        const QPoint at = grid->visualItemRect(grid->item(cellRow, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        auto* editor = grid->findChild<QLineEdit*>();
        if (editor) editor->setFocus();
        return editor;
    }
    size_t headerAt(size_t row) const { return static_cast<size_t>(rasterStart(knownPixels(), row) - 124); }
};

TEST_F(HeaderInfoTest, GridIsFilledByTheDisplayAndWritesEveryChange)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    EXPECT_FALSE(info->isVisible());
    main->toggleHeaderInfo();
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->grid->item(0, 0)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    EXPECT_EQ(info->grid->item(5, 0)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    EXPECT_EQ(info->grid->item(0, 0)->text(), "Property");
    EXPECT_EQ(info->grid->item(0, 1)->text(), "Value");
    EXPECT_EQ(info->grid->item(13, 0)->text(), "uses alpha?");
    select(1);
    EXPECT_EQ(info->grid->item(13, 1)->text(), "0");  // has_alpha of "argb"
    EXPECT_EQ(info->grid->item(12, 1)->text(), "1280");

    // Row 13, "uses alpha?": clear the cell, then type 1.
    info->grid->setCurrentCell(13, 1);
    info->grid->editItem(info->grid->item(13, 1));
    auto* editor = info->grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(reports(), (std::vector<std::string>{"'' is not a valid integer value"}));
    EXPECT_EQ(readFile(path), original);
    QTest::keyClicks(editor, "1");
    Bytes expected = original;
    putU32At(expected, static_cast<int64_t>(headerAt(1)) + 112, 1);
    EXPECT_EQ(readFile(path), expected);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the item view closes its editor through a queued call
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(info->grid->item(13, 1)->text(), "1");
    EXPECT_EQ(reports().size(), 1u);

    main->toggleHeaderInfo();
    EXPECT_FALSE(info->isVisible());
}

// Select all, type a letter: the letter does not convert. The error is shown once, the editor
// stays open and keeps taking keys, and closing it writes nothing more.
TEST_F(HeaderInfoTest, ALetterTypedOverAValueIsReportedOnceAndTheEditorLives)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    const ModalReports modal;
    QPointer<QLineEdit> editor = editValue(1, 14);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "x");
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(reports(), std::vector<std::string>{"'x' is not a valid integer value"});
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(editor->text().toStdString(), "x");

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "7");
    Bytes expected = original;
    expected[headerAt(1) + 121] = 7;
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(reports().size(), 2u);  // the empty text between
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(reports().size(), 2u);
    EXPECT_EQ(info->grid->item(14, 1)->text(), "7");
}

TEST_F(HeaderInfoTest, CellEditorStillOpenWhenTheWindowsCloseWritesNothingMore)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    QLineEdit* editor = editValue(1, 14);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    const Bytes typed = readFile(path);
    EXPECT_EQ(typed[headerAt(1) + 121], 7);  // typed over the cell's 1
    closeWindows();
    EXPECT_EQ(readFile(path), typed);
}

}  // namespace
