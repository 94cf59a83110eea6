#include "archive/directory.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <map>
#include <optional>

namespace pelvanox::img {

namespace {

const char kVersion2Magic[4] = {'V', 'E', 'R', '2'};

// Past this many, the entries passed over are counted, not each named: a directory of junk gives
// a short message.
constexpr size_t kMaxProblemTexts = 16;

std::string entryText(size_t slot) { return "entry " + std::to_string(slot + 1); }

class Problems {
public:
    explicit Problems(std::vector<std::string>& texts) : texts_(texts) {}
    void add(std::string text)
    {
        if (texts_.size() < kMaxProblemTexts) texts_.push_back(std::move(text));
        else ++untold_;
    }
    ~Problems()
    {
        if (untold_ != 0) texts_.push_back(std::to_string(untold_) + " more entries were passed over as well");
    }

private:
    std::vector<std::string>& texts_;
    size_t untold_ = 0;
};

// The sectors taken by the sound entries kept so far, [first, end) and the entry's index, to find
// the one a new entry overlaps. Entries mostly come in the order of their data: while they do, the
// ranges stay a vector in that order and each is checked against the last; the first entry out of
// order moves them into a map.
class TakenSectors {
public:
    // The index of a kept entry that [first, end) overlaps, if any.
    std::optional<size_t> overlapped(int64_t first, int64_t end) const
    {
        if (byFirst_.empty()) {
            if (inOrder_.empty() || first >= inOrder_.back().end) return std::nullopt;
            return overlappedInOrder(first, end);
        }
        auto next = byFirst_.upper_bound(first);
        if (next != byFirst_.begin() && std::prev(next)->second.first > first) return std::prev(next)->second.second;
        if (next != byFirst_.end() && next->first < end) return next->second.second;
        return std::nullopt;
    }

    void add(int64_t first, int64_t end, size_t index)
    {
        if (byFirst_.empty() && (inOrder_.empty() || first >= inOrder_.back().end)) {
            inOrder_.push_back({first, end, index});
            return;
        }
        for (const Range& r : inOrder_) byFirst_.emplace_hint(byFirst_.end(), r.first, std::make_pair(r.end, r.index));
        inOrder_.clear();
        byFirst_.emplace(first, std::make_pair(end, index));
    }

private:
    struct Range {
        int64_t first, end;
        size_t index;
    };
    std::optional<size_t> overlappedInOrder(int64_t first, int64_t end) const
    {
        auto next = std::upper_bound(inOrder_.begin(), inOrder_.end(), first,
                                     [](int64_t f, const Range& r) { return f < r.first; });
        if (next != inOrder_.begin() && std::prev(next)->end > first) return std::prev(next)->index;
        if (next != inOrder_.end() && next->first < end) return next->index;
        return std::nullopt;
    }

    std::vector<Range> inOrder_;                             // disjoint, ascending
    std::map<int64_t, std::pair<int64_t, size_t>> byFirst_;  // once an entry came out of order
};

// Keeps the records of `records` that are sound, in directory order. An entry must have a NUL in
// its name, lie within the data file and after the directory, and not overlap a sound entry
// before it; one that repeats a sound entry byte for byte is kept and marked as a repeat.
void keepSoundEntries(Directory& d, std::string_view records)
{
    const int64_t dataSectors = sectorsOf(d.dataSize);
    const int64_t directoryEnd = d.directoryEnd();
    TakenSectors taken;
    Problems problems(d.problems);
    d.entries.reserve(d.slotCount);
    for (size_t slot = 0; slot < d.slotCount; ++slot) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(records.data()) + slot * kEntrySize;
        std::optional<Entry> entry = unpackEntry(d.version, bytes, slot);
        if (!entry) {
            problems.add(entryText(slot) + " has no NUL within the 24 bytes of its name");
            continue;
        }
        if (entry->name.empty()) {
            problems.add(entryText(slot) + " has no name");
            continue;
        }
        if (entry->size == 0) {
            d.entries.push_back(std::move(*entry));
            continue;
        }
        if (entry->endSector() > dataSectors) {
            problems.add(entryText(slot) + " lies past the end of the archive");
            continue;
        }
        if (entry->offsetBytes() < directoryEnd) {
            problems.add(entryText(slot) + " overlaps the directory");
            continue;
        }
        const int64_t first = entry->offset, end = entry->endSector();
        const std::optional<size_t> hit = taken.overlapped(first, end);
        const Entry* overlapped = hit ? &d.entries[*hit] : nullptr;
        if (overlapped != nullptr && overlapped->stored == entry->stored) {
            d.repeats.push_back(d.entries.size());
            d.entries.push_back(std::move(*entry));
            continue;
        }
        if (overlapped != nullptr) {
            problems.add(entryText(slot) + " overlaps " + entryText(overlapped->slot));
            continue;
        }
        taken.add(first, end, d.entries.size());
        d.entries.push_back(std::move(*entry));
    }
}

// A hash of the name as the games compare names (32-bit FNV-1a over the folded bytes).
uint32_t foldedHash(std::string_view name)
{
    uint32_t h = 0x811c9dc5u;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        h = (h ^ (b >= 'A' && b <= 'Z' ? b + 32u : b)) * 0x01000193u;
    }
    return h;
}

