// The about window's association box, offscreen, with scripted dialogs and the association in
// temporary folders.
#include "app/about_dialog.h"
#include "kit/check_box.h"
#include "kit/error_reporter.h"
#include "kit/push_button.h"
#include "platform/association.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "tests/app/app_test_support.h"
#include "tests/support/txd_builder.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace pelvanox;
namespace fs = std::filesystem;

namespace {

// A data and a config folder under one temporary root, handed to the dialog and to the association
// calls so that both work on the same places.
class TempFolders {
public:
    TempFolders() : root(dir.path())
    {
        places.dataHome = root + "/data";
        places.configHome = root + "/config";
    }
    // Every file below the root with its bytes: what "nothing was written" compares.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(root, ec)) {
            // Folders are skipped, so a new empty folder does not count as a difference between
            // two snapshots.
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            files[e.path().string()] = s.str();
        }
        return files;
    }

    // Stays declared before root: members are initialised in declaration order, and root is built
    // from dir.path().
    test::TempDir dir;
    std::string root;
    desktop::Places places;
};

// The list of reports outlives a single test, so the constructor empties it. The dialog is
// declared last and therefore destroyed first, while the scripted dialogs it was built with still
// live.
struct AboutDialogTest : ::testing::Test {
    AboutDialogTest()
    {
        test::reports().clear();
        about = std::make_unique<AboutDialog>(dialogs);
        about->places = folders.places;
        about->programPath = "/opt/pelvanox/bin/pelvanox";
    }
    ErrorReporter reporter;  // the main window's reporter, which shows escaped errors
    test::ScriptedDialogs dialogs;
    TempFolders folders;
    std::unique_ptr<AboutDialog> about;
};

