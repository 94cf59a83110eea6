// What the window keeps from one start to the next: the recent files, the folder of each file
// dialog, and the window's geometry and splitter state; and the File menu's Close and Quit.
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "pelvanox/version.h"
#include "tests/app/main_window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QWindow>

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Tests settings by running the window twice: a test starts it, changes something, ends it with
// closeWindows() and starts it again, and the second window must show what the first one left. The
// dialogs are scripted, so answers are queued before the command that asks and the recorded calls
// are read afterwards. The recent-files tests look into the menu through recentTexts and
// recentEntry. The last two tests follow the window through Close, which leaves it open without a
// document, and Quit, which hides it.
DictionarySpec oneTexture(const std::string& name)
{
    DictionarySpec spec;
    spec.textures = {{.name = name}};
    return spec;
}

// The order is the menu's own, so the front is the newest file. A separator or placeholder action
// would count as an entry too, so an empty result means a menu with no actions at all.
std::vector<std::string> recentTexts(const MainWindow& window)
{
    std::vector<std::string> texts;
    for (QAction* a : window.recentMenu->actions()) texts.push_back(a->text().toStdString());
    return texts;
}

// The whole text must equal the path, so a shortened or numbered entry would not be found. The
// result is null when nothing matches; callers that trigger it at once rely on the path being
// listed.
QAction* recentEntry(const MainWindow& window, const std::string& path)
{
    for (QAction* a : window.recentMenu->actions())
        if (a->text().toStdString() == path) return a;
    return nullptr;
}

TEST_F(MainWindowTest, RecentFilesAreNewestFirstAtMostTenAndKeptForTheNextStart)
{
    start();
    EXPECT_TRUE(recentTexts(*main).empty());
    EXPECT_FALSE(main->recentMenu->isEnabled());
    std::vector<std::string> paths;
    // Twelve files are two more than the list holds.
    for (int i = 0; i < 12; ++i) paths.push_back(write("file" + std::to_string(i) + ".txd", oneTexture("t")));
    for (const std::string& p : paths) main->open(p);
    main->open(paths[5]);  // opened again: first, once
    // Traced: 0 to 11 are opened, then 5 again, which gives 5, 11, 10, 9, 8, 7, 6, 4, 3, 2. Files
    // 0 and 1 fall off the end.
    std::vector<std::string> expected = {paths[5]};
    for (int i = 11; expected.size() < 10; --i)
        if (i != 5) expected.push_back(paths[static_cast<size_t>(i)]);
    EXPECT_EQ(recentTexts(*main), expected);
    EXPECT_TRUE(main->recentMenu->isEnabled());

    closeWindows();
    start();
    EXPECT_EQ(recentTexts(*main), expected);
    recentEntry(*main, paths[9])->trigger();
    EXPECT_EQ(main->document().path(), paths[9]);
    EXPECT_EQ(recentTexts(*main).front(), paths[9]);

    // A file that has gone since is dropped from the list when it is chosen; nothing else changes.
    std::filesystem::remove(paths[8]);
    recentEntry(*main, paths[8])->trigger();
    EXPECT_EQ(recentEntry(*main, paths[8]), nullptr);
    // Ten less the dropped one: files 0 and 1, pushed out earlier, do not come back to fill the
    // place.
    EXPECT_EQ(recentTexts(*main).size(), 9u);
    EXPECT_EQ(main->document().path(), paths[9]);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(reports().empty());
}

// A name that is not UTF-8 is remembered by its bytes.
TEST_F(MainWindowTest, ARecentFileThatIsNotUtf8OpensByItsBytes)
{
    const std::string odd = write("caf\xE9.txd", oneTexture("odd"));
    start({odd});
    closeWindows();
    start();
    ASSERT_EQ(main->recentMenu->actions().size(), 1);
    // Taken by position, because recentEntry compares UTF-8 text and a lone E9 byte can't come out
    // of toStdString.
    main->recentMenu->actions().front()->trigger();
    EXPECT_EQ(main->document().path(), odd);
    EXPECT_EQ(text(0, kNameColumn), "odd");
}

