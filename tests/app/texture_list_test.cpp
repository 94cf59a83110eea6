// The texture list: the texts of the rows, the renames from the header, the menu and the in-place
// editor, and the keys while a name is edited.
#include "app/texture_list.h"
#include "dictionary/layout.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QWindow>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Drives the texture list with simulated mouse and key events and scripted dialogs, then compares
// places that must agree: the texts the list's model shows, the names in the document and the
// bytes of the file on disk. A rename starts at a header click, a menu action, a shortcut or the
// in-place editor and ends in a fixed 32-byte field of the file. In the filter tests a row has two
// numbers, its place in the filtered list and its index in the document: editName() and rowCount()
// work on the shown rows, select() and selected() on the document's.
std::string storedName(const MainWindow& window, size_t row)
{
    // Read from the document, not from the list, so a test can tell what is stored from what is
    // shown.
    return nameText(window.document().row(row).header.texture_name);
}

TEST_F(MainWindowTest, ListShowsEachRecordThroughTheSharedRowTexts)
{
    DictionarySpec spec = knownPixels();
    // The byte E9 is a letter in Latin-1, but followed by an n it is not valid UTF-8, so a wrong
    // decoding would show.
    spec.textures.push_back({.name = std::string("lat\xE9n", 5), .depth = 24, .width = 1, .height = 1});
    start({write("texts.txd", spec)});
    ASSERT_EQ(rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        const auto texts = rowTexts(main->document().row(static_cast<size_t>(r)));
        for (int c = 0; c < kRowColumnCount; ++c)
            EXPECT_EQ(main->textureList->model()->index(r, c).data().toString(),
                      QString::fromLatin1(texts[static_cast<size_t>(c)].c_str()))
                << r << "," << c;
    }
    // The loop takes its expected text from rowTexts, so this name is also held against a literal.
    EXPECT_EQ(main->textureList->model()->index(3, kNameColumn).data().toString(), QString::fromLatin1("lat\xE9n"));
    for (int c = 0; c < kRowColumnCount; ++c)
        EXPECT_EQ(main->textureList->model()->headerData(c, Qt::Horizontal).toString().toStdString(),
                  kRowColumnCaptions[static_cast<size_t>(c)]);
}

TEST_F(MainWindowTest, HeaderClicksRenameOnlyFromTheNameColumns)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    QHeaderView* header = main->textureList->header();
    // The click goes to the viewport, which is where a header receives the mouse. Five pixels into
    // the section keeps it off the border, where a press can start a resize.
    auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(kDepthColumn);
    EXPECT_TRUE(dialogs.inputs.empty());

    // An empty optional is the scripted Cancel: the question is recorded, but no name comes back.
    dialogs.inputAnswers = {std::nullopt};
    clickHeader(kNameColumn);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].caption, "rename");
    EXPECT_EQ(dialogs.inputs[0].prompt, "new name:");
    // The dialog is given the whole field, NULs included: 4 + 28 = 32 bytes.
    EXPECT_EQ(dialogs.inputs[0].initial, std::string("pal8") + std::string(28, '\0'));
    EXPECT_EQ(readFile(path), original);  // Cancel writes nothing

    dialogs.inputAnswers = {std::string("maskname")};
    clickHeader(kAlphaNameColumn);
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[1].prompt, "enter new name for alpha channel:");
    EXPECT_EQ(text(0, kAlphaNameColumn), "maskname");
    const Bytes after = readFile(path);
    // The alpha name is the 32 bytes that begin 48 before the position rasterStart gives; the
    // texture name lies right in front of it, at 80. The bytes behind "maskname" must be NUL: 8 +
    // 24 = 32.
    const int64_t alphaName = rasterStart(knownPixels(), 0) - 48;
    EXPECT_EQ(std::string(after.begin() + alphaName, after.begin() + alphaName + 32),
              std::string("maskname") + std::string(24, '\0'));
}

