/*
 * Shows the credits and one check box that makes this program the desktop's handler of txd files.
 * Each show that the program itself starts centres the window and runs FormShow, which sets the
 * box by comparing the stored open command with the one for program(). A later change of the box
 * reaches asociateClick, which writes or removes the association under places and then confirms it
 * with a message. AssociationReady joins the two: unless it is 1, a change of the box acts on
 * nothing.
 */
#include "app/about.h"

#include "app/dialogs.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/paint.h"
#include "kit/push_button.h"
#include "platform/errors.h"
#include "platform/process.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

#include <cerrno>

// The emblem and the document icon come from resources/app.qrc in this static library; the
// window registers them itself, so it works without the main window too.
static void initAboutResources() { Q_INIT_RESOURCE(app); }

namespace pelvanox {

namespace {

const char* const kCredits =
    "Pelvanox 2.8\n"
    "an editor for grand theft auto 3 texture dictionaries (.txd)\n"
    "\n"
    "made by the Pelvanox developers\n"
    "\n"
    "report problems and find updates where you got this program.\n"
    "\n"
    "thanks to everyone who tried the editor on their files, sent in the ones it could not read, "
    "and suggested what it should do next.";

// Returns the bytes of the PNG file as stored, not decoded. The constructor must have registered
// the resources first, or the open fails; a failed open throws, so the caller never gets an empty
// icon in its place.
std::vector<uint8_t> documentIcon()
{
    QFile file(":/icons/TXDICON.png");
    if (!file.open(QIODevice::ReadOnly)) throw InOutError::fromErrno(ENOENT);
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

Tabout_wnd::Tabout_wnd(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      places(association::Locations::fromEnvironment()),
      dialogs_(dialogs)
{
    initAboutResources();
    setWindowTitle("about");
    setFont(kitFont("Tahoma"));
    setFixedSize(440, 207);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 9, 32, 32);
    Image1->setPixmap(QPixmap(":/pictures/emblem.png"));

    Label1 = new QLabel(this);
    Label1->setGeometry(48, 8, 384, 169);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setText(kCredits);

    asociate = new CheckBox(this);
    asociate->setGeometry(48, 176, 136, 23);
    QFont arial = kitFont("Arial");
    asociate->setFont(arial);
    asociate->setText("associate with txd files");
    asociate->setFocusRectVisible(false);
    // The direct connection runs the handler inside setChecked, while FormShow still holds
    // AssociationReady at 0. A queued call would arrive after it is back at 1 and change the
    // association.
    connect(asociate, &CheckBox::toggled, this, [this] { asociateClick(asociate); }, Qt::DirectConnection);

    Vornabtn1 = new PushButton(this);
    Vornabtn1->setGeometry(347, 176, 83, 23);
    Vornabtn1->setFont(kitFont("Tahoma"));
    Vornabtn1->setText("OKAY");
    Vornabtn1->setFaceColor(palette().color(QPalette::Button));
    Vornabtn1->setLightColor(QColor(0xE8, 0xE8, 0xE8));
    Vornabtn1->setShadowColor(QColor(0x8C, 0x8C, 0x8C));
    Vornabtn1->setBorderColor(Qt::black);
    Vornabtn1->setIconSpacing(2);
    Vornabtn1->setLowerEdgesHiddenWhenDown(true);
    Vornabtn1->setFocusRectVisible(true);
    connect(Vornabtn1, &PushButton::clicked, this, [this] { Vornabtn1Click(Vornabtn1); }, Qt::DirectConnection);

    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(asociate),
                       static_cast<QWidget*>(Vornabtn1)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::ButtonText, Qt::black);
        w->setPalette(p);
    }
}

void Tabout_wnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimized window is restored; they
    // must not move the window or set the box again.
    if (event->spontaneous()) return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    KitApplication::runReporting([this] { FormShow(); });
}

void Tabout_wnd::FormShow()
{
    // If one of the reads below throws, the flag stays 0 and clicks on the box do nothing until a
    // later show succeeds.
    AssociationReady = 0;
    const std::string stored = association::readOpenCommand(places);
    const std::string own = association::openCommand(program());
    // The whole text is compared, so a command that differs in any character leaves the box clear.
    asociate->setChecked(stored == own);
    AssociationReady = 1;
}

void Tabout_wnd::asociateClick(QObject*)
{
    if (AssociationReady != 1) return;
    if (asociate->isChecked()) {
        // The icon is loaded while the arguments are built: if that throws, write is not entered
        // and no confirmation appears.
        association::write(places, program(), documentIcon());
        dialogs_.message(kAssociatedText);
    }
    if (!asociate->isChecked()) {
        association::remove(places);
        dialogs_.message(kRemovedText);
    }
}

std::string Tabout_wnd::program() const { return programPath.empty() ? ownExecutablePath() : programPath; }

void Tabout_wnd::Vornabtn1Click(QObject*) { done(QDialog::Accepted); }

}  // namespace pelvanox
