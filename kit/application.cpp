#include "kit/application.h"

#include <cstdio>
#include <exception>

namespace pelvanox {

namespace {

KitApplication::ErrorHandler& handlerSlot()
{
    static KitApplication::ErrorHandler handler;
    return handler;
}

const void*& ownerSlot()
{
    static const void* owner = nullptr;
    return owner;
}

} // namespace

KitApplication::KitApplication(int& argc, char** argv) : QApplication(argc, argv) {}

KitApplication::~KitApplication() = default;

bool KitApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportError(errorText(std::current_exception()));
    }
    return false;
}

QString KitApplication::errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void KitApplication::setErrorHandler(ErrorHandler handler, const void* owner)
{
    handlerSlot() = std::move(handler);
    ownerSlot() = owner;
}

const KitApplication::ErrorHandler& KitApplication::errorHandler()
{
    return handlerSlot();
}

const void* KitApplication::errorHandlerOwner()
{
    return ownerSlot();
}

void KitApplication::reportError(const QString& message)
{
    // A copy, so a handler that replaces itself while it runs stays alive to its end.
    const ErrorHandler handler = handlerSlot();
    if (handler) {
        // A handler that fails itself must not let the error leave the event loop.
        try {
            handler(message);
        } catch (...) {
        }
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

QString KitApplication::title()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace pelvanox
