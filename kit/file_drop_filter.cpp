#include "kit/file_drop_filter.h"

#include "kit/application.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace pelvanox {

namespace {

// A file URL keeps the bytes of its path percent-encoded, also those that are not UTF-8, which
// toLocalFile() would turn into U+FFFD; a URL naming a host has no such path of its own.
QByteArray localFileBytes(const QUrl& url)
{
    if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QList<QByteArray> localFiles(const QMimeData* data)
{
    QList<QByteArray> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.append(localFileBytes(url));
    return files;
}

} // namespace

FileDropFilter::FileDropFilter(QWidget* owner) : QObject(owner), owner_(owner)
{
    if (owner_) owner_->installEventFilter(this);
    setActive(active_);
}

FileDropFilter::~FileDropFilter()
{
    // The owner no longer offers drops that nothing would receive.
    if (owner_) {
        owner_->removeEventFilter(this);
        if (active_) owner_->setAcceptDrops(false);
    }
}

void FileDropFilter::setActive(bool active)
{
    active_ = active;
    if (owner_) owner_->setAcceptDrops(active);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!active_ || watched != owner_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        droppedFiles_ = localFiles(drop->mimeData());
        dropPosition_ = drop->position().toPoint();
        if (droppedFiles_.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The slots get a copy: they may drop again or destroy the filter while they run.
        const QList<QByteArray> list = droppedFiles_;
        KitApplication::runReporting([&] { emit filesDropped(list); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace pelvanox
