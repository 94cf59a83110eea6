// ArchiveWriter: one change of an IMG archive, from the lock to the switch of its directory.
//
// Every change keeps the archive readable at each moment. New data goes to the end of the data
// file, padded to whole sectors and flushed, before any directory record points at it; the records
// are switched last, a version 2 record by one in-place write of its 32 bytes followed by a flush,
// a version 1 .dir through a staged copy renamed over it. Deleting a version 2 entry moves the
// records after it up one slot, flushes, then lowers the count and zeroes the freed slot; adding
// writes the record first and the count last. A version 2 directory that would grow into an
// entry's sectors first moves that entry to the end by the same rule. Sectors freed by a change
// stay as holes until compaction (compaction.h).
//
// The writer locks the data file, and for version 1 the .dir after it, for as long as it lives
// (the dictionaries' lock: up to 5 s wait, then "the dictionary is being changed by another
// program"), and reads the directory under the lock. A directory with problems is refused whole:
// damaged archives are read, never written.
#pragma once

#include "archive/archive.h"
#include "archive/reservation.h"
#include "platform/dictionary_lock.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox::img {

class ArchiveWriter {
public:
    explicit ArchiveWriter(const std::string& path, const DictionaryLock::Options& lockOptions = {});
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    const ArchiveFiles& files() const { return files_; }
    // The directory as it is now (read under the lock, and again after each change).
    const Directory& directory() const { return directory_; }
    // The first entry of `name`, or "the archive holds no entry NAME".
    const Entry& entry(std::string_view name) const;
    DictionaryFile& data() { return data_; }
    // What windows with undo steps keep in this archive (their reservations).
    const LiveReservations& reserved() const { return reserved_; }

    // The entry's content becomes `length` bytes of `source` from `offset`.
    void replace(std::string_view name, DictionaryFile& source, int64_t offset, int64_t length);
    // A new entry of `length` bytes of `source` from `offset`; refused when the name is taken.
    void add(std::string_view name, DictionaryFile& source, int64_t offset, int64_t length);
    void remove(std::string_view name);
    void rename(std::string_view name, std::string_view newName);
    // Writes `record` in place of the record of the entry `name`, whose 32 bytes must be `expected`
    // (else ArchiveError `staleText`): how undo points an entry back at its old sectors.
    void switchRecord(std::string_view name, const EntryBytes& expected, const EntryBytes& record,
                      const std::string& staleText);
    // The archive written again in directory order without holes; returns the bytes it saved.
    // Refused while a window with undo steps keeps a reservation (compaction.cpp).
    int64_t compact();

    // The record of an entry `name` whose data lies at `offset`, `size` sectors.
    EntryBytes record(std::string_view name, uint32_t offset, uint32_t size) const;

private:
    // Places `length` bytes of `source` from `offset` at the data file's end, padded to whole
    // sectors, and returns the first sector; made durable by the next flush of the data file.
    uint32_t append(DictionaryFile& source, int64_t offset, int64_t length, std::string_view what);
    // The directory now points at what was appended: a failure from here on keeps it.
    void markSwitched();
    // Cuts what was appended since the last switch; a change that fails before its switch calls it.
    void dropAppended() noexcept;
    // Runs `change`; when it throws, drops what it appended but did not switch to.
    void guarded(const std::function<void()>& change);
    void reread();
    // Removes later copies of entries repeated byte for byte (left by an interrupted delete).
    void repairRepeats();
    // Version 2: one write of the record at `slot`, then a flush. Version 1: the .dir of `records`.
    void writeRecord(size_t slot, const EntryBytes& record);
    void writeVersion1Directory(const std::vector<EntryBytes>& records);
    std::vector<EntryBytes> records() const;
    void writeCount(uint32_t count);
    void removeSlot(size_t slot);
    // Moves the entries in the way of a version 2 directory of `slotCount` records to the end.
    void makeRoomForRecords(size_t slotCount);

    ArchiveFiles files_;
    DictionaryLock dataLock_;
    std::optional<DictionaryLock> directoryLock_;
    DictionaryFile data_;
    Directory directory_;
    LiveReservations reserved_;
    int64_t switchedSize_ = 0;   // the data file's length at the last switch
    int64_t appendedSize_ = 0;   // its length once what was appended since is written
};

}  // namespace pelvanox::img