TEST_F(MainWindowTest, RenameShortcutsWorkFromTheList)
{
    start({write("known.txd", knownPixels())});
    activate();
    main->textureList->setFocus();
    // Two cancels, one for each shortcut, so both prompts can be read without a rename in between.
    dialogs.inputAnswers = {std::nullopt, std::nullopt};
    QTest::keyClick(main->textureList, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(main->textureList, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[0].prompt, "new name:");
    EXPECT_EQ(dialogs.inputs[1].prompt, "enter new name for alpha channel:");
    EXPECT_EQ(dialogs.inputs[1].initial, std::string("pal8a") + std::string(27, '\0'));
}

// A name longer than the game reads is refused with its reason and nothing written; 31 bytes go in
// with the NUL behind them.
TEST_F(MainWindowTest, RenameRefusesAFortyCharacterAnswer)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    dialogs.inputAnswers = {std::string(40, 'n')};
    main->renameAction->trigger();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"names hold at most 31 bytes"});
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(text(0, kNameColumn), "pal8");
    // The longest name allowed: 31 characters and one NUL fill the 32-byte field exactly.
    dialogs.inputAnswers = {std::string(31, 'n')};
    main->renameAction->trigger();
    EXPECT_EQ(text(0, kNameColumn), std::string(31, 'n'));
    const Bytes after = readFile(path);
    const int64_t name = rasterStart(knownPixels(), 0) - 80;
    EXPECT_EQ(std::string(after.begin() + name, after.begin() + name + 32), std::string(31, 'n') + '\0');
}

// A rename to a name another texture holds is asked about first, No the default: the game takes
// the first texture of a name.
TEST_F(MainWindowTest, RenameToANameAnotherTextureHoldsAsksFirst)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    dialogs.inputAnswers = {"argb"};
    // Declined first, so the unchanged file shows that the question comes before the write.
    dialogs.confirmAnswers = {false};
    main->renameAction->trigger();
    EXPECT_EQ(dialogs.confirms,
              std::vector<std::string>{"another texture is named argb: the game takes the first\nrename it all the same?"});
    EXPECT_EQ(readFile(path), original);
    // The second attempt asks for the name and the confirmation again, so both answers are queued
    // anew.
    dialogs.inputAnswers = {"argb"};
    dialogs.confirmAnswers = {true};
    main->renameAction->trigger();
    EXPECT_EQ(text(0, kNameColumn), "argb");
}

TEST_F(MainWindowTest, F2EditsTheNameWhicheverCellOfTheRowIsCurrent)
{
    start({write("known.txd", knownPixels())});
    activate();
    // The current cell is in the depth column, yet the editor must open on the name: it has to
    // hold "argb", not a number.
    main->textureList->setCurrentIndex(main->textureList->model()->index(1, kDepthColumn));
    main->textureList->setFocus();
    QTest::keyClick(main->textureList, Qt::Key_F2);
    // The in-place editor is a child of the list made for the edit, so it is looked up after the
    // key press.
    auto* editor = main->textureList->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "argb");
}

TEST_F(MainWindowTest, InPlaceEditRenamesTheRowWithItsLatin1Bytes)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    QLineEdit* editor = editName(1);
    ASSERT_NE(editor, nullptr);
    // U+0100 has no Latin-1 byte: the editor does not take it.
    QString wide = QString::fromUtf8("\xC4\x80");
    int at = 0;
    ASSERT_NE(editor->validator(), nullptr);
    // The validator is asked directly because setText would put the text in without consulting it.
    // validate takes the cursor position by reference, which is why it needs a variable.
    EXPECT_EQ(editor->validator()->validate(wide, at), QValidator::Invalid);
    editor->setText(QString::fromLatin1("caf\xE9"));
    commitName(editor);
    EXPECT_EQ(main->textureList->model()->index(1, kNameColumn).data().toString(), QString::fromLatin1("caf\xE9"));
    EXPECT_EQ(storedName(*main, 1), "caf\xE9");
    Bytes expected = original;
    const int64_t name = rasterStart(knownPixels(), 1) - 80;
    // Four bytes of name and 28 NULs make up the field. It is laid over a copy of the original
    // file, so the comparison also shows that no byte outside the field changed.
    const std::string field = std::string("caf\xE9") + std::string(28, '\0');
    std::copy(field.begin(), field.end(), expected.begin() + name);
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, InsAndDelWhileANameIsEditedInPlaceActOnTheText)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    activate();
    QLineEdit* editor = editName(1);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText("abcd");
    // With the cursor behind the a, Delete takes the b and "abcd" becomes "acd". Ins leaves the
    // text as it is.
    editor->setCursorPosition(1);
    QTest::keyClick(editor, Qt::Key_Insert);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text().toStdString(), "acd");
    // Neither key may reach the window's commands: a new or deleted row would show in the file and
    // in the count of three.
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(MainWindowTest, InPlaceEditThatCannotBeWrittenKeepsTheRowAndReports)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    QLineEdit* editor = editName(0);
    ASSERT_NE(editor, nullptr);
    // Removed after the editor was opened, so that it is the commit that fails and not the start
    // of the edit.
    std::remove(path.c_str());
    editor->setText("other");
    commitName(editor);
    EXPECT_EQ(text(0, kNameColumn), "pal8");
    // The failure arrives through the exception reporter, as exactly one report, while the row
    // goes on showing its old name.
    EXPECT_EQ(reports(), (std::vector<std::string>{"File not found"}));
}

