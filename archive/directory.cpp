#include "archive/directory.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <map>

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

// Keeps the records of `records` that are sound, in directory order. An entry must have a NUL in
// its name, lie within the data file and after the directory, and not overlap a sound entry
// before it; one that repeats a sound entry byte for byte is kept and marked as a repeat.
void keepSoundEntries(Directory& d, std::string_view records)
{
    const int64_t dataSectors = sectorsOf(d.dataSize);
    const int64_t directoryEnd = d.directoryEnd();
    // Sound entries with data, by their first sector: [first, end) and their index.
    std::map<int64_t, std::pair<int64_t, size_t>> taken;
    Problems problems(d.problems);
    for (size_t slot = 0; slot < d.slots; ++slot) {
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
        auto next = taken.upper_bound(first);
        const Entry* overlapped = nullptr;
        if (next != taken.begin() && std::prev(next)->second.first > first)
            overlapped = &d.entries[std::prev(next)->second.second];
        else if (next != taken.end() && next->first < end)
            overlapped = &d.entries[next->second.second];
        if (overlapped != nullptr && overlapped->stored == entry->stored) {
            d.repeats.push_back(d.entries.size());
            d.entries.push_back(std::move(*entry));
            continue;
        }
        if (overlapped != nullptr) {
            problems.add(entryText(slot) + " overlaps " + entryText(overlapped->slot));
            continue;
        }
        taken.emplace(first, std::make_pair(end, d.entries.size()));
        d.entries.push_back(std::move(*entry));
    }
}

}  // namespace

int64_t sectorsOf(int64_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }

int64_t Directory::directoryEnd() const
{
    return version == Version::One ? 0 : recordOffset(slots);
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
    d.slots = std::min(dir.size() / kEntrySize, kMaxEntries);
    if (d.slots < dir.size() / kEntrySize)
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
    d.slots = std::min<size_t>({count, room, kMaxEntries});
    if (d.slots < count) {
        d.problems.push_back("the directory counts " + std::to_string(count) + " entries, but " +
                             (d.slots == kMaxEntries ? "at most " + std::to_string(kMaxEntries) + " are read"
                                                     : "the file has room for " + std::to_string(room)));
    }
    keepSoundEntries(d, head.substr(kVersion2HeaderSize));
    return d;
}

LayoutReport describeLayout(const Directory& d)
{
    LayoutReport report;
    std::vector<bool> repeated(d.entries.size(), false);
    for (size_t i : d.repeats) repeated[i] = true;

    std::vector<std::pair<int64_t, int64_t>> used;
    if (d.directoryEnd() > 0) used.emplace_back(0, sectorsOf(d.directoryEnd()));
    int64_t lastOffset = -1;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const Entry& e = d.entries[i];
        if (repeated[i] || e.size == 0) continue;
        used.emplace_back(e.offset, e.endSector());
        if (e.offset < lastOffset) report.outOfOrder = true;
        lastOffset = e.offset;
    }
    std::sort(used.begin(), used.end());
    int64_t usedSectors = 0, reach = 0;
    for (const auto& [first, end] : used) {
        const int64_t from = std::max(first, reach);
        if (end > from) usedSectors += end - from;
        reach = std::max(reach, end);
    }
    report.holeBytes = std::max<int64_t>(0, sectorsOf(d.dataSize) - usedSectors) * kSectorSize;

    std::map<std::string, size_t> firstOf;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const auto [at, fresh] = firstOf.emplace(foldedName(d.entries[i].name), i);
        if (!fresh) report.duplicates.push_back({at->second, i});
    }
    return report;
}

}  // namespace pelvanox::img
