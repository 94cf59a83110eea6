/*
 * Changes an archive in place by writing new content after the existing data first and only then
 * switching the directory record to it, so the old content stays listed until the new is written.
 * Version 1 switches by replacing the whole .dir, version 2 by writing records and the count
 * inside the data file. directory_ mirrors the records on disk and is brought up to date after
 * each change, since slots and record bytes are taken from it. switchedSize_ and appendedSize_
 * mark the stretch no record names yet, which a failed change cuts off again. Repeated names are
 * removed before a change, which shifts slots, so entries are looked up again afterwards.
 */
#include "archive/archive_writer.h"

#include "platform/little_endian.h"
#include "platform/staged_file.h"

#include <algorithm>

namespace pelvanox::img {

namespace {

// Runs in the constructor's initializer list: dataLock_ takes its path from files_, so files_ has
// to be declared ahead of it.
ArchiveFiles locatedAndCleared(const std::string& path)
{
    ArchiveFiles files = locateArchive(path);
    // Copies a killed change left go with the next change.
    removeStaleStagedFiles(files.data);
    if (!files.directory.empty()) removeStaleStagedFiles(files.directory);
    return files;
}

// Ranges are half-open, so neighbours do not meet: 10 to 20 and 20 to 30 share no sector.
bool intersects(const std::vector<SectorRange>& ranges, int64_t first, int64_t end)
{
    return std::any_of(ranges.begin(), ranges.end(), [&](const SectorRange& r) { return r.first < end && first < r.end; });
}

}  // namespace

ArchiveWriter::ArchiveWriter(const std::string& path, const DictionaryLock::Options& lockOptions)
    : files_(locatedAndCleared(path)), dataLock_(files_.data, lockOptions)
{
    // The .img is locked first, so two writers of a version 1 archive meet at its lock.
    if (files_.version == Version::One) directoryLock_.emplace(files_.directory, lockOptions);
    // Opened and read only with the locks held, so the slots and offsets found are not those from
    // before another writer's change.
    data_ = DictionaryFile::open(files_.data);
    reread();
    if (!directory_.sound())
        throw ArchiveError("the archive's directory is damaged (" + directory_.problems.front() +
                           "); nothing is written to it");
    reserved_ = liveReservations(files_.data);
    switchedSize_ = appendedSize_ = data_.size();
}

// Replaces directory_ whole, so references to its entries taken before are dead afterwards.
// Callers that need an entry across this copy it or look it up again.
void ArchiveWriter::reread() { directory_ = readDirectory(files_, data_); }

const Entry& ArchiveWriter::entry(std::string_view name) const
{
    const Entry* found = directory_.find(name);
    if (found == nullptr) throw ArchiveError(missingEntryText(name));
    return *found;
}

EntryBytes ArchiveWriter::record(std::string_view name, uint32_t offset, uint32_t size) const
{
    return packEntry(files_.version, name, offset, size);
}

// The stored bytes are handed back as read, so records a change does not touch are rewritten
// unaltered. An entry's index here is used as its slot.
std::vector<EntryBytes> ArchiveWriter::records() const
{
    std::vector<EntryBytes> out;
    out.reserve(directory_.entries.size());
    for (const Entry& e : directory_.entries) out.push_back(e.stored);
    return out;
}

// --- data -----------------------------------------------------------------------------------------

uint32_t ArchiveWriter::append(DictionaryFile& source, int64_t offset, int64_t length, std::string_view what)
{
    const uint32_t sectors = sectorsFor(files_.version, length, what);
    // Version 2 keeps room for one more record before the data it appends.
    const int64_t start = std::max(sectorsOf(data_.size()), sectorsOf(directory_.directoryEnd() +
                                                                     (files_.version == Version::Two ? kEntrySize : 0)));
    // The sum is 64-bit and cannot wrap before the comparison; passing it also makes the narrowing
    // of start at the return lossless.
    if (start + sectors > UINT32_MAX) throw ArchiveError("the archive would grow past the 8 TiB its offsets can reach");
    // Counted from here on, so that a failure halfway cuts what was written too.
    appendedSize_ = std::max(appendedSize_, (start + sectors) * kSectorSize);
    data_.seek(start * kSectorSize);
    // The source may be data_ itself, when makeRoomForRecords moves an entry, so the copy then
    // reads and writes one file.
    data_.copyFrom(source, offset, length);
    // Fills the last sector with zeros: with sectors of 2048 bytes, 5000 bytes leave 904 in the
    // last one and 1144 zeros follow. A length of whole sectors adds none.
    if (const int64_t rest = length % kSectorSize; rest != 0) {
        const std::string zeros(static_cast<size_t>(kSectorSize - rest), '\0');
        data_.write(zeros.data(), zeros.size());
    }
    return static_cast<uint32_t>(start);
}

// From here a record names the appended bytes, so a later failure must not cut them.
void ArchiveWriter::markSwitched() { switchedSize_ = appendedSize_; }

void ArchiveWriter::dropAppended() noexcept
{
    if (appendedSize_ <= switchedSize_) return;
    try {
        // The seek sets where the file is cut. Errors stay inside, so guarded can rethrow the one
        // that stopped the change.
        data_.seek(switchedSize_);
        data_.truncate();
    } catch (...) {
        // The bytes past the directory's reach are a hole until compaction.
    }
}

void ArchiveWriter::guarded(const std::function<void()>& change)
{
    try {
        change();
    } catch (...) {
        dropAppended();
        throw;
    }
}

// --- directory records ----------------------------------------------------------------------------

void ArchiveWriter::writeVersion1Directory(const std::vector<EntryBytes>& recordsOut)
{
    std::string bytes;
    bytes.reserve(recordsOut.size() * kEntrySize);
    for (const EntryBytes& r : recordsOut) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    // Readers find either the old .dir or the new one. The mark comes after, so a failed
    // replacement still lets guarded cut the appended data.
    replaceFileAtomically(files_.directory, bytes);
    markSwitched();
}

void ArchiveWriter::writeRecord(size_t slot, const EntryBytes& recordBytes)
{
    if (files_.version == Version::One) {
        std::vector<EntryBytes> all = records();
        all.at(slot) = recordBytes;
        writeVersion1Directory(all);
        return;
    }
    data_.seek(recordOffset(slot));
    data_.write(recordBytes.data(), recordBytes.size());
    // Marked before the sync, which may throw: the record is already written, and cutting the data
    // then would leave it pointing past the end.
    markSwitched();
    data_.sync();
}

void ArchiveWriter::writeCount(uint32_t count)
{
    uint8_t bytes[4];
    le::put32(bytes, count);
    // The count is the four bytes after the VER2 mark. Syncing is left to the callers.
    data_.seek(4);
    data_.write(bytes, sizeof bytes);
}

// Only the record goes; the entry's data stays where it is. In version 2, removing slot 1 of 4
// writes records 2 and 3 over slots 1 and 2, lowers the count to 3, then zeroes slot 3. Zeroing
// before the count would put an empty record within the listed ones.
void ArchiveWriter::removeSlot(size_t slot)
{
    if (files_.version == Version::One) {
        std::vector<EntryBytes> all = records();
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(slot));
        writeVersion1Directory(all);
        reread();
        return;
    }
    const size_t slotCount = directory_.slotCount;
    // The later records move up in one write: until the count is lowered the last of them is
    // listed twice, with the same bytes.
    if (slot + 1 < slotCount) {
        std::string block;
        for (size_t s = slot + 1; s < slotCount; ++s)
            block.append(reinterpret_cast<const char*>(directory_.entries[s].stored.data()), kEntrySize);
        data_.seek(recordOffset(slot));
        data_.write(block.data(), block.size());
        data_.sync();
    }
    writeCount(static_cast<uint32_t>(slotCount - 1));
    const EntryBytes zeros{};
    data_.seek(recordOffset(slotCount - 1));
    data_.write(zeros.data(), zeros.size());
    data_.sync();
    reread();
}

