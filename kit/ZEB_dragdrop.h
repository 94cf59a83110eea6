#pragma once
// TZEB_dragdrop: lets its owner window receive files dropped from the desktop. While active, the owner
// accepts drags that carry local files; each drop that carries at least one file is reported as the count
// and the full local paths, in the order given. Paths are passed whole, whatever their length.
// It watches the owner through an event filter; with no owner it does nothing.

#include "kit/events.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace pelvanox {

class TZEB_dragdrop : public QObject {
public:
    explicit TZEB_dragdrop(QWidget* owner);
    ~TZEB_dragdrop() override;

    bool active() const { return active_; }
    void setActive(bool v);

    // The names of the latest drop; valid until the next one.
    const QStringList& names() const { return names_; }

    tfilesdropped onfilesdropped;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> owner_;
    bool active_ = false;
    QStringList names_;
};

} // namespace pelvanox