// Gives an empty vector when the resource cannot be opened, so a test that relies on the picture
// has to check for that itself.
std::vector<uint8_t> resourceBytes(const char* path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

// The box is ticked only when the stored program path equals the dialog's own, letter case and
// folder included. Each case has its own folders and dialog, so nothing stored for one case
// reaches the next.
TEST_F(AboutDialogTest, ShowingOnlyReadsTheAssociation)
{
    const auto icon = resourceBytes(":/icons/TXDICON.png");
    struct Case {
        const char* name;
        const char* storedFor;  // program whose association is stored, or null for none
        bool ticked;
    } cases[] = {
        {"none stored", nullptr, false},
        {"ours", "/opt/pelvanox/bin/pelvanox", true},
        {"from another folder", "/home/u/pelvanox/pelvanox", false},
        {"differs in letter case", "/opt/Pelvanox/bin/pelvanox", false},
    };
    for (const auto& c : cases) {
        TempFolders here;
        AboutDialog fresh(dialogs);
        fresh.places = here.places;
        fresh.programPath = about->programPath;
        if (c.storedFor) association::write({here.places.dataHome, here.places.configHome}, c.storedFor, icon);
        // Taken after the association is stored, so that the comparison below covers only what the
        // readings do.
        const auto before = here.snapshot();
        // The box starts at the opposite of the expected state, so a reading that left it alone
        // would fail in every case.
        fresh.associateBox->setChecked(!c.ticked);  // before the first showing: acts on nothing

        // The first reading has to change the box and the second finds it already right; neither
        // may write a file or show a message.
        fresh.readAssociation();
        fresh.readAssociation();

        EXPECT_EQ(fresh.associateBox->isChecked(), c.ticked) << c.name;
        EXPECT_EQ(here.snapshot(), before) << c.name;
        EXPECT_TRUE(dialogs.messages.empty()) << c.name;
    }
}

TEST_F(AboutDialogTest, ShowingTheWindowReadsTheAssociation)
{
    association::write({folders.places.dataHome, folders.places.configHome}, about->programPath, resourceBytes(":/icons/TXDICON.png"));
    // There is no call of readAssociation here: show() alone has to bring the box up to date.
    about->show();
    EXPECT_TRUE(about->associateBox->isChecked());
    about->hide();
}

TEST_F(AboutDialogTest, WithoutAProgramPathTheRunningProgramIsMeant)
{
    about->programPath.clear();
    // Stored for the running test program's path, which the reading has to fall back on once
    // programPath is empty. The three bytes stand in for an icon, as the tick does not depend on
    // the picture.
    association::write({folders.places.dataHome, folders.places.configHome}, ownExecutablePath(), {1, 2, 3});
    about->readAssociation();
    EXPECT_TRUE(about->associateBox->isChecked());
}

TEST_F(AboutDialogTest, TickingAssociatesAndConfirms)
{
    // A click acts only after a reading that succeeded; AFailedReadLeavesTheBoxInert covers the
    // other case.
    about->readAssociation();
    // Code that sets the box acts on nothing; the user's click does.
    about->associateBox->setChecked(true);
    EXPECT_TRUE(dialogs.messages.empty());
    // Back to unticked, so that the click below ticks the box and associates instead of removing.
    about->associateBox->setChecked(false);
    QTest::mouseClick(about->associateBox, Qt::LeftButton, {}, QPoint(6, 11));

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "program has now associated txd files\nyou may need to logoff for new txd icon to appear correct");
    EXPECT_EQ(association::readOpenCommand({folders.places.dataHome, folders.places.configHome}), association::openCommand(about->programPath));
    // The document icon is the program's own TXDICON picture.
    const auto icon = resourceBytes(":/icons/TXDICON.png");
    // Without this check a missing resource would compare as empty against an empty or missing
    // stored file, and the test would pass.
    ASSERT_FALSE(icon.empty());
    std::ifstream in(folders.places.dataHome + "/icons/hicolor/48x48/mimetypes/application-x-txd.png",
                     std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, std::string(icon.begin(), icon.end()));

    // The next showing finds it ticked.
    about->readAssociation();
    EXPECT_TRUE(about->associateBox->isChecked());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(AboutDialogTest, UntickingRemovesAndSaysSoEvenWhenNothingWasThere)
{
    // The second round stores nothing, yet has to end with the same message and the same state as
    // the first. One dialog serves both rounds and is pointed at fresh folders each time.
    for (bool associated : {true, false}) {
        TempFolders here;
        about->places = here.places;
        if (associated) association::write({here.places.dataHome, here.places.configHome}, about->programPath, {1, 2, 3});
        dialogs.messages.clear();
        about->readAssociation();
        // Ticked however the reading found it, then unticked by the user.
        about->associateBox->setChecked(true);
        QTest::mouseClick(about->associateBox, Qt::LeftButton, {}, QPoint(6, 11));

        ASSERT_EQ(dialogs.messages.size(), 1u) << associated;
        EXPECT_EQ(dialogs.messages[0], "association removed!");
        // "error" is what readOpenCommand returns when no command is stored.
        EXPECT_EQ(association::readOpenCommand({here.places.dataHome, here.places.configHome}), "error");
        EXPECT_FALSE(fs::exists(here.places.dataHome + "/applications/pelvanox-txd.desktop"));
    }
}

// A write that fails halfway is not rolled back: the MIME package written earlier stays and the
// box stays ticked. The error leaves the click handler and arrives in reports(), and the
// confirmation is not shown.
TEST_F(AboutDialogTest, APieceThatCannotBeWrittenGoesToTheReporterWithoutConfirmation)
{
    fs::create_directories(folders.places.dataHome);
    // A plain file takes the name of the folder the desktop entry needs. The parent folder is
    // created first because ofstream does not create folders, and the temporary stream closes at
    // the end of the statement, before the click.
    std::ofstream(folders.places.dataHome + "/applications") << "in the way";
    about->readAssociation();

    QTest::mouseClick(about->associateBox, Qt::LeftButton, {}, QPoint(6, 11));

    ASSERT_EQ(test::reports().size(), 1u);
    EXPECT_NE(test::reports()[0].find("File not found"), std::string::npos) << test::reports()[0];
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(about->associateBox->isChecked());
    // The pieces before the desktop entry stay.
    EXPECT_TRUE(fs::exists(folders.places.dataHome + "/mime/packages/pelvanox-txd.xml"));
}

TEST_F(AboutDialogTest, AFailedReadLeavesTheBoxInert)
{
    fs::create_directories(folders.places.configHome + "/mimeapps.list");  // a folder: unreadable
    // Ticked beforehand to show that a reading that throws leaves the box as it was.
    about->associateBox->setChecked(true);

    EXPECT_THROW(about->readAssociation(), InOutError);
    EXPECT_TRUE(about->associateBox->isChecked());
    const auto before = folders.snapshot();
    // The click still toggles the box, but it must neither remove nor write anything, nor show a
    // message.
    QTest::mouseClick(about->associateBox, Qt::LeftButton, {}, QPoint(6, 11));
    EXPECT_FALSE(about->associateBox->isChecked());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(folders.snapshot(), before);
}

TEST_F(AboutDialogTest, OkayEndsTheModalRunWithOk)
{
    // Set to Rejected first, so that the Accepted found afterwards can only come from the click.
    about->setResult(QDialog::Rejected);
    QTest::mouseClick(about->okayButton, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(about->result(), QDialog::Accepted);
}

}  // namespace