void ArchiveWriter::repairRepeats()
{
    while (!directory_.repeats.empty()) removeSlot(directory_.entries[directory_.repeats.back()].slot);
}

void ArchiveWriter::makeRoomForRecords(size_t slotCount)
{
    // The offset of the slot after the last one wanted, which is where the grown table ends: for
    // 64 records, the offset of slot 64.
    const int64_t end = recordOffset(slotCount);
    if (intersects(reserved_.ranges, 0, sectorsOf(end))) throw ArchiveError(kReservedArchiveText);
    std::vector<Entry> inTheWay;
    for (const Entry& e : directory_.entries)
        if (e.size != 0 && e.offsetBytes() < end) inTheWay.push_back(e);
    if (inTheWay.empty()) return;
    std::vector<uint32_t> moved;
    for (const Entry& e : inTheWay) moved.push_back(append(data_, e.offsetBytes(), e.sizeBytes(), e.name));
    // All copies reach the disk before any record points at them.
    data_.sync();
    // No reread is needed between these writes because only version 2 comes here, where
    // writeRecord touches one slot. Version 1 would rebuild the .dir from directory_ each time and
    // undo the record before.
    for (size_t i = 0; i < inTheWay.size(); ++i)
        writeRecord(inTheWay[i].slot, record(inTheWay[i].name, moved[i], inTheWay[i].size));
    reread();
}

