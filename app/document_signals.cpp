/*
 * Passes each document event on as a Qt signal. A private observer, registered with the document
 * by the constructor and removed by the destructor, receives the callbacks and emits the owner's
 * matching signal, converting row numbers and text to Qt types on the way.
 */
#include "app/document_signals.h"

namespace pelvanox {

class DocumentSignals::Observer : public DocumentObserver {
public:
    explicit Observer(DocumentSignals& owner) : owner_(owner) {}

    void rowsAppended(size_t first, size_t count) override
    {
        emit owner_.rowsAppended(static_cast<qsizetype>(first), static_cast<qsizetype>(count));
    }
    void rowsReset() override { emit owner_.rowsReset(); }
    void rowChanged(size_t row) override { emit owner_.rowChanged(static_cast<qsizetype>(row)); }
    void streamStateChanged(bool lost) override { emit owner_.streamStateChanged(lost); }
    void historyChanged() override { emit owner_.historyChanged(); }
    void writableChanged(bool writable, const std::string& reason) override
    {
        emit owner_.writableChanged(writable, QString::fromStdString(reason));
    }

private:
    DocumentSignals& owner_;
};

DocumentSignals::DocumentSignals(Document& document, QObject* parent)
    : QObject(parent), document_(document), observer_(std::make_unique<Observer>(*this))
{
    document_.addObserver(*observer_);
}

// Runs before the members are destroyed, so the document lets go of the observer while it still
// exists.
DocumentSignals::~DocumentSignals() { document_.removeObserver(*observer_); }

}  // namespace pelvanox
