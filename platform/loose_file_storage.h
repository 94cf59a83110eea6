// LooseFileStorage: a dictionary that is a file of its own. The lock is the file's DictionaryLock,
// taken on the descriptor the change reads and writes through; a replacement is a StagedReplacement
// beside the file, flushed and renamed over it (symbolic links followed to their target).
#pragma once

#include "platform/storage.h"

namespace pelvanox {

class LooseFileStorage : public Storage {
public:
    explicit LooseFileStorage(std::string path) : path_(std::move(path)) {}

    const std::string& name() const override { return path_; }
    DictionaryFile openForReading() override;
    std::optional<StorageStamp> stamp() const override;
    bool writable() const override;
    void checkWritable() const override;
    std::unique_ptr<LockedStorage> lock(const LockOptions& options) override;
    void removeLeftOvers() override;

private:
    std::string path_;
};

}  // namespace pelvanox