// --- changes --------------------------------------------------------------------------------------

void ArchiveWriter::replace(std::string_view name, DictionaryFile& source, int64_t offset, int64_t length)
{
    // This and the lookup below are called for what they throw: a bad length or unknown name is
    // refused before repairRepeats writes anything.
    sectorsFor(files_.version, length, name);
    entry(name);
    guarded([&] {
        repairRepeats();
        const Entry target = entry(name);
        const uint32_t start = append(source, offset, length, name);
        // The content is on disk before a record names it.
        data_.sync();
        // Keeps the name as the directory spells it, not as the caller does.
        const EntryBytes switched = record(target.name, start, sectorsFor(files_.version, length, name));
        writeRecord(target.slot, switched);
        // The one record changed and the file grew: the directory read under the lock is brought
        // up to date without reading it again (a game's directory holds tens of thousands).
        Entry& held = directory_.entries[static_cast<size_t>(&entry(name) - directory_.entries.data())];
        held = *unpackEntry(files_.version, switched.data(), held.slot);
        directory_.dataSize = data_.size();
    });
}

void ArchiveWriter::add(std::string_view name, DictionaryFile& source, int64_t offset, int64_t length)
{
    checkEntryName(name);
    if (directory_.find(name) != nullptr) throw ArchiveError("the archive already holds " + std::string(name));
    const uint32_t sectors = sectorsFor(files_.version, length, name);
    guarded([&] {
        repairRepeats();
        // Comes before the append, as entries in the way are themselves moved to the end of the
        // file. Version 1 has its records in the .dir and needs no room here.
        if (files_.version == Version::Two) makeRoomForRecords(directory_.slotCount + 1);
        const uint32_t start = append(source, offset, length, name);
        data_.sync();
        const EntryBytes added = record(name, start, sectors);
        if (files_.version == Version::One) {
            std::vector<EntryBytes> all = records();
            all.push_back(added);
            writeVersion1Directory(all);
            // Leaves the lambda only; the reread after guarded still runs.
            return;
        }
        // The record first, beyond the count where no reader looks; the count last.
        const size_t slot = directory_.slotCount;
        data_.seek(recordOffset(slot));
        data_.write(added.data(), added.size());
        data_.sync();
        writeCount(static_cast<uint32_t>(slot + 1));
        // Once the count takes the record in, its data must survive a failing sync.
        markSwitched();
        data_.sync();
    });
    reread();
}

void ArchiveWriter::remove(std::string_view name)
{
    // Refuses an unknown name before anything is written; the slot is looked up again below
    // because repairs may shift it.
    entry(name);
    repairRepeats();
    removeSlot(entry(name).slot);
}

void ArchiveWriter::rename(std::string_view name, std::string_view newName)
{
    checkEntryName(newName);
    const Entry& target = entry(name);
    const Entry* holder = directory_.find(newName);
    // Finding the entry itself under the new name is no clash, so a rename that leads back to the
    // same slot goes through.
    if (holder != nullptr && holder->slot != target.slot)
        throw ArchiveError("the archive already holds " + std::string(newName));
    repairRepeats();
    // A copy with a fresh slot: `target` refers into the directory that repairRepeats may have
    // replaced.
    const Entry renamed = entry(name);
    writeRecord(renamed.slot, record(newName, renamed.offset, renamed.size));
    reread();
}

void ArchiveWriter::switchRecord(std::string_view name, const EntryBytes& expected, const EntryBytes& recordBytes,
                                 const std::string& staleText)
{
    const Entry* now = directory_.find(name);
    // The whole stored record is compared, so an entry that was moved, resized or renamed since
    // the caller read it is refused with the caller's own text, before any write.
    if (now == nullptr || now->stored != expected) throw ArchiveError(staleText);
    repairRepeats();
    writeRecord(entry(name).slot, recordBytes);
    reread();
}

}  // namespace pelvanox::img
