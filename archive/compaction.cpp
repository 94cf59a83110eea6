// Compaction: the archive written again in directory order without holes.
#include "archive/archive_writer.h"

#include "platform/little_endian.h"
#include "platform/staged_file.h"

#include <numeric>

namespace pelvanox::img {

namespace {

// The entries compaction keeps: every one but the repeats of an interrupted delete.
std::vector<Entry> keptEntries(const Directory& d)
{
    std::vector<bool> repeated(d.entries.size(), false);
    for (size_t i : d.repeats) repeated[i] = true;
    std::vector<Entry> kept;
    for (size_t i = 0; i < d.entries.size(); ++i)
        if (!repeated[i]) kept.push_back(d.entries[i]);
    return kept;
}

// Each entry's first sector when they follow one another from `first` in directory order.
std::vector<uint32_t> packedOffsets(const std::vector<Entry>& entries, int64_t first)
{
    std::vector<uint32_t> offsets;
    int64_t at = first;
    for (const Entry& e : entries) {
        offsets.push_back(static_cast<uint32_t>(at));
        at += e.size;
    }
    return offsets;
}

int64_t packedEnd(const std::vector<Entry>& entries, int64_t first)
{
    return std::accumulate(entries.begin(), entries.end(), first, [](int64_t a, const Entry& e) { return a + e.size; });
}

}  // namespace

int64_t ArchiveWriter::compact()
{
    if (reserved_.count != 0) throw ArchiveError(kReservedArchiveText);
    const std::vector<Entry> kept = keptEntries(directory_);
    const int64_t oldSize = data_.size();
    const auto held = [&](const Entry& e) { return std::min(e.sizeBytes(), oldSize - e.offsetBytes()); };

    if (files_.version == Version::Two) {
        const int64_t first = sectorsOf(recordOffset(kept.size()));
        const std::vector<uint32_t> offsets = packedOffsets(kept, first);
        const int64_t end = packedEnd(kept, first);
        bool packed = kept.size() == directory_.slotCount && oldSize == end * kSectorSize;
        for (size_t i = 0; packed && i < kept.size(); ++i) packed = kept[i].size == 0 || kept[i].offset == offsets[i];
        if (packed) return 0;

        std::string head(static_cast<size_t>(first * kSectorSize), '\0');
        auto* bytes = reinterpret_cast<uint8_t*>(head.data());
        std::copy_n("VER2", 4, head.begin());
        le::put32(bytes + 4, static_cast<uint32_t>(kept.size()));
        for (size_t i = 0; i < kept.size(); ++i) {
            const EntryBytes r = record(kept[i].name, offsets[i], kept[i].size);
            std::copy(r.begin(), r.end(), bytes + recordOffset(i));
        }
        StagedReplacement staged(files_.data, StagedReplacement::Start::Empty);
        DictionaryFile out = DictionaryFile::open(staged.path());
        out.write(head.data(), head.size());
        for (const Entry& e : kept) {
            out.copyFrom(data_, e.offsetBytes(), held(e));
            out.seek(out.position() + e.sizeBytes() - held(e));
        }
        out.truncate();
        out.close();
        staged.commit();
        return oldSize - end * kSectorSize;
    }

    // Version 1 has two files that no one rename switches together, so its data moves inside the
    // .img: the entries out of place are copied in order to the end and the .dir switched to them,
    // then they are copied to their places and the .dir switched again, and the end is cut.
    const std::vector<uint32_t> targets = packedOffsets(kept, 0);
    const int64_t end = packedEnd(kept, 0);
    size_t inPlace = 0;
    while (inPlace < kept.size() && (kept[inPlace].size == 0 || kept[inPlace].offset == targets[inPlace])) ++inPlace;
    auto withOffsets = [&](const std::vector<uint32_t>& offsets) {
        std::vector<EntryBytes> out;
        for (size_t i = 0; i < kept.size(); ++i)
            out.push_back(i < inPlace ? kept[i].stored : record(kept[i].name, offsets[i], kept[i].size));
        return out;
    };
    guarded([&] {
        if (inPlace < kept.size()) {
            std::vector<uint32_t> atEnd(kept.size(), 0);
            for (size_t i = inPlace; i < kept.size(); ++i) atEnd[i] = append(data_, kept[i].offsetBytes(), held(kept[i]), kept[i].name);
            data_.sync();
            writeVersion1Directory(withOffsets(atEnd));
            for (size_t i = inPlace; i < kept.size(); ++i) {
                data_.seek(static_cast<int64_t>(targets[i]) * kSectorSize);
                data_.copyFrom(data_, static_cast<int64_t>(atEnd[i]) * kSectorSize, kept[i].sizeBytes());
            }
            data_.sync();
            writeVersion1Directory(withOffsets(targets));
        } else if (kept.size() != directory_.entries.size()) {
            writeVersion1Directory(withOffsets(targets));
        }
    });
    if (data_.size() > end * kSectorSize) {
        data_.seek(end * kSectorSize);
        data_.truncate();
        data_.sync();
    }
    return oldSize - data_.size();
}

}  // namespace pelvanox::img
