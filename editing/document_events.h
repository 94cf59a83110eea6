// What a Document tells the views that show it. Any number of observers subscribe; each event comes
// on the thread that ran the command, while the command runs, after the document holds the state
// the event names, so an observer reads the document for the rest.
#pragma once

#include <cstddef>
#include <string>

namespace pelvanox {

class DocumentObserver {
public:
    // A reading of the rows is under way and rows [first, first + count) are in the document now: a
    // view may show them before the reading ends. A reading always ends with rowsReset.
    virtual void rowsAppended(size_t first, size_t count) { (void)first, (void)count; }
    // The rows were read anew (an open, a reload, a change of the file's layout, a close): all a
    // view shows of them goes and is made again from the document.
    virtual void rowsReset() {}
    // One row's header was written in place (a rename, the alpha used switch): only its texts change.
    virtual void rowChanged(size_t row) { (void)row; }
    // Whether a change of this document left a file that read as a well-formed stream no longer
    // reading as one (undo can give the stream back).
    virtual void streamStateChanged(bool lost) { (void)lost; }
    // What can be undone or redone changed.
    virtual void historyChanged() {}
    // Whether changes may be written: a file is open and it is not read-only; `reason` says why
    // not (empty when no file is open or when changes may go ahead).
    virtual void writableChanged(bool writable, const std::string& reason) { (void)writable, (void)reason; }

protected:
    ~DocumentObserver() = default;
};

}  // namespace pelvanox
