#pragma once
// TZEB_friendlyexception: shows every error that escapes an event handler in a small dialog of its own (the
// error text in a read-only box, "close" and optionally "terminate program"). Creating it installs its handler
// as the application's error handler (application.h); destroying it puts the previous one back if its own is
// still installed. At most one dialog is open at a time: a report that arrives while one is open is appended
// to its text as a new line.
//
// The dialog's picture is the resource ":/kit/EXCEPTIONGLYPH.bmp" of resources/kit/kit.qrc, compiled into the
// kit library; the kit registers it itself, so programs need no Q_INIT_RESOURCE.

#include "kit/application.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QPlainTextEdit;

namespace pelvanox {

class TZEB_friendlyexception : public QObject {
public:
    explicit TZEB_friendlyexception(QObject* owner = nullptr);
    ~TZEB_friendlyexception() override;

    bool IgnoreExceptions() const { return IgnoreExceptions_; }
    void setIgnoreExceptions(bool v) { IgnoreExceptions_ = v; }
    bool TerminateButton() const { return TerminateButton_; }
    void setTerminateButton(bool v) { TerminateButton_ = v; }

    // Reports a text exactly as an escaped error's message is reported.
    void DisplayException(const QString& text);

    // True from the moment a dialog starts to be built until its modal run has ended.
    static bool ReportOpen();
    // The open dialog's text box while ReportOpen(), else null.
    static QPlainTextEdit* openTextBox();

    // Runs the dialog modally. The default calls QDialog::exec(); tests replace it. The dialog's children are
    // named "picture", "label", "text" (the QPlainTextEdit), "close" and "terminate" (TVornabtn).
    // The dialog is freed when its run ends.
    static std::function<void(QDialog& dialog)> modalRunner;
    // Ends the process at once with exit code 0. The default calls std::_Exit(0); tests replace it.
    static std::function<void()> terminateProcess;

private:
    bool IgnoreExceptions_ = false;
    bool TerminateButton_ = false;
    KitApplication::ErrorHandler previousHandler_;
    const void* previousOwner_ = nullptr;
};

} // namespace pelvanox