// An underscore sits in the font's lowest pixel row: the list's grid line must not cover it, and the
// in-place editor must be tall enough to show it.
TEST_F(MainWindowTest, UnderscoresInNamesStayVisibleInTheListAndItsEditor)
{
    DictionarySpec spec;
    // The first row takes the selection, whose colour would otherwise lie on one of the two cells
    // compared. The nameless row is the reference: a cell of the same kind without text.
    spec.textures = {{.name = "top"}, {.name = "___"}, {.name = ""}};
    start({write("underscore.txd", spec)});
    TextureList* list = main->textureList;
    const QImage view = list->viewport()->grab().toImage();
    const QRect underscores = list->visualRect(list->model()->index(1, kNameColumn));
    const QRect empty = list->visualRect(list->model()->index(2, kNameColumn));
    // Images of different sizes are unequal anyway, so without this check the next one would show
    // nothing.
    ASSERT_EQ(underscores.size(), empty.size());
    EXPECT_NE(view.copy(underscores), view.copy(empty));

    QLineEdit* editor = editName(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
}

}  // namespace

namespace {

// Each shown column is wide enough for its widest text, so no cell is cut short ("163..."):
// the style's text margins on both sides and the text itself fit the section.
TEST_F(MainWindowTest, EveryColumnFitsItsWidestText)
{
    DictionarySpec spec;
    // W and M are among the widest letters, and 32 of them fill the name fields to the last byte.
    // The second row is there to be renamed.
    spec.textures = {{.name = std::string(32, 'W'), .alphaName = std::string(32, 'M'), .depth = 32, .width = 300,
                      .height = 300},
                     {.name = "small", .depth = 8, .width = 2, .height = 2}};
    start({write("wide.txd", spec)});
    TextureList* list = main->textureList;
    const QFontMetrics metrics = list->fontMetrics();
    // Qt's item views leave this much on each side of a text: the style's focus frame margin plus
    // one pixel.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int c = 0; c < kListColumnCount; ++c) {
        // A hidden column has no width, so the check could not hold for it.
        if (list->isColumnHidden(c)) continue;
        for (int r = 0; r < rowCount(); ++r) {
            const QString shown = list->model()->index(r, c).data().toString();
            EXPECT_LE(metrics.horizontalAdvance(shown) + 2 * margin, list->columnWidth(c))
                << "column " << c << " row " << r << ": " << shown.toStdString();
        }
    }
    // A rename to a wider name widens the column.
    const int before = list->columnWidth(kNameColumn);
    QLineEdit* editor = editName(1);
    ASSERT_NE(editor, nullptr);
    editor->setText(QString(32, QChar('@')));
    commitName(editor);
    // Measured on the text the model shows after the edit, not on the characters typed.
    const QString renamed = list->model()->index(1, kNameColumn).data().toString();
    EXPECT_LE(metrics.horizontalAdvance(renamed) + 2 * margin, list->columnWidth(kNameColumn));
    EXPECT_GE(list->columnWidth(kNameColumn), before);
}

TEST_F(MainWindowTest, FormatAndLevelsColumnsShowWhatEachTextureIs)
{
    DictionarySpec spec = knownPixels();
    // A 4 x 4 picture takes a single DXT1 block, so the raster stays short.
    spec.textures.push_back({.name = "dxt", .depth = 16, .width = 4, .height = 4, .rasterFormat = 0x0100,
                             .compression = 1, .raster = Bytes{8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}});
    start({write("kinds.txd", spec)});
    QAbstractItemModel* model = main->textureList->model();
    EXPECT_EQ(model->headerData(kFormatColumn, Qt::Horizontal).toString(), "format");
    EXPECT_EQ(model->headerData(kLevelsColumn, Qt::Horizontal).toString(), "levels");
    for (int r = 0; r < rowCount(); ++r) {
        const RowKind kind = rowKind(main->document().row(static_cast<size_t>(r)));
        EXPECT_EQ(text(r, kFormatColumn), kind.format) << r;
        EXPECT_EQ(text(r, kLevelsColumn), kind.levels) << r;
    }
    // The loop compares with rowKind, so one row is also held against a literal.
    EXPECT_EQ(text(3, kFormatColumn), "DXT1");
    EXPECT_FALSE(main->textureList->isColumnHidden(kFormatColumn));
    EXPECT_FALSE(main->textureList->isColumnHidden(kLevelsColumn));
}

