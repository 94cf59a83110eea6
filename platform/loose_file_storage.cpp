/*
 * Stores a dictionary as a plain file. Reading opens the path without a lock, while a change goes
 * through lock(), whose object holds the lock and a read-write handle on the same open file. The
 * holder then either writes in place through file() or fills the copy from beginReplacement() and
 * commits it.
 */
#include "platform/loose_file_storage.h"

#include "platform/errors.h"
#include "platform/staged_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelvanox {

namespace {

class StagedCopy : public StagedContent {
public:
    explicit StagedCopy(const std::string& path)
        : staged_(path, StagedReplacement::Start::Empty), file_(DictionaryFile::open(staged_.path()))
    {
    }

    DictionaryFile& file() override { return file_; }

    DictionaryFile commit() override
    {
        staged_.commit(Durability::Flushed);
        // The descriptor follows the file rather than its name, so the handle goes on with the new
        // content after the rename.
        return std::move(file_);
    }

private:
    // Must stay declared before file_, whose initialiser opens staged_.path().
    StagedReplacement staged_;
    DictionaryFile file_;
};

class LockedFile : public LockedStorage {
public:
    LockedFile(const std::string& path, const Storage::LockOptions& options)
        : path_(path), lock_(path, withWriting(options))
    {
        // A duplicate shares the open file and therefore its flock. Opening the path again could
        // reach a different file if the name had been replaced meanwhile.
        const int fd = ::fcntl(lock_.descriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) throwErrno(errno);
        file_ = DictionaryFile::fromDescriptor(UniqueFd(fd), DictionaryFile::Access::ReadWrite);
    }
    // Unlocks explicitly because a flock lasts while a duplicate of its descriptor stays open.
    // After release() this does nothing.
    ~LockedFile() override { lock_.unlock(); }

    DictionaryFile& file() override { return file_; }

    void truncate(int64_t length) override
    {
        file_.seek(length);
        file_.truncate();
    }

    std::unique_ptr<StagedContent> beginReplacement() override { return std::make_unique<StagedCopy>(path_); }

    DictionaryFile release() override
    {
        lock_.unlock();  // the lock is the open file's, which file_ shares: it goes for both
        return std::move(file_);
    }

private:
    static Storage::LockOptions withWriting(Storage::LockOptions options)
    {
        // Changes are written through the lock's own descriptor, so it has to be opened for
        // writing whatever the caller asked.
        options.forWriting = true;
        return options;
    }

    std::string path_;
    DictionaryLock lock_;
    DictionaryFile file_;
};

}  // namespace

DictionaryFile LockedStorage::restoreContent(const std::string&) { throwErrno(ENOTSUP); }

DictionaryFile LooseFileStorage::openForReading() { return DictionaryFile::openReadOnly(path_); }

std::optional<StorageStamp> LooseFileStorage::stamp() const { return fileStamp(path_); }

bool LooseFileStorage::writable() const { return writeAccess(path_).file; }

void LooseFileStorage::checkWritable() const
{
    faults::tick();
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) throwErrno(errno);
    // A folder can pass the write test below, so it is refused first.
    if (S_ISDIR(st.st_mode)) throwErrno(EACCES);
    if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) throwErrno(errno);
}

std::unique_ptr<LockedStorage> LooseFileStorage::lock(const LockOptions& options)
{
    return std::make_unique<LockedFile>(path_, options);
}

void LooseFileStorage::removeLeftOvers() { removeStaleStagedFiles(path_); }

}  // namespace pelvanox
