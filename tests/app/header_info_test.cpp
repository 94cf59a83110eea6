// The image info window: the grid the display fills, the write of every change of a cell's text,
// a text that does not convert, and an editor still open when the windows close.
#include "app/header_info_window.h"
#include "kit/error_reporter.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/console_natives.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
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
        if (!info->isVisible()) main->toggleHeaderInfo();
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
    static void settle()
    {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    size_t headerAt(size_t row) const { return static_cast<size_t>(rasterStart(knownPixels(), row) - 124); }
};

TEST_F(HeaderInfoTest, GridIsFilledByTheDisplayAndWritesWhenAnEditIsCommitted)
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
    const ModalReports modal;

    // Row 14, mip_count: typing writes nothing, not even the texts on the way; Enter writes once.
    QLineEdit* editor = editValue(1, 14);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "12");
    EXPECT_EQ(readFile(path), original);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();  // the view commits through a queued call, and the write runs once the editor has gone
    Bytes expected = original;
    expected[headerAt(1) + 121] = 12;
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(info->grid->item(14, 1)->text(), "12");

    // Row 13, "uses alpha?": leaving the cell commits it.
    editor = editValue(1, 13);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "1");
    EXPECT_EQ(readFile(path), expected);
    QTest::keyClick(editor, Qt::Key_Tab);
    settle();
    putU32At(expected, static_cast<int64_t>(headerAt(1)) + 112, 1);
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(info->warning->text().toStdString(), "Edit at your own risk...\nchanges are saved immediatly!");

    main->toggleHeaderInfo();
    EXPECT_FALSE(info->isVisible());
}

// A letter does not convert: the error is shown once, nothing is written, and the cell shows the
// file's value again.
TEST_F(HeaderInfoTest, ATextThatDoesNotConvertIsReportedOnceAndWritesNothing)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    const ModalReports modal;
    QPointer<QLineEdit> editor = editValue(1, 14);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);  // the editor's select-all, not a rename
    QTest::keyClicks(editor, "x");
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->text().toStdString(), "x");
    EXPECT_TRUE(dialogs.inputs.empty());
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(reports(), std::vector<std::string>{"'x' is not a valid integer value"});
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(info->grid->item(14, 1)->text(), "1");
    // Committing the same text again writes nothing and reports nothing.
    editor = editValue(1, 14);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(readFile(path), original);
}

TEST_F(HeaderInfoTest, CellEditorStillOpenWhenTheWindowsCloseWritesNothing)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    QLineEdit* editor = editValue(1, 14);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    closeWindows();
    settle();
    EXPECT_EQ(readFile(path), original);
}

// The chunk size of a texture ("U1") no longer matches its chunk: the rows are read again, and the
// warning line says that the file no longer reads as a stream.
TEST_F(HeaderInfoTest, AWriteThatBreaksTheStreamIsSaidOnTheWarningLine)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    ASSERT_TRUE(main->document().stream().has_value());
    const ModalReports modal;
    dialogs.confirmAnswers = {true};
    QLineEdit* editor = editValue(1, 5);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(dialogs.confirms,
              std::vector<std::string>{
                  "this field is the size of the texture's chunk: the file will no longer read as a well-formed stream"});
    EXPECT_EQ(u32At(readFile(path), static_cast<int64_t>(headerAt(1)) + 16), 7u);
    EXPECT_FALSE(main->document().stream().has_value());
    EXPECT_EQ(info->warning->text().toStdString(), kStreamLostWarning);
    EXPECT_EQ(selected(), 1u);
    // Another file gives the usual warning back.
    main->open(write("other.txd", knownPixels()));
    EXPECT_EQ(info->warning->text().toStdString(), "Edit at your own risk...\nchanges are saved immediatly!");
}

}  // namespace

// A PS2 texture's row shows its raster header's fields, which can't be edited; the next PC row has
// its own labels and editable cells again.
TEST_F(HeaderInfoTest, APs2RowShowsItsRasterHeaderReadOnly)
{
    DictionarySpec spec = knownPixels();
    spec.textures.insert(spec.textures.begin() + 1,
                         ps2Texture({.texels = Ps2Texels::Rgba8888, .width = 8, .height = 4, .name = "ps2"}).native);
    start({write("mixed.txd", spec)});
    main->toggleHeaderInfo();
    select(1);
    EXPECT_EQ(info->grid->item(1, 0)->text(), "width");
    EXPECT_EQ(info->grid->item(1, 1)->text(), "8");
    EXPECT_EQ(info->grid->item(4, 0)->text(), "raster format");
    EXPECT_EQ(info->grid->item(4, 1)->text(), "0x0504");
    EXPECT_EQ(info->grid->item(1, 1)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    EXPECT_EQ(editValue(1, 1), nullptr);
    select(2);
    EXPECT_EQ(info->grid->item(13, 0)->text(), "uses alpha?");
    EXPECT_NE(info->grid->item(13, 1)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
}