// The filter shows the rows whose name holds its text, whatever the case; the selection and every
// command name the document's row, not the row's place in the filtered list.
TEST_F(MainWindowTest, TheFilterShowsMatchingNamesAndCommandsActOnTheDocumentsRow)
{
    DictionarySpec spec = knownPixels();
    // The capital G tests both directions: the filter "GREY" has to find this name and "grey16"
    // alike.
    spec.textures.push_back({.name = "GreyMore", .depth = 8, .width = 1, .height = 1});
    const std::string path = write("filter.txd", spec);
    start({path});
    select(1);
    main->filterField->setText("GREY");
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"grey16", "GreyMore"}));
    // "argb" is hidden: the first shown row is selected and displayed.
    EXPECT_EQ(selected(), 2u);
    EXPECT_EQ(shownPixels(), pictureOf(2, false));
    // Document row 3 is the second of the two rows shown.
    select(3);
    EXPECT_EQ(selected(), 3u);
    EXPECT_EQ(shownPixels(), pictureOf(3, false));

    dialogs.inputAnswers = {std::string("renamed")};
    // Taking the place in the list for the index would rename row 1, the hidden argb, instead of
    // row 3.
    main->renameSelected();
    EXPECT_EQ(nameText(main->document().row(3).header.texture_name), "renamed");
    EXPECT_EQ(nameText(main->document().row(2).header.texture_name), "grey16");

    QLineEdit* editor = editName(0);  // the first shown row: document row 2
    ASSERT_NE(editor, nullptr);
    editor->setText("grey2");
    commitName(editor);
    EXPECT_EQ(nameText(main->document().row(2).header.texture_name), "grey2");

    select(2);
    dialogs.confirmAnswers = {true};
    main->deleteSelected();
    EXPECT_EQ(dialogs.confirms, std::vector<std::string>{"delete texture grey2?"});
    EXPECT_EQ(main->document().rowCount(), 3u);
    // The row behind the deleted one has moved up, from index 3 to 2.
    EXPECT_EQ(nameText(main->document().row(2).header.texture_name), "renamed");

    main->filterField->clear();
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "renamed"}));
    EXPECT_TRUE(reports().empty());
}

// The names are compared as a whole list, so an extra row fails as well as a missing one. An empty
// list means that the filter hides all the rows.
struct FilterCase {
    const char* text;
    std::vector<std::string> names;  // the names shown, in the document's order
};

// The filter reads the two name columns and no other.
TEST_F(MainWindowTest, TheFilterMatchesTheNameOrTheAlphaNameWhateverTheCase)
{
    start({write("known.txd", knownPixels())});
    const FilterCase cases[] = {
        {"", {"pal8", "argb", "grey16"}},
        {"PAL8A", {"pal8"}},   // only the alpha name holds the whole text
        {"r", {"argb", "grey16"}},
        {"8", {"pal8"}},       // not "argb": the bpp column's 8 is no name
        {"32", {}},
        {"zz", {}},
    };
    for (const FilterCase& c : cases) {
        // One window goes through the cases, so the filter has to bring rows back as well as hide
        // them: "PAL8A" leaves one row, and "r" then shows two others.
        main->filterField->setText(c.text);
        EXPECT_EQ(columnTexts(kNameColumn), c.names) << c.text;
    }
}

