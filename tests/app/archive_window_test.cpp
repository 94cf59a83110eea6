// Dictionaries inside IMG archives in the window: "Open from archive..." lists the archive's
// dictionaries, the one chosen opens under the archive's name, the recent files keep it, and its
// edits and their undo write into the archive.
#include "app/archive_dialog.h"
#include "app/texture_list.h"
#include "archive/archive.h"
#include "pelvanox/version.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/img_reader.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Drives the window's work with dictionaries held in IMG archives, and the archive dialog's
// filter, against real files in a temporary folder. Each window test writes a fresh archive,
// queues scripted dialog answers, starts the window and then looks at what it shows and at what
// the archive holds on disk. The answers must be queued before the command that asks for them,
// since the dialogs run inside that command. An entry is addressed as the archive's path, a colon
// and the entry's name.
Bytes twoTextures()
{
    DictionarySpec spec;
    spec.textures = {{.name = "body"}, {.name = "glass", .seed = 4}};
    return buildDictionary(spec);
}

// gta3.img of version 2: a collision file, vehicle.txd, a model and PEDS.TXD.
std::string writeGameArchive(const TempDir& dir)
{
    const std::string img = dir.file("gta3.img");
    writeFile(img, buildImgVersion2({{"a.col", patternBytes(3000, 1)},
                                     {"vehicle.txd", twoTextures()},
                                     {"z.dff", patternBytes(700, 2)},
                                     {"PEDS.TXD", twoTextures()}}));
    return img;
}

// Opens the archive from its path again at every call, so the result reflects the file as it is at
// that moment and not what the window has in memory.
img::Entry entryOf(const std::string& img, const std::string& name) { return img::Archive::open(img).entry(name); }

}  // namespace

TEST_F(MainWindowTest, OpenFromArchiveListsItsDictionariesAndOpensTheOneChosenUnderTheArchivesName)
{
    const std::string img = writeGameArchive(dir);
    start();
    dialogs.fileAnswers.push_back(img);
    dialogs.entryAnswers.push_back("vehicle.txd");
    main->openArchiveAction->trigger();

    ASSERT_EQ(dialogs.entryCalls.size(), 1u);
    // The collision file and the model are left out, and "PEDS.TXD" is listed although its
    // extension is in capitals. The order is that of the archive.
    EXPECT_EQ(dialogs.entryCalls[0].names, (std::vector<std::string>{"vehicle.txd", "PEDS.TXD"}));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(main->windowTitle().toStdString(), "Pelvanox " PELVANOX_VERSION ": gta3.img: vehicle.txd");
    // The recent files keep the absolute path, so the entry still opens when the program is
    // started from another folder.
    const std::string remembered = std::filesystem::absolute(img).native() + ":vehicle.txd";
    ASSERT_FALSE(main->recentMenu->actions().isEmpty());
    EXPECT_EQ(main->recentMenu->actions().front()->text().toStdString(), remembered);

    // A cancelled archive dialog opens nothing.
    dialogs.fileAnswers.push_back(img);
    // The archive itself is chosen here and the cancel comes at the second question, the one for
    // the entry. The dictionary opened before must stay.
    dialogs.entryAnswers.push_back(std::nullopt);
    main->openArchiveAction->trigger();
    EXPECT_EQ(main->document().path(), img + ":vehicle.txd");

    closeWindows();
    start();
    // The new window gets its list from what the closed one stored, so this also covers the way
    // out to the settings and back.
    main->recentMenu->actions().front()->trigger();
    EXPECT_EQ(main->document().path(), remembered);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(MainWindowTest, TheCommandLineTakesAnArchiveOrOneOfItsEntries)
{
    const std::string img = writeGameArchive(dir);
    dialogs.entryAnswers.push_back("PEDS.TXD");
    start({img});
    EXPECT_EQ(dialogs.entryCalls.size(), 1u);
    EXPECT_EQ(main->document().path(), img + ":PEDS.TXD");
    closeWindows();

    start({img + ":vehicle.txd"});
    // The count is still the one from the first start: an argument that names its entry leads to
    // no question.
    EXPECT_EQ(dialogs.entryCalls.size(), 1u);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(MainWindowTest, EditsUndoAndRedoOfAnEntryWriteIntoTheArchive)
{
    const std::string img = writeGameArchive(dir);
    // Both entries are read before the window touches the archive, because the later comparisons
    // need the state from before the edit.
    const img::Entry before = entryOf(img, "vehicle.txd");
    const img::Entry peds = entryOf(img, "PEDS.TXD");
    start({img + ":vehicle.txd"});
    select(1);
    dialogs.confirmAnswers = {true};
    main->deleteSelected();
    EXPECT_EQ(rowCount(), 1);
    const img::Entry after = entryOf(img, "vehicle.txd");
    EXPECT_NE(after.stored, before.stored);

    main->undo();
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(entryOf(img, "vehicle.txd").stored, before.stored);
    main->redo();
    EXPECT_EQ(entryOf(img, "vehicle.txd").stored, after.stored);
    // The neighbour is compared after the delete, the undo and the redo, so a write that strayed
    // outside the edited entry in one of them and stayed would show here.
    EXPECT_EQ(entryOf(img, "PEDS.TXD").stored, peds.stored);
}

TEST(ArchiveDialog, TheFilterKeepsTheNamesHoldingItsTextInEitherCase)
{
    const std::vector<std::string> names = {"vehicle.txd", "PEDS.TXD", "vehicle2.txd", "misc.txd"};
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"", names},
        {"VEH", {"vehicle.txd", "vehicle2.txd"}},
        {"s.t", {"PEDS.TXD"}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(namesHolding(names, c.filter), c.shown);
        ArchiveDialog dialog("gta3.img", names);
        dialog.filterEdit->setText(c.filter);
        ASSERT_EQ(dialog.list->count(), static_cast<int>(c.shown.size()));
        EXPECT_EQ(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled(), !c.shown.empty());
        if (c.shown.empty()) continue;
        // The last row is taken because there a row of the filtered list differs from a row of the
        // full one. With "VEH" it is row 1, "vehicle2.txd", while names[1] is "PEDS.TXD".
        dialog.list->setCurrentRow(dialog.list->count() - 1);
        dialog.accept();
        EXPECT_EQ(dialog.chosen(), c.shown.back());
    }
}
