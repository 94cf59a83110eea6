/*
 * Holds the session's steps in two stacks and owns the files their layout steps point to. A caller
 * saves the present state with keep, hands the step to done, and after applying an undo or redo
 * calls undone or redone to move it across. Dropping a step deletes its kept files; forget deletes
 * one that no step took.
 */
#include "editing/undo_history.h"

#include "platform/posix_file.h"

namespace pelvanox {

namespace {

constexpr const char* kBesidePrefix = ".pelvanox-undo-";
constexpr const char* kCachePrefix = "undo-";

}  // namespace

UndoHistory::UndoHistory(std::string cacheFolder) : cacheParent_(std::move(cacheFolder)) {}

PrivateFolder& UndoHistory::besideFolder(const std::string& dictionary)
{
    const std::string parent = parentFolder(fileBehindLinks(dictionary));
    for (const auto& folder : beside_)
        if (parentFolder(folder->path()) == parent) return *folder;
    beside_.push_back(std::make_unique<PrivateFolder>(parent, kBesidePrefix));
    return *beside_.back();
}

PrivateFolder& UndoHistory::cacheFolder()
{
    if (!cache_) cache_ = std::make_unique<PrivateFolder>(cacheParent_, kCachePrefix);
    return *cache_;
}

std::string UndoHistory::keep(const std::string& dictionary)
{
    const std::string name = "state-" + std::to_string(++counter_) + ".txd";
    PrivateFolder& beside = besideFolder(dictionary);
    if (beside.linksFrom(dictionary) && beside.keep(dictionary, name)) return beside.file(name);
    // No hard link here: a copy in the cache instead (a copy beside the file would cost the same).
    removeFile(beside.file(name));
    cacheFolder().keep(dictionary, name);
    return cacheFolder().file(name);
}

void UndoHistory::forget(const std::string& kept) { removeFile(kept); }

uint64_t UndoHistory::weight() const
{
    uint64_t total = 0;
    for (const Step& s : undo_) total += s.weight;
    for (const Step& s : redo_) total += s.weight;
    return total;
}

void UndoHistory::dropFiles(const Step& step)
{
    // Only kept files are deleted: in an in-place step these strings hold header bytes and in a
    // token step the storage's tokens, neither of them a path.
    if (!step.layout || step.token) return;
    if (!step.before.empty()) removeFile(step.before);
    if (!step.after.empty()) removeFile(step.after);
}

void UndoHistory::dropOldest()
{
    dropFiles(undo_.front());
    undo_.pop_front();
}

void UndoHistory::done(Step step)
{
    for (const Step& s : redo_) dropFiles(s);
    redo_.clear();
    // The newest step survives the trimming whatever its weight: a lone 3 GB step stays, while of
    // two steps of 600 MB the older goes, as 1200 MB passes the limit of 1024.
    undo_.push_back(std::move(step));
    while (undo_.size() > kMaxSteps || (undo_.size() > 1 && weight() > kMaxBytes)) dropOldest();
}

void UndoHistory::undone()
{
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
}

void UndoHistory::redone()
{
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
}

void UndoHistory::clear()
{
    for (const Step& s : undo_) dropFiles(s);
    for (const Step& s : redo_) dropFiles(s);
    undo_.clear();
    redo_.clear();
}

void UndoHistory::removeLeftOvers(const std::string& dictionary, const std::string& cacheFolder)
{
    // Links are resolved as in besideFolder, so the sweep reaches the folder where the kept files
    // were put.
    if (!dictionary.empty()) removeStalePrivateFolders(parentFolder(fileBehindLinks(dictionary)), kBesidePrefix);
    removeStalePrivateFolders(cacheFolder, kCachePrefix);
}

}  // namespace pelvanox