// The filter only filters: the rows keep the document's order, and a header click renames. A row
// renamed under the filter stays shown until the filter's text changes.
TEST_F(MainWindowTest, AHeaderClickUnderTheFilterRenamesTheSelectedRowAndSortsNothing)
{
    start({write("known.txd", knownPixels())});
    main->filterField->setText("r");  // argb and grey16
    // A header click names no row of its own, so the selection decides which one is renamed: here
    // grey16.
    select(2);
    QHeaderView* header = main->textureList->header();
    dialogs.inputAnswers = {std::string("aaa")};
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(kNameColumn) + 5, header->height() / 2));
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(storedName(*main, 2), "aaa");
    // "aaa" holds no r and would sort before "argb", yet it stays shown and stays second.
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"argb", "aaa"}));
    EXPECT_FALSE(main->textureList->isSortingEnabled());
    // A new text makes the filter judge the rows again, and "aaa" does not hold "gb".
    main->filterField->setText("gb");
    EXPECT_EQ(columnTexts(kNameColumn), std::vector<std::string>{"argb"});
}

// The selection maps through the filter: the selected rows it shows stay selected, and they are
// named by their document rows.
TEST_F(MainWindowTest, TheSelectedRowsTheFilterShowsStaySelected)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = "argb2", .depth = 8, .width = 1, .height = 1});
    start({write("four.txd", spec)});
    QItemSelectionModel* selection = main->textureList->selectionModel();
    // Without a filter the shown row and the document row are the same, so these numbers can be
    // compared with selectedRows() directly.
    const auto rowOf = [&](int shown) { return main->textureList->model()->index(shown, 0); };
    // Select without Clear adds to the selection, so the rows are gathered one call at a time. Row
    // 2 is left out.
    selection->select(rowOf(0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(rowOf(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(rowOf(3), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(main->selectedRows(), (std::vector<size_t>{0, 1, 3}));
    main->filterField->setText("argb");
    // Row 0, pal8, is hidden and thereby loses its selection: clearing the filter below does not
    // select it again.
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{1, 3}));
    main->filterField->clear();
    EXPECT_EQ(main->selectedRows(), (std::vector<size_t>{1, 3}));
    // A filter that shows none of them selects its first row.
    main->filterField->setText("grey");
    EXPECT_EQ(main->selectedRows(), std::vector<size_t>{2});
    EXPECT_EQ(selected(), 2u);
}

TEST_F(MainWindowTest, ARowTheFilterHidesIsShownByDroppingTheFilterWhenACommandSelectsIt)
{
    start({write("known.txd", knownPixels())});
    main->filterField->setText("pal");
    ASSERT_EQ(rowCount(), 1);
    // The new row's name, "new_image", does not hold "pal", so the filter would keep the row the
    // command selects out of sight.
    main->appendNewImage();
    EXPECT_TRUE(main->filterField->text().isEmpty());
    EXPECT_EQ(rowCount(), 4);
    EXPECT_EQ(selected(), 3u);
    EXPECT_EQ(text(3, kNameColumn), "new_image");
}

TEST_F(MainWindowTest, TypeAheadSelectsByTheShownNames)
{
    start({write("known.txd", knownPixels())});
    main->filterField->setText("a");  // pal8 and argb
    ASSERT_EQ(selected(), 0u);
    // Both letters arrive in one call, so the result does not depend on the time between key
    // presses. The current row, pal8, does not begin with "ar", so the search has to move on.
    main->textureList->keyboardSearch("ar");
    EXPECT_EQ(selected(), 1u);
    EXPECT_EQ(shownPixels(), pictureOf(1, false));
}

// The window's keys reach its actions from the list; a text field being edited keeps its own.
TEST_F(MainWindowTest, MenuKeysWorkFromTheListAndTextFieldsKeepTheirOwn)
{
    start({write("known.txd", knownPixels())});
    activate();
    main->textureList->setFocus();
    dialogs.inputAnswers = {std::nullopt};
    // Sent to the window, so the focus decides who gets the key: here the list, and further down
    // the filter field and the in-place editor, where the same Ctrl+A selects the text.
    QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].prompt, "enter new name for alpha channel:");
    main->textureList->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"pal8", "argb", "grey16", "new_image"}));

    main->filterField->setFocus();
    main->filterField->setText("xyz");
    QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(main->filterField->selectedText(), "xyz");
    QTest::keyClick(main->windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
    // Cleared before counting, because "xyz" is in no name and the rows would be hidden. The count
    // of four then shows that Ctrl+Insert in the field appended nothing.
    main->filterField->clear();
    EXPECT_EQ(rowCount(), 4);

    QLineEdit* editor = editName(0);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText("abc");
    QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), "abc");
    // Still the one question from the first Ctrl+A; the two pressed in text fields asked nothing.
    EXPECT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_TRUE(reports().empty());
}

}  // namespace
