// The texture list: the texts of the rows, the renames from the header, the menu and the in-place
// editor, and the keys while a name is edited.
#include "app/texture_list.h"
#include "dictionary/layout.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

std::string storedName(const MainWindow& window, size_t row)
{
    return nameText(window.document().row(row).header.texture_name);
}

TEST_F(MainWindowTest, ListShowsEachRecordThroughTheSharedRowTexts)
{
    DictionarySpec spec = knownPixels();
    spec.textures.push_back({.name = std::string("lat\xE9n", 5), .depth = 24, .width = 1, .height = 1});
    spec.closingBytes = false;
    start({write("texts.txd", spec)});
    ASSERT_EQ(rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        const auto texts = rowTexts(main->document().row(static_cast<size_t>(r)));
        for (int c = 0; c < kRowColumnCount; ++c)
            EXPECT_EQ(main->textureList->model()->index(r, c).data().toString(),
                      QString::fromLatin1(texts[static_cast<size_t>(c)].c_str()))
                << r << "," << c;
    }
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
    auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(kDepthColumn);
    EXPECT_TRUE(dialogs.inputs.empty());

    dialogs.inputAnswers = {std::nullopt};
    clickHeader(kNameColumn);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].caption, "rename");
    EXPECT_EQ(dialogs.inputs[0].prompt, "new name:");
    EXPECT_EQ(dialogs.inputs[0].initial, std::string("pal8") + std::string(28, '\0'));
    EXPECT_EQ(readFile(path), original);  // Cancel writes nothing

    dialogs.inputAnswers = {std::string("maskname")};
    clickHeader(kAlphaNameColumn);
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[1].prompt, "enter new name for alpha channel:");
    EXPECT_EQ(text(0, kAlphaNameColumn), "maskname");
    const Bytes after = readFile(path);
    const int64_t alphaName = rasterStart(knownPixels(), 0) - 48;
    EXPECT_EQ(std::string(after.begin() + alphaName, after.begin() + alphaName + 32),
              std::string("maskname") + std::string(24, '\0'));
}

TEST_F(MainWindowTest, RenameShortcutsWorkFromTheList)
{
    start({write("known.txd", knownPixels())});
    activate();
    main->textureList->setFocus();
    dialogs.inputAnswers = {std::nullopt, std::nullopt};
    QTest::keyClick(main->textureList, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(main->textureList, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[0].prompt, "new name:");
    EXPECT_EQ(dialogs.inputs[1].prompt, "enter new name for alpha channel:");
    EXPECT_EQ(dialogs.inputs[1].initial, std::string("pal8a") + std::string(27, '\0'));
}

// The row shows what the file now holds: the first 32 bytes of a longer answer.
TEST_F(MainWindowTest, RenameShowsTheStoredPartOfAFortyCharacterAnswer)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    dialogs.inputAnswers = {std::string(40, 'n')};
    main->renameAction->trigger();
    EXPECT_EQ(text(0, kNameColumn), std::string(32, 'n'));
    const Bytes after = readFile(path);
    const int64_t name = rasterStart(knownPixels(), 0) - 80;
    EXPECT_EQ(std::string(after.begin() + name, after.begin() + name + 32), std::string(32, 'n'));
    EXPECT_EQ(after[static_cast<size_t>(name + 32)], 'p');  // the alpha name that follows is untouched
}

TEST_F(MainWindowTest, F2EditsTheNameWhicheverCellOfTheRowIsCurrent)
{
    start({write("known.txd", knownPixels())});
    activate();
    main->textureList->setCurrentIndex(main->textureList->model()->index(1, kDepthColumn));
    main->textureList->setFocus();
    QTest::keyClick(main->textureList, Qt::Key_F2);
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
    EXPECT_EQ(editor->validator()->validate(wide, at), QValidator::Invalid);
    editor->setText(QString::fromLatin1("caf\xE9"));
    commitName(editor);
    EXPECT_EQ(main->textureList->model()->index(1, kNameColumn).data().toString(), QString::fromLatin1("caf\xE9"));
    EXPECT_EQ(storedName(*main, 1), "caf\xE9");
    Bytes expected = original;
    const int64_t name = rasterStart(knownPixels(), 1) - 80;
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
    editor->setCursorPosition(1);
    QTest::keyClick(editor, Qt::Key_Insert);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text().toStdString(), "acd");
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(MainWindowTest, InPlaceEditThatCannotBeWrittenKeepsTheRowAndReports)
{
    const std::string path = write("known.txd", knownPixels());
    start({path});
    QLineEdit* editor = editName(0);
    ASSERT_NE(editor, nullptr);
    std::remove(path.c_str());
    editor->setText("other");
    commitName(editor);
    EXPECT_EQ(text(0, kNameColumn), "pal8");
    EXPECT_EQ(reports(), (std::vector<std::string>{"File not found"}));
}

// An underscore sits in the font's lowest pixel row: the list's grid line must not cover it, and the
// in-place editor must be tall enough to show it.
TEST_F(MainWindowTest, UnderscoresInNamesStayVisibleInTheListAndItsEditor)
{
    DictionarySpec spec;
    spec.textures = {{.name = "top"}, {.name = "___"}, {.name = ""}};
    start({write("underscore.txd", spec)});
    TextureList* list = main->textureList;
    const QImage view = list->viewport()->grab().toImage();
    const QRect underscores = list->visualRect(list->model()->index(1, kNameColumn));
    const QRect empty = list->visualRect(list->model()->index(2, kNameColumn));
    ASSERT_EQ(underscores.size(), empty.size());
    EXPECT_NE(view.copy(underscores), view.copy(empty));

    QLineEdit* editor = editName(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
}

}  // namespace
