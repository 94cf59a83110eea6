// ArchiveEntryStorage: a dictionary that is an entry of an IMG archive, named ARCHIVE:NAME.
//
// Its bytes are the entry's content: a RenderWare stream up to its chunk's end, so no sector
// padding ever shows as trailing bytes. In-place writes go into the entry's sectors with one call.
// A replacement is staged in a copy beside the archive and committed as an ArchiveWriter replace:
// the new bytes go to the archive's end and are flushed before the entry's record points at them.
// The lock is the archive's writer lock (archive_writer.h); under it the entry is found again, so
// another program's change of the entry is seen, and changes of other entries do no harm.
//
// Undo keeps no copy: the old content stays in the sectors the entry left, and keepContent()
// names them by the entry's record. While any is kept, a reservation beside the archive keeps
// those sectors from compaction; it goes with the storage.
#pragma once

#include "archive/archive.h"
#include "archive/reservation.h"
#include "platform/storage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox::img {

struct ArchiveEntryName {
    std::string archive;  // the archive's file as given
    std::string entry;    // the entry's name
};
// ARCHIVE:NAME when `text` names no existing file, holds a ':' and the part before its last ':'
// is an IMG archive; otherwise nullopt (a loose file's path).
std::optional<ArchiveEntryName> splitArchiveEntry(const std::string& text);

class ArchiveEntryStorage : public Storage {
public:
    ArchiveEntryStorage(ArchiveEntryName name, std::string shownName);
    ~ArchiveEntryStorage() override;

    const std::string& name() const override { return shownName_; }
    DictionaryFile openForReading() override;
    // The archive's data file (identity and last change), mixed with the entry's record, and the
    // content's length.
    std::optional<StorageStamp> stamp() const override;
    bool writable() const override;
    void checkWritable() const override;
    std::unique_ptr<LockedStorage> lock(const LockOptions& options) override;
    void removeLeftOvers() override;

    const ArchiveEntryName& entryName() const { return name_; }
    // Keeps the sectors of `record` from compaction for as long as this storage lives.
    void reserve(const EntryBytes& record);

private:
    // The entry as last read: the archive's files, their stamps taken before the directory was
    // read, and the entry's stamp. While the files' stamps stay, the directory need not be read
    // again (a game's holds tens of thousands of records).
    struct Seen {
        ArchiveFiles files;
        FileStamp data;
        std::optional<FileStamp> directory;
        StorageStamp stamp;
    };
    // Opens the archive into `archive` and finds the entry (refused when it holds none); seen_
    // keeps what was read.
    void read(Archive& archive) const;

    ArchiveEntryName name_;
    std::string shownName_;
    mutable std::optional<Seen> seen_;
    std::unique_ptr<Reservation> reservation_;
    std::vector<SectorRange> reserved_;
};

// Adds `length` bytes of `source` as the new entry of ARCHIVE:NAME (refused when it exists), under
// the archive's lock.
void addArchiveEntry(const ArchiveEntryName& name, DictionaryFile& source, int64_t length);

}  // namespace pelvanox::img
