// Every view of the window follows the document's events: a change made on the document itself,
// past the window's commands, shows in the list, the status bar, the info window, the mix view and
// the actions as the window's own commands show it.
#include "app/document_signals.h"
#include "app/texture_list.h"
#include "editing/row_texts.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QLabel>

namespace pelvanox::test {
namespace {

using DocumentSignalsTest = MainWindowTest;

TEST_F(DocumentSignalsTest, ViewsFollowChangesMadeOnTheDocumentItself)
{
    const struct {
        const char* what;
        std::function<void(Document&)> change;
        std::function<void()> check;
    } cases[] = {
        {"rename", [](Document& d) { d.rename(1, NameKind::Texture, "renamed"); },
         [this] {
             EXPECT_EQ(text(1, kNameColumn), "renamed");
             EXPECT_TRUE(main->undoAction->isEnabled());
             EXPECT_EQ(main->undoAction->text().toStdString(), "Undo rename");
         }},
        {"alpha used of the shown row", [](Document& d) { d.setAlphaUsed(1, false); },
         [this] {
             EXPECT_EQ(info->valueTexts()[12], "0");  // has_alpha
             EXPECT_EQ(main->undoAction->text().toStdString(), "Undo alpha used");
         }},
        {"a header write that breaks the stream",
         [](Document& d) {
             auto texts = d.headerTexts(1);
             texts[4] = "7";  // the texture's chunk size
             d.writeHeaderFields(1, texts, true);
         },
         [this] { EXPECT_EQ(info->warning->text().toStdString(), kStreamLostWarning); }},
        {"delete", [](Document& d) { d.deleteTexture(0); },
         [this] {
             EXPECT_EQ(columnTexts(kNameColumn), (std::vector<std::string>{"argb", "grey16"}));
             EXPECT_EQ(main->undoAction->text().toStdString(), "Undo delete");
         }},
        {"close", [](Document& d) { d.close(); },
         [this] {
             EXPECT_EQ(rowCount(), 0);
             EXPECT_FALSE(main->exportAction->isEnabled());
             EXPECT_FALSE(main->renameAction->isEnabled());
             EXPECT_FALSE(main->undoAction->isEnabled());
             EXPECT_FALSE(alpha->isVisible());
             EXPECT_FALSE(main->windowTitle().contains("stream.txd"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("stream.txd", knownPixels());
        start({path});
        select(1);
        main->showAlphaMix();
        c.change(main->document());
        c.check();
        closeWindows();
    }
}

// Once the document reads a file another program cut, the window offers only what a damaged file allows.
TEST_F(DocumentSignalsTest, ActionsFollowWhetherTheDocumentMayBeWritten)
{
    const std::string path = write("t.txd", knownPixels());
    start({path});
    ASSERT_TRUE(main->renameAction->isEnabled());
    Bytes cut = readFile(path);
    cut.resize(150);  // inside the first texture
    writeFile(path, cut);
    main->document().reload();
    EXPECT_FALSE(main->renameAction->isEnabled());
    EXPECT_FALSE(main->importAction->isEnabled());
    EXPECT_TRUE(main->exportAction->isEnabled());
    EXPECT_TRUE(main->windowTitle().endsWith("(read-only)"));
}

}  // namespace
}  // namespace pelvanox::test
