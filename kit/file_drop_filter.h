#pragma once
// FileDropFilter: lets its owner window receive files dropped from the desktop. While active, the owner
// accepts drags that carry local files; each drop that carries at least one file emits filesDropped with the
// full local paths, in the order given. Paths are passed whole, whatever their length, as the file system's
// bytes: a name that is not UTF-8 arrives as the bytes it has on disk, not as the U+FFFD that Qt shows.
// It watches the owner through an event filter; with no owner it does nothing.

#include <QObject>
#include <QPointer>
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QWidget>

namespace pelvanox {

class FileDropFilter : public QObject {
    Q_OBJECT

public:
    explicit FileDropFilter(QWidget* owner);
    ~FileDropFilter() override;

    bool isActive() const { return active_; }
    void setActive(bool active);

    // The files of the latest drop (empty when it carried none); valid until the next one.
    const QList<QByteArray>& droppedFiles() const { return droppedFiles_; }
    // Where the latest drop was let go, in the owner's coordinates.
    QPoint dropPosition() const { return dropPosition_; }

signals:
    // Emitted from within the drop's event; a slot may take another drop or destroy the filter.
    void filesDropped(const QList<QByteArray>& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> owner_;
    bool active_ = false;
    QList<QByteArray> droppedFiles_;
    QPoint dropPosition_;
};

} // namespace pelvanox
