#include "kit/error_reporter.h"

#include "kit/push_button.h"
#include "kit/paint.h"

#include <QDialog>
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
        dialog->setFixedSize(379, 193);

        auto* picture = new QLabel(dialog.get());
        picture->setObjectName(QStringLiteral("picture"));
        picture->setPixmap(exceptionGlyph());
        picture->move(8, 8);
        picture->adjustSize();

        auto* label = new QLabel(title + QStringLiteral(" reported Error : "), dialog.get());
        label->setObjectName(QStringLiteral("label"));
        label->move(35, 8);
        label->adjustSize();

        auto* box = new QPlainTextEdit(dialog.get());
        box->setObjectName(QStringLiteral("text"));
        box->setGeometry(8, 35, 358, 100);
        box->setReadOnly(true);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        box->setLineWidth(1);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setPlainText(withPlainLineBreaks(text));
        openBox = box;

        auto* close = new PushButton(dialog.get());
        close->setObjectName(QStringLiteral("close"));
        close->setGeometry(287, 142, 79, 22);
        close->setText(QStringLiteral("close"));
        QDialog* run = dialog.get();
        QObject::connect(close, &PushButton::clicked, run, [run] { run->done(QDialog::Accepted); },
                         Qt::DirectConnection);

        if (terminateButtonShown_) {
            auto* terminate = new PushButton(dialog.get());
            terminate->setObjectName(QStringLiteral("terminate"));
            terminate->setGeometry(170, 142, 110, 22);
            terminate->setText(QStringLiteral("terminate program"));
            QObject::connect(
                terminate, &PushButton::clicked, terminate,
                [] {
                    if (terminateProcess) terminateProcess();
                },
                Qt::DirectConnection);
        }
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
