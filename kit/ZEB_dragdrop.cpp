/*
 * Lets a widget receive dropped files by filtering its events from outside, so the widget needs no
 * drop handlers of its own. While active, it takes drags and drops that carry local files and
 * hands the dropped paths to onfilesdropped; events of other types go on as usual.
 */
#include "kit/ZEB_dragdrop.h"

#include "kit/application.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace pelvanox {

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

} // namespace

TZEB_dragdrop::TZEB_dragdrop(QWidget* owner) : QObject(owner), owner_(owner)
{
    if (owner_) owner_->installEventFilter(this);
    // Brings the owner's acceptDrops into line with the initial active_; without it Qt would offer
    // the owner no drags.
    setActive(active_);
}

TZEB_dragdrop::~TZEB_dragdrop()
{
    // The owner no longer offers drops that nothing would receive.
    if (owner_) {
        owner_->removeEventFilter(this);
        if (active_) owner_->setAcceptDrops(false);
    }
}

void TZEB_dragdrop::setActive(bool v)
{
    active_ = v;
    if (owner_) owner_->setAcceptDrops(v);
}

bool TZEB_dragdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (!active_ || watched != owner_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            // Asking for a copy tells the source not to remove its files, as it might after a
            // move.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // A drop without local files empties names_ too.
        names_ = localFiles(drop->mimeData());
        if (names_.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The handler gets a copy: it may drop again or destroy the receiver while it runs.
        const QStringList list = names_;
        // Read no member after this call, as the receiver may be gone.
        if (onfilesdropped) KitApplication::runReporting([&] { onfilesdropped(static_cast<int>(list.size()), list); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace pelvanox
