// The image info window: the grid the display fills, the write of every change of a cell's text,
// and an editor still open when the windows close.
#include "app/header_info_window.h"
#include "tests/app/main_window_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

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
    EXPECT_EQ(info->grid->item(12, 1)->text(), "1536");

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
