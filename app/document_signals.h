// DocumentSignals: the document's events as Qt signals, so that each view connects to what it
// shows. Subscribed for its own lifetime, which must end before the document's. The signals come
// on the thread that ran the document's command, while it runs (direct connections).
#pragma once

#include "editing/document.h"

#include <QObject>
#include <QString>

#include <memory>

namespace pelvanox {

class DocumentSignals : public QObject {
    Q_OBJECT

public:
    explicit DocumentSignals(Document& document, QObject* parent = nullptr);
    ~DocumentSignals() override;

signals:
    void rowsAppended(qsizetype first, qsizetype count);
    void rowsReset();
    void rowChanged(qsizetype row);
    void streamStateChanged(bool lost);
    void historyChanged();
    void writableChanged(bool writable, const QString& reason);

private:
    class Observer;
    Document& document_;
    std::unique_ptr<Observer> observer_;
};

}  // namespace pelvanox
