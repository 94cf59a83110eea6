// An IMG archive's directory as read from hostile bytes: the entries that are sound, and why the
// others were passed over. Nothing read is trusted: counts are held against the file's length and
// a fixed limit before anything is allocated, every entry is held against the data file's end, the
// directory and the entries before it.
#pragma once

#include "archive/entry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox::img {

inline constexpr size_t kVersion2HeaderSize = 8;
// More entries than the games' largest archives hold a hundred times over: a directory claiming
// more is read no further.
inline constexpr size_t kMaxEntries = size_t{1} << 20;

struct Directory {
    Version version = Version::Two;
    std::vector<Entry> entries;          // the sound ones, in directory order
    size_t slotCount = 0;                // the records read (version 2: the count, as far as it holds)
    int64_t dataSize = 0;                // bytes of the data file (version 1's .img, version 2's one file)
    std::vector<std::string> problems;   // what was passed over and why, in directory order
    // Entries (indexes into `entries`) that repeat an earlier entry byte for byte: what an
    // interrupted delete of a version 2 archive leaves, and what the next change removes.
    std::vector<size_t> repeats;

    // Where the entries' data may start: after version 2's header and records, 0 for version 1.
    int64_t directoryEnd() const;
    // The first entry of `name`, compared as the games compare names, or nullptr.
    const Entry* find(std::string_view name) const;
    bool sound() const { return problems.empty(); }
};

// `dir` is the whole .dir file; `dataSize` the .img's length.
Directory readVersion1(std::string_view dir, int64_t dataSize);
// Whether a file starting with these bytes is a version 2 archive.
bool isVersion2(std::string_view start);
// How many of the file's first bytes readVersion2 needs, given its first 8 (the header).
int64_t version2DirectoryLength(std::string_view header, int64_t fileSize);
// `head` is the file's first version2DirectoryLength bytes (or more); `fileSize` its length.
Directory readVersion2(std::string_view head, int64_t fileSize);

// What the directory says of the archive's order, beyond its entries.
struct LayoutReport {
    int64_t holeBytes = 0;  // sectors of the data file that no entry nor the directory uses
    bool outOfOrder = false;  // an entry's data lies before that of an entry listed earlier
    struct Duplicate {
        size_t first, later;  // indexes into the entries
    };
    std::vector<Duplicate> duplicates;  // later entries of a name an earlier one holds
};
LayoutReport describeLayout(const Directory& directory);

// Where a version 2 directory keeps the record of `slot`.
inline int64_t recordOffset(size_t slot) { return static_cast<int64_t>(kVersion2HeaderSize + slot * kEntrySize); }

// Sectors needed for `bytes` bytes.
int64_t sectorsOf(int64_t bytes);

}  // namespace pelvanox::img
