#pragma once
// The event types of the kit's controls: plain callbacks, called synchronously with the sender.

#include <QObject>
#include <QStringList>
#include <Qt>

#include <functional>

namespace pelvanox {

using NotifyEvent = std::function<void(QObject* sender)>;
using MouseEvent =
    std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using tfilesdropped = std::function<void(int numitems, const QStringList& list)>;

} // namespace pelvanox
