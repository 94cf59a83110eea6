#pragma once
// The application object. Every exception that escapes an event handler ends in notify(), which passes its
// message text to the installed error handler instead of letting it leave the event loop. The exception
// reporter (error_reporter.h) installs its own handler; without one, the text goes to standard error.
//
// The title that error reports carry is QGuiApplication::applicationDisplayName(): set it at start-up.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace pelvanox {

class KitApplication : public QApplication {
public:
    using ErrorHandler = std::function<void(const QString& message)>;

    KitApplication(int& argc, char** argv);
    ~KitApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The handler of escaped errors and an optional tag naming who installed it (used by the reporter to put
    // the previous handler back only if its own is still installed). An empty handler restores the default.
    static void setErrorHandler(ErrorHandler handler, const void* owner = nullptr);
    static const ErrorHandler& errorHandler();
    static const void* errorHandlerOwner();

    // Passes a text to the installed handler exactly as an escaped error's message.
    static void reportError(const QString& message);
    // The message text of an error.
    static QString errorText(const std::exception_ptr& error);

    // Qt's widget libraries are built without exception support, so an exception must never
    // unwind through their frames: every place where Qt calls into the program's own handlers
    // (the controls' input events, signal connections, item editors) runs them through this,
    // which passes an error that escapes to the installed handler. notify() stays the last net.
    template <class F>
    static void runReporting(F&& work)
    {
        try {
            work();
        } catch (...) {
            reportError(errorText(std::current_exception()));
        }
    }

    // The application's title, as error reports show it.
    static QString title();
};

} // namespace pelvanox
