// ChangeTransaction: one change of a dictionary, from its lock to its commit. It holds the locked
// storage, opened once when the lock is taken, and every step of the change (the rows' check, the
// reads of what the change keeps, the in-place write or the staged replacement, the reading of the
// rows again) goes through it, never through a path. A replacement's staged file then serves what
// comes after the change: finish() hands it to the document, which reads the rows and the pictures
// from it.
#pragma once

#include "editing/stream_plan.h"
#include "platform/storage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox {

class ChangeTransaction {
public:
    using Progress = std::function<bool(size_t done, size_t total)>;

    // Removes what interrupted changes left, then takes the storage's lock.
    ChangeTransaction(Storage& storage, const Storage::LockOptions& options);
    // Goes on under a lock taken before (what it left was removed then).
    explicit ChangeTransaction(std::unique_ptr<LockedStorage> locked) : locked_(std::move(locked)) {}
    ChangeTransaction(const ChangeTransaction&) = delete;
    ChangeTransaction& operator=(const ChangeTransaction&) = delete;
    // Releases the lock.
    ~ChangeTransaction();

    // The dictionary as it is now: under the lock, then (after replace) its new bytes.
    DictionaryFile& file() { return replaced_.isOpen() ? replaced_ : locked_->file(); }
    // Writes `bytes` at `offset` in place, with one call.
    void writeInPlace(int64_t offset, std::string_view bytes);
    // Cuts the dictionary to `length` bytes in place.
    void truncate(int64_t length);
    // Writes the plan (its runs of source 0 from the dictionary, of source i from extra[i - 1]) as
    // the dictionary's new content through a staged replacement, and commits it. The plan's runs
    // are checked before anything is staged; any failure or a cancel leaves the dictionary as it
    // was.
    void replace(const StreamPlan& plan, const Progress& progress = {}, const std::vector<DictionaryFile*>& extra = {});
    bool replaced() const { return replaced_.isOpen(); }
    // Undo without a copy (LockedStorage::keepContent): a token of the present content, or none.
    std::optional<std::string> keepContent() { return locked_->keepContent(); }
    // The content a token names becomes the dictionary's again, as replace would make it.
    void restore(const std::string& token) { replaced_ = locked_->restoreContent(token); }

    // Ends the change: the lock goes, and the file that reads the dictionary as the change left it
    // is handed over.
    DictionaryFile finish();

private:
    std::unique_ptr<LockedStorage> locked_;
    DictionaryFile replaced_;
};

}  // namespace pelvanox
