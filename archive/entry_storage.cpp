#include "archive/entry_storage.h"

#include "archive/archive_writer.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/staged_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelvanox::img {

const char* const kEntryChangedText =
    "the entry was changed by another program since, so this change can't be undone or redone";

namespace {

std::string recordText(const EntryBytes& record) { return std::string(record.begin(), record.end()); }

std::optional<EntryBytes> recordOf(const std::string& text)
{
    if (text.size() != kEntrySize) return std::nullopt;
    EntryBytes record{};
    std::copy(text.begin(), text.end(), record.begin());
    return record;
}

// The entry's content as a file of its own, over `data`.
DictionaryFile contentOf(DictionaryFile& data, const Entry& entry)
{
    return DictionaryFile::range(data, entry.offsetBytes(), entryContentLength(data, entry));
}

void checkMayWrite(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) throwErrno(errno);
    if (S_ISDIR(st.st_mode)) throwErrno(EACCES);
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) throwErrno(errno);
}

// The replacement's new bytes, staged in a copy beside the archive's data file (so that the next
// change removes a copy a killed process left) and switched in as the entry's content on commit.
class StagedEntry : public StagedContent {
public:
    StagedEntry(ArchiveWriter& writer, std::string entry)
        : writer_(writer), entry_(std::move(entry)), staged_(writer.files().data, StagedReplacement::Start::Empty),
          file_(DictionaryFile::open(staged_.path()))
    {
    }

    DictionaryFile& file() override { return file_; }

    DictionaryFile commit() override
    {
        writer_.replace(entry_, file_, 0, file_.size());
        file_.close();
        return contentOf(writer_.data(), writer_.entry(entry_));
    }

private:
    ArchiveWriter& writer_;
    std::string entry_;
    StagedReplacement staged_;  // never renamed: it goes when this object goes
    DictionaryFile file_;
};

class LockedEntry : public LockedStorage {
public:
    LockedEntry(ArchiveEntryStorage& storage, const Storage::LockOptions& options)
        : storage_(storage), writer_(std::make_unique<ArchiveWriter>(storage.entryName().archive, options))
    {
        found();
    }

    DictionaryFile& file() override { return file_; }

    void truncate(int64_t length) override
    {
        writer_->replace(name(), file_, 0, std::min(length, file_.size()));
        found();
    }

    std::unique_ptr<StagedContent> beginReplacement() override { return std::make_unique<StagedEntry>(*writer_, name()); }

    DictionaryFile release() override
    {
        DictionaryFile kept = std::move(file_);
        writer_.reset();
        return kept;
    }

    std::optional<std::string> keepContent() override
    {
        storage_.reserve(record_);
        return recordText(record_);
    }

    DictionaryFile restoreContent(const std::string& token) override
    {
        const std::optional<EntryBytes> kept = recordOf(token);
        if (!kept) throw ArchiveError(kEntryChangedText);
        const std::optional<Entry> old = unpackEntry(writer_->files().version, kept->data(), 0);
        if (!old) throw ArchiveError(kEntryChangedText);
        // The content it leaves stays reserved too: redo points back at it.
        storage_.reserve(record_);
        const Entry now = writer_->entry(name());
        writer_->switchRecord(name(), record_, writer_->record(now.name, old->offset, old->size), kEntryChangedText);
        found();
        return DictionaryFile::range(file_, 0, file_.size());
    }

private:
    const std::string& name() const { return storage_.entryName().entry; }

    // The entry as the directory under the lock has it now.
    void found()
    {
        const Entry& entry = writer_->entry(name());
        record_ = entry.stored;
        file_ = contentOf(writer_->data(), entry);
    }

    ArchiveEntryStorage& storage_;
    std::unique_ptr<ArchiveWriter> writer_;
    EntryBytes record_{};
    DictionaryFile file_;
};

}  // namespace