TEST_F(MainWindowTest, EachFileDialogStartsInTheFolderItWasLastUsedInAtTheNextStart)
{
    std::filesystem::create_directories(dir.file("dictionaries"));
    std::filesystem::create_directories(dir.file("pictures"));
    const std::string path = write("dictionaries/known.txd", knownPixels());
    start();
    dialogs.fileAnswers = {path, dir.file("pictures/road.bmp")};
    main->openWithDialog();
    main->exportSelected();
    ASSERT_TRUE(std::filesystem::exists(dir.file("pictures/road.bmp")));
    closeWindows();

    // A fresh script empties the recorded calls, so the indices below count from the second run.
    dialogs = ScriptedDialogs();
    start();
    dialogs.fileAnswers = {std::nullopt, std::nullopt, std::nullopt};
    main->openWithDialog();
    main->createDictionary();
    // Opened by path, without a dialog, so the three recorded calls are open, create and export.
    main->open(path);
    main->exportSelected();
    ASSERT_EQ(dialogs.fileCalls.size(), 3u);
    EXPECT_EQ(dialogs.fileCalls[0].presetName, dir.file("dictionaries") + "/");
    EXPECT_EQ(dialogs.fileCalls[1].presetName, "");  // never used
    // The export's texture name, in the folder of the last export.
    EXPECT_EQ(dialogs.fileCalls[2].presetName, dir.file("pictures") + "/pal8");
}

TEST_F(MainWindowTest, GeometryAndSplitterAreRestoredAtTheNextStart)
{
    start();
    main->setGeometry(60, 70, 800, 450);
    main->splitter->setSizes({300, 492});
    const QRect place = main->geometry();
    // The sizes are read back because the splitter may adjust the ones asked for; the expected
    // value is what it settled on.
    const QList<int> sizes = main->splitter->sizes();
    main->close();
    EXPECT_FALSE(main->isVisible());
    closeWindows();
    start();
    EXPECT_EQ(main->geometry().size(), place.size());
    EXPECT_EQ(main->splitter->sizes(), sizes);
}

TEST_F(MainWindowTest, ViewAndImportChoicesAreRestoredAtTheNextStart)
{
    struct Case {
        bool fit;
        double zoom;
        bool board, flip, colourAndAlpha;
        const char* zoomText;
    };
    // The cases share one settings store, so each must overwrite what the one before it left. Fit
    // wins over the factor: the second case has zoom 1 and still reads "fit", not "1:1".
    for (const Case c : {Case{false, 4, true, true, false, "4x"}, Case{true, 1, false, false, true, "fit"},
                         Case{false, 0.25, false, true, true, "1:4"}, Case{false, 1, false, false, false, "1:1"}}) {
        SCOPED_TRACE(c.zoomText);
        start();
        if (c.fit) main->picturePane->fitToPane();
        else main->picturePane->setZoomFactor(c.zoom);
        main->checkerboardBox->setChecked(c.board);
        main->flipOnImportBox->setChecked(c.flip);
        main->colourAndAlphaBox->setChecked(c.colourAndAlpha);
        main->close();
        closeWindows();
        start();
        EXPECT_EQ(main->zoomLabel->text().toStdString(), c.zoomText);
        EXPECT_EQ(main->checkerboardBox->isChecked(), c.board);
        EXPECT_EQ(main->flipOnImportBox->isChecked(), c.flip);
        EXPECT_EQ(main->colourAndAlphaBox->isChecked(), c.colourAndAlpha);
        EXPECT_EQ(main->importOptions().flip, c.flip);
        closeWindows();
    }
}

TEST_F(MainWindowTest, CloseEmptiesTheWindowAndNothingCanBeWritten)
{
    const std::string path = write("known.txd", knownPixels());
    const Bytes original = readFile(path);
    start({path});
    EXPECT_TRUE(main->closeAction->isEnabled());
    main->closeAction->trigger();
    EXPECT_EQ(main->windowTitle(), "Pelvanox " PELVANOX_VERSION);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(main->document().hasFile());
    for (QAction* a : {main->renameAction, main->renameAlphaAction, main->newImageAction, main->importAction,
                       main->exportAction, main->deleteAction, main->duplicateAction, main->closeAction})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(main->importButton->isEnabled());
    EXPECT_FALSE(main->alphaUsedBox->isEnabled());
    EXPECT_TRUE(main->openAction->isEnabled());
    // Called directly, past the disabled actions: without a document the methods themselves must
    // leave the file alone.
    main->appendNewImage();
    main->deleteSelected();
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(main->formatLabel->text().isEmpty());
    // The next open shows its rows again.
    main->open(path);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_TRUE(main->deleteAction->isEnabled());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, QuitClosesTheWindowFromAnyControl)
{
    start({write("known.txd", knownPixels())});
    activate();
    main->textureList->setFocus();
    // The key goes to the window, not to a widget, so it takes the shortcut's way while the list
    // has the focus.
    QTest::keyClick(main->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(main->isVisible());
}

}  // namespace
