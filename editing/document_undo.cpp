// Undo and redo of the document's changes.
#include "editing/document.h"

#include "dictionary/header_io.h"
#include "editing/stream_plan.h"
#include "editing/undo_history.h"
#include "editing/change_transaction.h"

namespace pelvanox {

const char* const kUndoChangedRefusal =
    "the file was changed by another program since, so this change can't be undone or redone";

namespace {

std::string packed(const TextureHeader& header)
{
    std::string bytes(kTextureHeaderSize, '\0');
    header.pack(reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

}  // namespace

void Document::enableUndo(const std::string& cacheFolder)
{
    undoCache_ = cacheFolder;
    history_ = std::make_unique<UndoHistory>(cacheFolder);
    UndoHistory::removeLeftOvers(path_, cacheFolder);
    tell([](DocumentObserver& o) { o.historyChanged(); });
}

bool Document::canUndo() const { return history_ && history_->canUndo(); }

bool Document::canRedo() const { return history_ && history_->canRedo(); }

// Records a change that overwrote one header where it stands: the packed header before and after,
// and the offset to write them back to. Does nothing while undo is not enabled.
void Document::keepInPlaceStep(int64_t offset, const TextureHeader& before, const TextureHeader& after,
                               const char* name)
{
    if (!history_) return;
    history_->done({.layout = false, .before = packed(before), .after = packed(after), .headerOffset = offset, .name = name});
    tell([](DocumentObserver& o) { o.historyChanged(); });
}

std::string Document::undoName() const { return canUndo() ? history_->nextUndoStep().name : std::string(); }

std::string Document::redoName() const { return canRedo() ? history_->nextRedoStep().name : std::string(); }

void Document::undo() { undoOrRedo(true); }

void Document::redo() { undoOrRedo(false); }

// Puts back the step's before or after state under the lock, then moves the history and reads the
// rows again. Returns quietly when there is no such step.
void Document::undoOrRedo(bool undo)
{
    if (undo ? !canUndo() : !canRedo()) return;
    // A reference into the history, so the after state filled in below is still there for redo.
    UndoHistory::Step& step = undo ? history_->nextUndo() : history_->nextRedo();
    underLock([&](ChangeTransaction& change) {
        // The file must be as this document left it: another program's change would be lost.
        if (!stamp_ || storage_->stamp() != stamp_) {
            // The throw skips the history calls below, so the step stays where it was.
            reload();
            throw Refusal(kUndoChangedRefusal);
        }
        if (step.layout && step.token) {
            // The after state is saved at the first undo, just before it is overwritten; later
            // undos find it filled and keep it.
            if (undo && step.after.empty()) step.after = change.keepContent().value_or(std::string());
            change.restore(undo ? step.before : step.after);
        } else if (step.layout) {
            if (undo && step.after.empty()) {
                step.after = history_->keep(path_);
                // The kept copy is as large as the file, so the step's weight grows by that size.
                step.weight += static_cast<uint64_t>(stamp_->size);
            }
            DictionaryFile kept = DictionaryFile::openReadOnly(undo ? step.before : step.after);
            StreamPlan plan;
            // One copy spanning the kept file from its first byte to its last, so the result owes
            // nothing to the present content.
            plan.copy(0, kept.size(), 1);
            change.replace(plan, progress_, {&kept});
        } else {
            change.writeInPlace(step.headerOffset, undo ? step.before : step.after);
        }
    }, true);
    // Moved only after the file was changed without a throw, so a failed undo can be tried again.
    if (undo)
        history_->undone();
    else
        history_->redone();
    tell([](DocumentObserver& o) { o.historyChanged(); });
    // Rethrown last: by now the file and the history agree and the observers have been told,
    // whatever reading the rows ran into.
    if (const std::exception_ptr error = readRows({}, true)) std::rethrow_exception(error);
}

}  // namespace pelvanox
