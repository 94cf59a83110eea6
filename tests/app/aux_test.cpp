// The about window's association box and the alpha mix view's wiring, offscreen, with scripted
// dialogs and the association in temporary folders.
#include "app/about.h"
#include "app/alphaview.h"
#include "app/dialogs.h"
#include "kit/check_box.h"
#include "kit/error_reporter.h"
#include "platform/association.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "tests/app/app_test_support.h"
#include "tests/support/txd_builder.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include "kit/position_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace pelvanox;
namespace fs = std::filesystem;

namespace {

// Checks the about window's association box and the alpha mix view without a person at the screen.
// The association tests write below a temporary root, and a snapshot of that root taken before and
// after shows whether anything was written. The box acts on the association only after FormShow
// has read it and set AssociationReady to 1, so a test that expects an action calls FormShow
// first. The mix view is tested for the order of its steps on a position change and for the pixels
// and sizes it shows.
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
        // With an error code the iterator's constructor does not throw on a folder it cannot open
        // but yields the end, which gives an empty map.
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(root, ec)) {
            // Folders are passed over, so a snapshot does not notice an empty folder that was
            // created.
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            files[e.path().string()] = s.str();
        }
        return files;
    }

    // Must stay declared before root: members are initialised in the order of their declaration,
    // and root is taken from dir.path().
    test::TempDir dir;
    std::string root;
    association::Locations places;
};

struct AboutFixture : ::testing::Test {
    AboutFixture()
    {
        // The reports are not a member of the fixture, so what an earlier test left there has to
        // be emptied.
        test::reports().clear();
        about = std::make_unique<Tabout_wnd>(dialogs);
        // Without this the window would not work on the temporary folders, and the tests could
        // reach the association of the person running them.
        about->places = folders.places;
        about->programPath = "/opt/pelvanox/bin/pelvanox";
    }
    ErrorReporter reporter;  // the main window's reporter, which shows escaped errors
    test::ScriptedDialogs dialogs;
    TempFolders folders;
    // Declared last and so destroyed first, while the dialogs it was built with still exist.
    std::unique_ptr<Tabout_wnd> about;
};

std::vector<uint8_t> resourceBytes(const char* path)
{
    QFile file(path);
    // A resource that cannot be opened gives an empty vector. A test that compares against these
    // bytes therefore has to check that they are not empty.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST_F(AboutFixture, ShowingOnlyReadsTheAssociation)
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
        Tabout_wnd fresh(dialogs);
        fresh.places = here.places;
        fresh.programPath = about->programPath;
        if (c.storedFor) association::write(here.places, c.storedFor, icon);
        const auto before = here.snapshot();
        // The box starts as the opposite of what is expected, so the final check passes only if
        // FormShow itself sets it.
        fresh.asociate->setChecked(!c.ticked);  // before the first showing: acts on nothing

        fresh.FormShow();
        // The second showing runs with AssociationReady already 1, where setting the box could be
        // taken for a person's click and write or remove the association.
        fresh.FormShow();

        EXPECT_EQ(fresh.asociate->isChecked(), c.ticked) << c.name;
        EXPECT_EQ(fresh.AssociationReady, 1) << c.name;
        EXPECT_EQ(here.snapshot(), before) << c.name;
        EXPECT_TRUE(dialogs.messages.empty()) << c.name;
    }
}

TEST_F(AboutFixture, ShowingTheWindowRunsFormShow)
{
    association::write(folders.places, about->programPath, resourceBytes(":/icons/TXDICON.png"));
    about->show();
    // FormShow is not called by the test, so a ticked box proves that the show event led to it.
    EXPECT_TRUE(about->asociate->isChecked());
    EXPECT_EQ(about->AssociationReady, 1);
    about->hide();
}

TEST_F(AboutFixture, WithoutAProgramPathTheRunningProgramIsMeant)
{
    // An empty path makes the window fall back to the path of the running executable, the one the
    // association is stored for in the next line.
    about->programPath.clear();
    association::write(folders.places, ownExecutablePath(), {1, 2, 3});
    about->FormShow();
    EXPECT_TRUE(about->asociate->isChecked());
}

TEST_F(AboutFixture, TickingAssociatesAndConfirms)
{
    // Has to come before the tick: until the association has been read the box acts on nothing.
    about->FormShow();
    about->asociate->setChecked(true);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "program has now associated txd files\ryou may need to logoff for new txd icon to appear correct");
    EXPECT_EQ(association::readOpenCommand(folders.places), association::openCommand(about->programPath));
    // The document icon is the program's own TXDICON picture.
    const auto icon = resourceBytes(":/icons/TXDICON.png");
    // Without this check a missing resource would compare as empty against an empty stored file
    // and pass.
    ASSERT_FALSE(icon.empty());
    std::ifstream in(folders.places.dataHome + "/icons/hicolor/48x48/mimetypes/application-x-txd.png",
                     std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, std::string(icon.begin(), icon.end()));

    // The next showing finds it ticked.
    about->FormShow();
    EXPECT_TRUE(about->asociate->isChecked());
    // Still the one message from the tick: when a showing ticks the box by itself, that counts as
    // no order to associate.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(AboutFixture, UntickingRemovesAndSaysSoEvenWhenNothingWasThere)
{
    for (bool associated : {true, false}) {
        TempFolders here;
        about->places = here.places;
        if (associated) association::write(here.places, about->programPath, {1, 2, 3});
        dialogs.messages.clear();
        about->FormShow();
        // In the second pass FormShow has left the box unticked, so this call changes no state,
        // and the removal and its message are still expected. They hang on the box being set, not
        // on its state changing.
        about->asociate->setChecked(false);

        ASSERT_EQ(dialogs.messages.size(), 1u) << associated;
        EXPECT_EQ(dialogs.messages[0], "association removed!");
        // The word "error" is what readOpenCommand returns when no association is stored.
        EXPECT_EQ(association::readOpenCommand(here.places), "error");
        EXPECT_FALSE(fs::exists(here.places.dataHome + "/applications/pelvanox-txd.desktop"));
    }
}

