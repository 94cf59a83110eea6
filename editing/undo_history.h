// The undo history of a document: every change of the session as one step, with what it replaced
// kept cheaply. A change that replaced the file keeps the old file by a hard link in a hidden
// folder beside the dictionary (the staged rename left it whole), or, where the file system has
// no such links, by a copy in the user's cache folder; an in-place change keeps its 124 header
// bytes. At most 50 steps and 1 GB are kept, the oldest dropped first; the folders go with the
// history, and those a killed window left go at the next start.
#pragma once

#include "platform/private_folder.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

class UndoHistory {
public:
    struct Step {
        bool layout = false;     // the file was replaced; else 124 header bytes written in place
        std::string before;      // layout: the kept file of the state before; in place: the bytes
        std::string after;       // layout: the kept file of the state after, once undone; in place: the bytes
        int64_t headerOffset = 0;
        uint64_t weight = 0;     // bytes the kept files hold
        std::string name;        // what the change was: "rename", "delete" ...
        bool token = false;      // layout: before and after are the storage's tokens, not kept files
    };

    // `cacheFolder`: where copies go when a hard link can't be made (made when missing).
    explicit UndoHistory(std::string cacheFolder);

    // Keeps the present content of `dictionary` and returns the kept file's path.
    std::string keep(const std::string& dictionary);
    // A kept file that no step came to use.
    void forget(const std::string& kept);

    // A change was made: the steps undone so far are gone.
    void done(Step step);
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    Step& nextUndo() { return undo_.back(); }
    Step& nextRedo() { return redo_.back(); }
    const Step& nextUndoStep() const { return undo_.back(); }
    const Step& nextRedoStep() const { return redo_.back(); }
    // The step just undone (or redone) moves to the other side.
    void undone();
    void redone();
    void clear();

    static constexpr size_t kMaxSteps = 50;
    static constexpr uint64_t kMaxBytes = uint64_t{1} << 30;

    // Removes what a killed window left: private folders beside `dictionary` (none when it is
    // empty) and in the cache.
    static void removeLeftOvers(const std::string& dictionary, const std::string& cacheFolder);

private:
    PrivateFolder& besideFolder(const std::string& dictionary);
    PrivateFolder& cacheFolder();
    void dropOldest();
    void dropFiles(const Step& step);
    uint64_t weight() const;

    std::string cacheParent_;
    std::vector<std::unique_ptr<PrivateFolder>> beside_;  // one per folder of a dictionary
    std::unique_ptr<PrivateFolder> cache_;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    int counter_ = 0;
};

}  // namespace pelvanox
