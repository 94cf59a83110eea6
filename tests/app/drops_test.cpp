// Files dropped on the window: a picture on a row goes into it after a question, several each into
// the row of its name in one step; a picture off the rows and a file that is no dictionary change
// nothing, and the open dictionary stays open.
#include "app/texture_list.h"
#include "editing/refusal.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/bmp_fixture.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Two 2 x 1 textures of 32 bits.
DictionarySpec twoTextures()
{
    DictionarySpec spec;
    // Sky's bytes run from 1 to 8 and road's are 9 and 8, values that no picture in these tests
    // uses, so an import into either row must change the file's bytes.
    spec.textures = {
        {.name = "sky", .depth = 32, .width = 2, .height = 1, .hasAlpha = 0, .rasterFormat = 0x0500,
         .raster = raster32({{1, 2, 3, 4}, {5, 6, 7, 8}})},
        {.name = "road", .depth = 32, .width = 2, .height = 1, .hasAlpha = 0, .rasterFormat = 0x0500,
         .raster = raster32({{9, 9, 9, 9}, {8, 8, 8, 8}})},
    };
    return spec;
}

// A 2 x 1 picture of 32 bits, every byte `value`: the grey `value` in colour.
Bytes bmpOf(uint8_t value) { return buildBmp({.width = 2, .height = 1, .bpp = 32, .rows = {Bytes(8, value)}}); }

// Adds to the window fixture a way to aim a drop at a row and a way to read the Recent files menu.
class DropTest : public MainWindowTest {
protected:
    // The middle of a row in the window's coordinates.
    QPoint onRow(int row) const
    {
        // visualRect answers in the coordinates of the list's viewport, not of the list, so the
        // point is mapped from the viewport up to the window that receives the drop.
        TextureList* list = main->textureList;
        const QRect cell = list->visualRect(list->model()->index(row, kNameColumn));
        return list->viewport()->mapTo(main.get(), cell.center());
    }
    // The menu's texts in their order, so two calls compare equal only if no entry was added,
    // removed or moved between them.
    std::vector<std::string> recent() const
    {
        std::vector<std::string> texts;
        for (QAction* a : main->recentMenu->actions()) texts.push_back(a->text().toStdString());
        return texts;
    }
};

TEST_F(DropTest, APictureDroppedOnARowGoesIntoItAfterTheQuestion)
{
    const std::string path = write("drop.txd", twoTextures());
    const Bytes original = readFile(path);
    const std::string picture = dir.file("grass.bmp");
    writeFile(picture, bmpOf(0x40));
    struct Case {
        bool yes;
        bool written;
    };
    // No comes first because it must leave the file as written; the Yes pass then starts from the
    // same bytes and puts them back itself by undo.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.yes);
        start({path});
        dialogs.confirms.clear();
        // The answer has to be in place before the drop, since the question is asked while the
        // drop is handled.
        dialogs.confirmAnswers = {c.yes};
        drop(main.get(), fileUrl(picture), onRow(1));
        EXPECT_EQ(dialogs.confirms, std::vector<std::string>{"import grass.bmp into road?"});
        EXPECT_EQ(readFile(path) != original, c.written);
        EXPECT_EQ(main->document().path(), path);
        if (c.written) {
            // The row dropped on becomes the selected one, and both its pixels show the picture's
            // grey: 0x40 in each channel gives 0x404040.
            EXPECT_EQ(selected(), 1u);
            EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x404040, 0x404040}));
            main->undo();
            EXPECT_EQ(readFile(path), original);
        }
        closeWindows();
    }
    EXPECT_TRUE(reports().empty());
}

// What a drop leaves as it was: the dictionary's bytes, the open dictionary and Recent files.
TEST_F(DropTest, DropsThatChangeNothing)
{
    const std::string path = write("keep.txd", twoTextures());
    const Bytes original = readFile(path);
    const std::string picture = dir.file("sky.bmp");
    // The picture bears the name of row 0, so its case also shows that a single picture dropped
    // off the rows is not matched by name.
    writeFile(picture, bmpOf(0x10));
    const std::string text = dir.file("notes.txt");
    writeFile(text, Bytes{'h', 'i', '!', '\n', 'x'});
    const std::string empty = dir.file("empty.txd");
    writeFile(empty, Bytes{});
    struct Case {
        const char* name;
        std::string file;
        bool onTheRows;
        std::string message;  // in a box
        std::string status;   // in the status bar
    };
    // A case expects either a box or a status bar text, never both. The file that is no dictionary
    // is refused even when it lands on a row, where a picture would be imported.
    const std::vector<Case> cases = {
        {"a picture off the rows", picture, false, "", "drop a picture on the row of the texture it goes into"},
        {"a file that is no dictionary", text, true, kNotADictionaryRefusal, ""},
        {"an empty file", empty, false, kNotADictionaryRefusal, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({path});
        // Read after start, so that whatever opening the dictionary itself does to the menu is
        // already in the list.
        const std::vector<std::string> recentBefore = recent();
        dialogs.messages.clear();
        // The point off the rows lies 5 pixels in from the window's right edge and 5 down from its
        // top.
        drop(main.get(), fileUrl(c.file), c.onTheRows ? onRow(0) : QPoint(main->width() - 5, 5));
        // An empty message stands for no box at all, not for a box without text.
        EXPECT_EQ(dialogs.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(main->statusBar()->currentMessage().toStdString(), c.status);
        EXPECT_TRUE(dialogs.confirms.empty());
        EXPECT_EQ(main->document().path(), path);
        EXPECT_EQ(rowCount(), 2);
        EXPECT_EQ(recent(), recentBefore);
        EXPECT_EQ(readFile(path), original);
        closeWindows();
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(DropTest, SeveralPicturesGoEachIntoTheRowOfItsNameInOneStep)
{
    const std::string path = write("many.txd", twoTextures());
    const Bytes original = readFile(path);
    const std::string sky = dir.file("sky.bmp"), road = dir.file("road.bmp"), other = dir.file("nobody.bmp");
    writeFile(sky, bmpOf(0x20));
    writeFile(road, bmpOf(0x30));
    writeFile(other, bmpOf(0x50));
    start({path});
    // The files come in another order than the rows, with the unmatched one between them, and all
    // land on row 0: only the names can bring each picture to its row.
    drop(main.get(), fileUrl(road) + fileUrl(other) + fileUrl(sky), onRow(0));
    EXPECT_TRUE(dialogs.confirms.empty());
    // Both outcomes are told in a single box: it begins with the count of imported pictures and
    // also mentions the one that found no row.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("2 pictures imported", 0), 0u) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].find("no texture of that name"), std::string::npos) << dialogs.messages[0];
    select(0);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x202020, 0x202020}));
    select(1);
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x303030, 0x303030}));
    main->undo();
    EXPECT_EQ(readFile(path), original);
    // One undo restored the file and left nothing more to undo, so the two imports were a single
    // step.
    EXPECT_FALSE(main->undoAction->isEnabled());
    EXPECT_TRUE(reports().empty());
}

}  // namespace