// The later entries of every name an earlier entry holds, in directory order: the entries sorted
// by the hash of their name, and each run of one hash searched for its names' first entries.
std::vector<LayoutReport::Duplicate> duplicateNames(const std::vector<Entry>& entries)
{
    // Directories hold at most kMaxEntries entries: an index fits 32 bits.
    std::vector<std::pair<uint32_t, uint32_t>> byHash;
    byHash.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        byHash.emplace_back(foldedHash(entries[i].name), static_cast<uint32_t>(i));
    std::sort(byHash.begin(), byHash.end());
    std::vector<LayoutReport::Duplicate> found;
    for (size_t run = 0; run < byHash.size();) {
        size_t runEnd = run + 1;
        while (runEnd < byHash.size() && byHash[runEnd].first == byHash[run].first) ++runEnd;
        for (size_t k = run + 1; k < runEnd; ++k) {
            const size_t later = byHash[k].second;
            for (size_t j = run; j < k; ++j) {
                if (sameName(entries[byHash[j].second].name, entries[later].name)) {
                    found.push_back({byHash[j].second, later});
                    break;
                }
            }
        }
        run = runEnd;
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.later < b.later; });
    return found;
}

}  // namespace

int64_t sectorsOf(int64_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }

int64_t Directory::directoryEnd() const
{
    return version == Version::One ? 0 : recordOffset(slotCount);
}

const Entry* Directory::find(std::string_view name) const
{
    for (const Entry& e : entries)
        if (sameName(e.name, name)) return &e;
    return nullptr;
}

Directory readVersion1(std::string_view dir, int64_t dataSize)
{
    Directory d;
    d.version = Version::One;
    d.dataSize = dataSize;
    if (dir.size() % kEntrySize != 0)
        d.problems.push_back("the directory's length, " + std::to_string(dir.size()) +
                             " bytes, is not a multiple of 32");
    d.slotCount = std::min(dir.size() / kEntrySize, kMaxEntries);
    if (d.slotCount < dir.size() / kEntrySize)
        d.problems.push_back("the directory holds more than " + std::to_string(kMaxEntries) + " entries");
    keepSoundEntries(d, dir);
    return d;
}

bool isVersion2(std::string_view start)
{
    return start.size() >= kVersion2HeaderSize && std::equal(kVersion2Magic, kVersion2Magic + 4, start.begin());
}

int64_t version2DirectoryLength(std::string_view header, int64_t fileSize)
{
    if (!isVersion2(header)) return std::min<int64_t>(fileSize, static_cast<int64_t>(kVersion2HeaderSize));
    const uint32_t count = le::get32(reinterpret_cast<const uint8_t*>(header.data()) + 4);
    const int64_t wanted = static_cast<int64_t>(kVersion2HeaderSize) +
                           static_cast<int64_t>(std::min<size_t>(count, kMaxEntries)) * static_cast<int64_t>(kEntrySize);
    return std::min(wanted, fileSize);
}

Directory readVersion2(std::string_view head, int64_t fileSize)
{
    if (!isVersion2(head)) throw ArchiveError("the file does not start as a version 2 archive (VER2)");
    Directory d;
    d.version = Version::Two;
    d.dataSize = fileSize;
    const uint32_t count = le::get32(reinterpret_cast<const uint8_t*>(head.data()) + 4);
    const int64_t available = std::min<int64_t>(static_cast<int64_t>(head.size()), fileSize);
    const auto room = static_cast<size_t>((available - static_cast<int64_t>(kVersion2HeaderSize)) /
                                          static_cast<int64_t>(kEntrySize));
    d.slotCount = std::min<size_t>({count, room, kMaxEntries});
    if (d.slotCount < count) {
        d.problems.push_back("the directory counts " + std::to_string(count) + " entries, but " +
                             (d.slotCount == kMaxEntries ? "at most " + std::to_string(kMaxEntries) + " are read"
                                                     : "the file has room for " + std::to_string(room)));
    }
    keepSoundEntries(d, head.substr(kVersion2HeaderSize));
    return d;
}

// Sectors covered by the ranges, each [first, end), given in ascending order of `first`.
class SectorUnion {
public:
    void add(int64_t first, int64_t end)
    {
        const int64_t from = std::max(first, reach_);
        if (end > from) covered_ += end - from;
        reach_ = std::max(reach_, end);
    }
    int64_t covered() const { return covered_; }

private:
    int64_t covered_ = 0, reach_ = 0;
};

LayoutReport describeLayout(const Directory& d)
{
    LayoutReport report;
    std::vector<bool> repeated(d.entries.size(), false);
    for (size_t i : d.repeats) repeated[i] = true;
    const auto holds = [&](size_t i) { return !repeated[i] && d.entries[i].size != 0; };

    // Entries in the order of their data are counted as they come; any other order is sorted first.
    SectorUnion used;
    if (d.directoryEnd() > 0) used.add(0, sectorsOf(d.directoryEnd()));
    int64_t lastOffset = -1;
    for (size_t i = 0; i < d.entries.size() && !report.outOfOrder; ++i) {
        if (!holds(i)) continue;
        const Entry& e = d.entries[i];
        report.outOfOrder = e.offset < lastOffset;
        if (!report.outOfOrder) used.add(e.offset, e.endSector());
        lastOffset = e.offset;
    }
    if (report.outOfOrder) {
        std::vector<std::pair<int64_t, int64_t>> ranges;
        if (d.directoryEnd() > 0) ranges.emplace_back(0, sectorsOf(d.directoryEnd()));
        for (size_t i = 0; i < d.entries.size(); ++i)
            if (holds(i)) ranges.emplace_back(d.entries[i].offset, d.entries[i].endSector());
        std::sort(ranges.begin(), ranges.end());
        used = {};
        for (const auto& [first, rangeEnd] : ranges) used.add(first, rangeEnd);
    }
    report.holeBytes = std::max<int64_t>(0, sectorsOf(d.dataSize) - used.covered()) * kSectorSize;

    report.duplicates = duplicateNames(d.entries);
    return report;
}

}  // namespace pelvanox::img