TEST_F(AboutFixture, APieceThatCannotBeWrittenGoesToTheReporterWithoutConfirmation)
{
    fs::create_directories(folders.places.dataHome);
    // A plain file takes the name of the folder that the desktop entry needs, so this step fails
    // whatever rights the tests run with, even as root.
    std::ofstream(folders.places.dataHome + "/applications") << "in the way";
    about->FormShow();

    // A real click and not setChecked: the error has to escape from an event handler to end up at
    // the reporter, whereas from a direct call it would be thrown into the test.
    QTest::mouseClick(about->asociate, Qt::LeftButton, {}, QPoint(6, 11));

    ASSERT_EQ(test::reports().size(), 1u);
    EXPECT_NE(test::reports()[0].find("File not found"), std::string::npos) << test::reports()[0];
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(about->asociate->isChecked());
    // The pieces before the desktop entry stay.
    EXPECT_TRUE(fs::exists(folders.places.dataHome + "/mime/packages/pelvanox-txd.xml"));
}

TEST_F(AboutFixture, AFailedReadLeavesTheBoxInert)
{
    fs::create_directories(folders.places.configHome + "/mimeapps.list");  // a folder: unreadable
    // Ticked before the failing read, so the later check can tell that FormShow gave up before it
    // touched the box.
    about->asociate->setChecked(true);

    EXPECT_THROW(about->FormShow(), InOutError);
    EXPECT_EQ(about->AssociationReady, 0);
    EXPECT_TRUE(about->asociate->isChecked());
    // AssociationReady is still 0, so this untick must neither remove anything nor say so.
    about->asociate->setChecked(false);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AboutFixture, OkayEndsTheModalRunWithOk)
{
    // Sets the other result first, so Accepted can only come from the click.
    about->setResult(QDialog::Rejected);
    about->Vornabtn1Click(nullptr);
    EXPECT_EQ(about->result(), QDialog::Accepted);
}

namespace {

// Records the order of the view's steps: the label's text when the mix is drawn, and whether an
// event posted during the draw was delivered before the position change returned.
class EventProbe : public QObject {
public:
    bool delivered = false;
    bool event(QEvent* e) override
    {
        // Takes the posted event for itself and hands all other events to QObject, which needs
        // them for its own work.
        if (e->type() == QEvent::User) {
            delivered = true;
            return true;
        }
        return QObject::event(e);
    }
};

// Makes a picture whose colours depend on the place, so a swapped channel, a shifted column or a
// flipped row shows up in a comparison. The red value wraps at 256: in the picture of 200 x 10 the
// last pixel gets 200 + 199 + 9 = 408, stored as 152. The comparison with qRgb still holds, since
// qRgb also keeps just the low eight bits.
Bitmap picture24(int width, int height)
{
    Bitmap b(PixelFormat::Bits24, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.scanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(10 + x);       // blue
            p[1] = static_cast<uint8_t>(100 + y);      // green
            p[2] = static_cast<uint8_t>(200 + x + y);  // red
        }
    return b;
}

}  // namespace

TEST(AlphaView, PositionChangeSetsLabelThenDrawsThenRunsWaitingEvents)
{
    Twnd_alpha view;
    EXPECT_EQ(view.windowTitle(), "alpha image mix view");
    EXPECT_EQ(view.positionbar1->value(), 50);
    EXPECT_EQ(view.positionlabel->text(), "50");

    EventProbe probe;
    std::vector<QString> labelAtDraw;
    view.alphamixdraw = [&] {
        labelAtDraw.push_back(view.positionlabel->text());
        // At the time of the draw the event must not have been delivered, and after setValue has
        // returned it must have been. Together the two checks place the event run after the draw.
        EXPECT_FALSE(probe.delivered);
        // The event is allocated with new because postEvent takes ownership and deletes it after
        // delivery.
        QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    };

    view.positionbar1->setValue(73);

    EXPECT_EQ(view.positionlabel->text(), "73");
    EXPECT_EQ(labelAtDraw, std::vector<QString>{"73"});
    EXPECT_TRUE(probe.delivered);

    // Without a draw bound, the label still follows.
    view.alphamixdraw = nullptr;
    view.positionbar1->setValue(100);
    EXPECT_EQ(view.positionlabel->text(), "100");
}

TEST(AlphaView, ShowMixDisplaysThePictureAndFitsTheWindow)
{
    Twnd_alpha view;
    struct Case {
        int width, height;
        // The expected width is the larger of 120 and the picture's width: 3 and 64 both give 120,
        // while 200 stays 200.
        int windowWidth;  // the bar keeps a usable length under a narrow picture
    } cases[] = {{3, 2, 120}, {200, 10, 200}, {64, 64, 120}};
    for (const auto& c : cases) {
        {
            // The bitmap dies at the end of this block, before the pixels are compared.
            const Bitmap mixed = picture24(c.width, c.height);
            view.showMix(mixed);
        }  // the view holds its own copy
        // The picture starts 20 pixels down, below the bar, and the window is as high as both
        // together: 22 for the picture of height 2.
        EXPECT_EQ(view.specialview->pos(), QPoint(0, 20));
        EXPECT_EQ(view.specialview->size(), QSize(c.width, c.height));
        EXPECT_EQ(view.size(), QSize(c.windowWidth, 20 + c.height));
        const QImage shown = view.specialview->pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(shown.pixel(x, y), qRgb(200 + x + y, 100 + y, 10 + x)) << x << "," << y;
    }
}