std::optional<ArchiveEntryName> splitArchiveEntry(const std::string& text)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    if (pathKind(text) != PathKind::Missing) return std::nullopt;
    std::string archive = text.substr(0, colon);
    if (!isArchive(archive)) return std::nullopt;
    return ArchiveEntryName{std::move(archive), text.substr(colon + 1)};
}

ArchiveEntryStorage::ArchiveEntryStorage(ArchiveEntryName name, std::string shownName)
    : name_(std::move(name)), shownName_(std::move(shownName))
{
}

ArchiveEntryStorage::~ArchiveEntryStorage() = default;

namespace {

std::optional<FileStamp> directoryStamp(const ArchiveFiles& files)
{
    return files.directory.empty() ? std::nullopt : fileStamp(files.directory);
}

}  // namespace

void ArchiveEntryStorage::read(Archive& archive) const
{
    seen_.reset();
    const ArchiveFiles files = locateArchive(name_.archive);
    // Taken first: a change while the directory is read makes the next stamp read it again.
    const std::optional<FileStamp> data = fileStamp(files.data);
    const std::optional<FileStamp> directory = directoryStamp(files);
    archive = Archive::open(name_.archive);
    const Entry& entry = archive.entry(name_.entry);
    if (!data) return;
    // The record tells which sectors hold the content, the data file's last change whether
    // anything was written into them; a version 1 .dir switched by a rename shows in the record.
    StorageStamp stamp = *data;
    for (uint8_t b : entry.stored) stamp.inode = (stamp.inode ^ b) * 0x100000001b3u;
    stamp.size = archive.contentLength(entry);
    seen_ = Seen{files, *data, directory, stamp};
}

DictionaryFile ArchiveEntryStorage::openForReading()
{
    Archive archive;
    read(archive);
    return contentOf(archive.data(), archive.entry(name_.entry));
}

std::optional<StorageStamp> ArchiveEntryStorage::stamp() const
{
    try {
        if (seen_ && fileStamp(seen_->files.data) == seen_->data && directoryStamp(seen_->files) == seen_->directory)
            return seen_->stamp;
        Archive archive;
        read(archive);
        if (!seen_) return std::nullopt;
        return seen_->stamp;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool ArchiveEntryStorage::writable() const
{
    try {
        checkWritable();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ArchiveEntryStorage::checkWritable() const
{
    faults::tick();
    const ArchiveFiles files = locateArchive(name_.archive);
    checkMayWrite(files.data);
    if (!files.directory.empty()) {
        checkMayWrite(files.directory);
        // A version 1 .dir is switched by a staged copy renamed over it.
        const WriteAccess access = writeAccess(files.directory);
        if (!access.folder) throw InOutError::fromErrno(EACCES);
    }
}

std::unique_ptr<LockedStorage> ArchiveEntryStorage::lock(const LockOptions& options)
{
    return std::make_unique<LockedEntry>(*this, options);
}

void ArchiveEntryStorage::removeLeftOvers()
{
    // The writer removes the staged copies nobody holds when it is made, under no lock of its own;
    // here only the archive's files need to be found.
}

void ArchiveEntryStorage::reserve(const EntryBytes& record)
{
    const std::optional<Entry> entry = unpackEntry(locateArchive(name_.archive).version, record.data(), 0);
    if (!entry || entry->size == 0) return;
    const SectorRange range{entry->offset, entry->endSector()};
    if (std::find(reserved_.begin(), reserved_.end(), range) != reserved_.end()) return;
    if (!reservation_) reservation_ = std::make_unique<Reservation>(locateArchive(name_.archive).data);
    reserved_.push_back(range);
    reservation_->keep(reserved_);
}

void addArchiveEntry(const ArchiveEntryName& name, DictionaryFile& source, int64_t length)
{
    checkEntryName(name.entry);
    ArchiveWriter writer(name.archive);
    writer.add(name.entry, source, 0, length);
}

}  // namespace pelvanox::img
