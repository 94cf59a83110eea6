// Commands on several selected rows: each acts on every one of them as one undo step, asking once;
// rows a command can't change are passed over and listed.
#include "app/texture_list.h"
#include "editing/refusal.h"
#include "kit/check_box.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QTest>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The three known rows and a 32-bit one that uses its alpha.
DictionarySpec fourTextures()
{
    DictionarySpec spec = knownPixels();
    // Appended as row 3, so the known rows keep their indices 0 to 2. Its alphas, 9 and 200, are
    // what a conversion to 565 would lose.
    spec.textures.push_back({.name = "glass", .depth = 32, .width = 2, .height = 1, .hasAlpha = 1,
                             .rasterFormat = 0x0500, .raster = raster32({{1, 1, 1, 9}, {2, 2, 2, 200}})});
    return spec;
}

class SelectionTest : public MainWindowTest {
protected:
    // The current row is passed apart from the rows because resize takes its initial size from it.
    // The rows may come in any order, as {3, 1} does below.
    void selectRows(size_t current, const std::vector<size_t>& rows) { main->textureList->selectRows(current, rows); }
};

TEST_F(SelectionTest, DeleteAndDuplicateTakeEverySelectedRowAsOneStep)
{
    const std::string path = write("rows.txd", fourTextures());
    const Bytes original = readFile(path);
    struct Case {
        const char* name;
        std::vector<size_t> rows;
        std::function<void(MainWindow&)> run;
        std::vector<std::string> confirms;
        std::vector<std::string> messages;
        std::vector<std::string> namesAfter;
    };
    // Deleting all the rows is refused with a message and no question, and the names stay. The
    // duplicates go to the end in document order, argb before glass, although the selection is
    // given as 3, 1.
    const std::vector<Case> cases = {
        {"delete three", {0, 1, 3}, [](MainWindow& w) { w.deleteSelected(); }, {"delete 3 textures?"}, {}, {"grey16"}},
        {"delete every row", {0, 1, 2, 3}, [](MainWindow& w) { w.deleteSelected(); }, {}, {kLastTextureMessage},
         {"pal8", "argb", "grey16", "glass"}},
        {"duplicate two", {3, 1}, [](MainWindow& w) { w.duplicateSelected(); }, {}, {},
         {"pal8", "argb", "grey16", "glass", "argb", "glass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({path});
        activate();
        selectRows(c.rows.front(), c.rows);
        // Set afresh for each case, as a case that asks nothing leaves its answer unused.
        dialogs.confirmAnswers = {true};
        c.run(*main);
        EXPECT_EQ(dialogs.confirms, c.confirms);
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_EQ(columnTexts(kNameColumn), c.namesAfter);
        // The refused delete changes no byte, so there is no step to undo in that case.
        if (readFile(path) != original) {
            // One Ctrl+Z gives the bytes back.
            main->textureList->setFocus();
            QTest::keyClick(main->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(readFile(path), original);
            // Nothing is left to undo after one key press, so the change to several rows was a
            // single step.
            EXPECT_FALSE(main->undoAction->isEnabled());
        }
        // The script outlives the window and its lists are compared whole, so earlier entries
        // would fail the next case.
        dialogs.confirms.clear();
        dialogs.messages.clear();
        closeWindows();
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(SelectionTest, ConvertAndResizeChangeEveryRowThatCanAndListTheRest)
{
    DictionarySpec spec = fourTextures();
    // This is row 4, the 24-bit texture that the conversion has to pass over.
    spec.textures.push_back({.name = "deep", .depth = 24, .width = 2, .height = 1});
    const std::string path = write("convert.txd", spec);
    const Bytes original = readFile(path);
    start({path});
    const std::string palette = text(0, kFormatColumn);
    selectRows(1, {1, 3, 4});
    dialogs.confirmAnswers = {true};
    main->convertSelected(RasterFormat::Rgb565);
    // "glass" uses its alpha: one question for all.
    ASSERT_EQ(dialogs.confirms.size(), 1u);
    EXPECT_EQ(dialogs.confirms[0], "the alpha of some of the textures is lost in 565: convert them?");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // rfind at position 0 tests how the message begins; the reason after the colon is left open.
    // Rows are counted from one in the message, so index 4 is named row 5.
    EXPECT_EQ(dialogs.messages[0].rfind("converted to 565\nskipped:\nrow 5 (deep): ", 0), 0u) << dialogs.messages[0];
    EXPECT_EQ(text(1, kFormatColumn), "565");
    EXPECT_EQ(text(3, kFormatColumn), "565");
    EXPECT_EQ(text(0, kFormatColumn), palette);
    // The selection stays for the next command.
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{1, 3, 4}));
    main->undo();
    EXPECT_EQ(readFile(path), original);

    // Resize asks once, with the current row's size.
    dialogs.messages.clear();
    // Row 3 is current, so its 2 x 1 is offered as the starting size.
    selectRows(3, {1, 3});
    dialogs.inputAnswers = {std::string("4 x 2")};
    main->resizeSelected();
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].initial, "2 x 1");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(text(1, kWidthColumn), "4");
    EXPECT_EQ(text(3, kHeightColumn), "2");
    // Row 0 was not selected and keeps its width.
    EXPECT_EQ(text(0, kWidthColumn), "2");
    main->undo();
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(reports().empty());
}

// Rows that disagree show the box partly checked; a click sets them all on, as one step.
TEST_F(SelectionTest, AlphaUsedOverMixedRowsIsPartialAndAClickSetsAllOn)
{
    const std::string path = write("alpha.txd", fourTextures());
    const Bytes original = readFile(path);
    start({path});
    struct Case {
        std::vector<size_t> rows;
        bool partial;
        bool checked;
    };
    // A mixed selection reads as partial and not checked, so isChecked alone can't tell it from
    // rows that are all off. Rows 0 and 3 agree on having the flag.
    for (const Case& c : {Case{{1, 3}, true, false}, Case{{3}, false, true}, Case{{1}, false, false},
                          Case{{0, 3}, false, true}}) {
        SCOPED_TRACE(c.rows.size() == 1 ? "one row" : "two rows");
        selectRows(c.rows.front(), c.rows);
        EXPECT_EQ(main->alphaUsedBox->isPartial(), c.partial);
        EXPECT_EQ(main->alphaUsedBox->isChecked(), c.checked);
    }
    selectRows(1, {1, 3});
    click(main->alphaUsedBox);
    EXPECT_FALSE(main->alphaUsedBox->isPartial());
    EXPECT_TRUE(main->alphaUsedBox->isChecked());
    EXPECT_NE(readFile(path), original);
    // Row 3 had the flag before the click; row 1 is the one that changes.
    EXPECT_EQ(main->document().row(1).header.has_alpha, 1u);
    EXPECT_EQ(main->document().row(3).header.has_alpha, 1u);
    main->undo();
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
