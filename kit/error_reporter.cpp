#include "kit/error_reporter.h"

#include "kit/push_button.h"
#include "kit/paint.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScreen>

#include <cstdlib>
#include <memory>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initKitResources()
{
    Q_INIT_RESOURCE(kit);
}

namespace pelvanox {

std::function<void(QDialog&)> ErrorReporter::modalRunner = [](QDialog& dialog) { dialog.exec(); };
std::function<void()> ErrorReporter::terminateProcess = [] { std::_Exit(0); };

namespace {

bool reportOpen = false;
QPointer<QPlainTextEdit> openBox;

// The error dialog: it has no close box, and neither Escape nor a window close request ends it; only its
// buttons do.
class ExceptionDialog : public QDialog {
public:
    ExceptionDialog() : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}
    void reject() override {}
};

// The picture with its bottom-left colour made transparent.
QPixmap exceptionGlyph()
{
    QImage picture(QStringLiteral(":/kit/EXCEPTIONGLYPH.bmp"));
    if (picture.isNull()) return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] == transparent) row[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(picture);
}

QString withPlainLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

ErrorReporter::ErrorReporter(QObject* owner) : QObject(owner)
{
    initKitResources();
    previousHandler_ = KitApplication::errorHandler();
    previousOwner_ = KitApplication::errorHandlerOwner();
    KitApplication::setErrorHandler([this](const QString& message) { showError(message); }, this);
}

ErrorReporter::~ErrorReporter()
{
    if (KitApplication::errorHandlerOwner() == this)
        KitApplication::setErrorHandler(std::move(previousHandler_), previousOwner_);
}

bool ErrorReporter::isDialogOpen()
{
    return reportOpen;
}

QPlainTextEdit* ErrorReporter::openTextBox()
{
    return reportOpen ? openBox.data() : nullptr;
}

void ErrorReporter::showError(const QString& text)
{
    if (reportOpen) {
        if (openBox) openBox->appendPlainText(withPlainLineBreaks(text));
        return;
    }
    if (ignoresErrors_) return;

    reportOpen = true;
    try {
        auto dialog = std::make_unique<ExceptionDialog>();
        const QString title = KitApplication::title();
        dialog->setWindowTitle(title);
        dialog->setFont(kitFont(QStringLiteral("Tahoma")));

        auto* picture = new QLabel(dialog.get());
        picture->setObjectName(QStringLiteral("picture"));
        picture->setPixmap(exceptionGlyph());

        auto* label = new QLabel(title + QStringLiteral(" reported Error : "), dialog.get());
        label->setObjectName(QStringLiteral("label"));

        auto* box = new QPlainTextEdit(dialog.get());
        box->setObjectName(QStringLiteral("text"));
        box->setMinimumSize(358, 100);
        box->setReadOnly(true);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        box->setLineWidth(1);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setPlainText(withPlainLineBreaks(text));
        openBox = box;

        auto* close = new PushButton(dialog.get());
        close->setObjectName(QStringLiteral("close"));
        close->setText(QStringLiteral("close"));
        close->setFixedSize(close->sizeFor({79, 22}, 6));
        QDialog* run = dialog.get();
        QObject::connect(close, &PushButton::clicked, run, [run] { run->done(QDialog::Accepted); },
                         Qt::DirectConnection);

        // The heading (the picture and the label) over the text, the buttons at the bottom right:
        // at the kit's font the dialog is 379 x 193 with the text box 358 x 100 at 8, 35; a larger
        // font makes it larger.
        auto* heading = new QHBoxLayout;
        heading->setSpacing(11);
        heading->addWidget(picture, 0, Qt::AlignTop);
        heading->addWidget(label, 0, Qt::AlignTop);
        heading->addStretch(1);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(7);
        buttons->addStretch(1);
        if (terminateButtonShown_) {
            auto* terminate = new PushButton(dialog.get());
            terminate->setObjectName(QStringLiteral("terminate"));
            terminate->setText(QStringLiteral("terminate program"));
            terminate->setFixedSize(terminate->sizeFor({110, 22}, 6));
            QObject::connect(
                terminate, &PushButton::clicked, terminate,
                [] {
                    if (terminateProcess) terminateProcess();
                },
                Qt::DirectConnection);
            buttons->addWidget(terminate);
        }
        buttons->addWidget(close);
        auto* grid = new QGridLayout(dialog.get());
        grid->setContentsMargins(8, 8, 13, 29);
        grid->setSpacing(0);
        grid->addLayout(heading, 0, 0, Qt::AlignTop);
        grid->setRowMinimumHeight(0, 27);
        grid->addWidget(box, 1, 0);
        grid->setRowStretch(1, 1);
        grid->setRowMinimumHeight(2, 7);
        grid->addLayout(buttons, 3, 0);
        dialog->resize(dialog->minimumSizeHint().expandedTo({379, 193}));
        grid->activate();
        // Tab order follows creation; "close" is the control that has the focus.
        close->setFocus(Qt::OtherFocusReason);

        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = dialog->frameGeometry();
            area.moveCenter(screen->availableGeometry().center());
            dialog->move(area.topLeft());
        }

        if (modalRunner) modalRunner(*dialog);
    } catch (...) {
        // A report that cannot be shown is dropped; the program carries on.
    }
    openBox = nullptr;
    reportOpen = false;
}

} // namespace pelvanox
