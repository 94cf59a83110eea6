#pragma once
// ErrorReporter: shows every error that escapes an event handler in a small dialog of its own (the error text
// in a read-only box, "close" and optionally "terminate program"). Creating it installs its handler as the
// application's error handler (application.h); destroying it puts the previous one back if its own is still
// installed. At most one dialog is open at a time: a report that arrives while one is open is appended to its
// text as a new line.
//
// The dialog's picture is the resource ":/kit/EXCEPTIONGLYPH.bmp" of resources/kit/kit.qrc, compiled into the
// kit library; the kit registers it itself, so programs need no Q_INIT_RESOURCE.

#include "kit/application.h"

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QPlainTextEdit;

namespace pelvanox {

class ErrorReporter : public QObject {
public:
    explicit ErrorReporter(QObject* owner = nullptr);
    ~ErrorReporter() override;

    // While set, reports open no dialog (a dialog already open still takes them).
    bool ignoresErrors() const { return ignoresErrors_; }
    void setIgnoreErrors(bool ignore) { ignoresErrors_ = ignore; }
    bool isTerminateButtonShown() const { return terminateButtonShown_; }
    void setTerminateButtonShown(bool shown) { terminateButtonShown_ = shown; }

    // Reports a text exactly as an escaped error's message is reported.
    void showError(const QString& text);

    // True from the moment a dialog starts to be built until its modal run has ended.
    static bool isDialogOpen();
    // The open dialog's text box while isDialogOpen(), else null.
    static QPlainTextEdit* openTextBox();

    // Runs the dialog modally. The default calls QDialog::exec(); tests replace it. The dialog's children are
    // named "picture", "label", "text" (the QPlainTextEdit), "close" and "terminate" (PushButton).
    // The dialog is freed when its run ends.
    static std::function<void(QDialog& dialog)> modalRunner;
    // Ends the process at once with exit code 0. The default calls std::_Exit(0); tests replace it.
    static std::function<void()> terminateProcess;

private:
    bool ignoresErrors_ = false;
    bool terminateButtonShown_ = false;
    KitApplication::ErrorHandler previousHandler_;
    const void* previousOwner_ = nullptr;
};

} // namespace pelvanox
