/*
 * Shows the credits and a check box for the txd file association, in a grid that grows where a
 * font needs more room. Each show that the program itself starts centres the window and runs
 * readAssociation, which sets the box from the stored open command. A click on the box leads to
 * associationToggled, which associates or dissociates the program under places and then confirms
 * it. Both steps run through KitApplication::runReporting, and associationRead_ links them: a
 * click counts only after a reading that ran to its end.
 */
#include "app/about_dialog.h"

#include "app/dialogs.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/paint.h"
#include "kit/push_button.h"
#include "pelvanox/version.h"

#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

#include <stdexcept>

// The emblem and the document icon come from resources/app.qrc in this static library; the
// window registers them itself, so it works without the main window too.
static void initAboutResources() { Q_INIT_RESOURCE(app); }

namespace pelvanox {

namespace {

// PELVANOX_VERSION must be a string literal, since the compiler joins it with its neighbours. The
// last two literals have no line break between them, so they form one paragraph that the label
// wraps.
const char* const kCredits =
    "Pelvanox " PELVANOX_VERSION "\n"
    "an editor for grand theft auto 3 texture dictionaries (.txd)\n"
    "\n"
    "made by the Pelvanox developers\n"
    "\n"
    "report problems and find updates where you got this program.\n"
    "\n"
    "thanks to everyone who tried the editor on their files, sent in the ones it could not read, "
    "and suggested what it should do next.";

// Returns the undecoded bytes of the PNG file, copied into a vector that outlives the file and the
// byte array. It relies on the constructor having registered the resources.
std::vector<uint8_t> documentIcon()
{
    QFile file(":/icons/TXDICON.png");
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("File not found");
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

AboutDialog::AboutDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      places(desktop::placesFromEnvironment()),
      dialogs_(dialogs)
{
    initAboutResources();
    setWindowTitle("about");
    setFont(kitFont("Tahoma"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    emblem = new QLabel(this);
    // The emblem's 32 x 32 picture one pixel below the credits' top.
    emblem->setFixedSize(32, 33);
    // The top margin takes one of the label's 33 pixels and leaves 32 x 32 for the picture.
    emblem->setContentsMargins(0, 1, 0, 0);
    emblem->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    emblem->setPixmap(QPixmap(":/pictures/emblem.png"));

    credits = new QLabel(this);
    credits->setMinimumSize(382, 168);
    credits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    credits->setWordWrap(true);
    credits->setText(kCredits);

    associateBox = new CheckBox(this);
    QFont arial = kitFont("Arial");
    associateBox->setFont(arial);
    associateBox->setText("associate with txd files");
    associateBox->setFixedSize(associateBox->sizeFor({136, 23}));
    associateBox->setFocusRectVisible(false);
    // Only the user's change acts on the association; readAssociation sets the box freely.
    connect(associateBox, &CheckBox::clicked, this, [this] { KitApplication::runReporting([this] { associationToggled(); }); },
            Qt::DirectConnection);

    okayButton = new PushButton(this);
    okayButton->setFont(kitFont("Tahoma"));
    okayButton->setText("OKAY");
    okayButton->setFixedSize(okayButton->sizeFor({83, 23}, 6));
    okayButton->setFaceColor(palette().color(QPalette::Button));
    okayButton->setLightColor(QColor(0xE8, 0xE8, 0xE8));
    okayButton->setShadowColor(QColor(0x8C, 0x8C, 0x8C));
    okayButton->setBorderColor(Qt::black);
    okayButton->setIconSpacing(2);
    okayButton->setLowerEdgesHiddenWhenDown(true);
    okayButton->setFocusRectVisible(true);
    connect(okayButton, &PushButton::clicked, this, [this] { done(QDialog::Accepted); }, Qt::DirectConnection);

    // The emblem at the left, the credits beside it, the box under them and the button at the
    // bottom right: 440 x 207 at the kit's fonts, larger where a font needs it.
    auto* grid = new QGridLayout(this);
    // Across, 8 + 32 + 8 + 382 + 10 makes 440; down, 8 + 168 + 23 + 8 makes 207, as long as the
    // box and the button are 23 pixels high.
    grid->setContentsMargins(8, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    grid->addWidget(emblem, 0, 0, Qt::AlignTop);
    grid->addWidget(credits, 0, 1, 1, 2);
    grid->setRowStretch(0, 1);
    grid->addWidget(associateBox, 1, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(okayButton, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    // The hint comes from the grid, so this must follow the adding of its items. A hint of 460 x
    // 200 gives a window of 460 x 207: each dimension grows on its own.
    resize(minimumSizeHint().expandedTo({440, 207}));
    grid->activate();

    // The casts give the list one element type, which the loop needs. Each widget gets black text
    // in its own palette, whatever text colour the desktop's theme has.
    for (QWidget* w : {static_cast<QWidget*>(credits), static_cast<QWidget*>(associateBox),
                       static_cast<QWidget*>(okayButton)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::ButtonText, Qt::black);
        w->setPalette(p);
    }
}

void AboutDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // On a 1920 x 1080 area at the origin the centres are (959, 539) and, for a 440 x 207 window,
    // (219, 103), so the window moves to (740, 436).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    KitApplication::runReporting([this] { readAssociation(); });
}

void AboutDialog::readAssociation()
{
    // Cleared first, so that a reading that throws also cancels the success of an earlier show;
    // the box may then be out of date.
    associationRead_ = false;
    const std::string stored = desktop::storedOpenCommand(places);
    const std::string own = desktop::openCommandFor(program());
    associateBox->setChecked(stored == own);
    associationRead_ = true;
}

void AboutDialog::associationToggled()
{
    if (!associationRead_) return;
    if (associateBox->isChecked()) {
        // An exception from loading the icon or from the call itself skips the message, so the
        // confirmation appears only after associate has returned.
        desktop::associate(places, program(), documentIcon());
        dialogs_.message(kAssociatedText);
    }
    if (!associateBox->isChecked()) {
        desktop::dissociate(places);
        dialogs_.message(kRemovedText);
    }
}

std::string AboutDialog::program() const { return programPath.empty() ? desktop::programPath() : programPath; }

}  // namespace pelvanox
