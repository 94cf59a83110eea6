// One record of an IMG archive's directory: where an entry's sectors lie and its name, packed by
// hand from and into the 32 bytes the directory holds. Version 1 stores a u32 size, version 2 a u16
// streaming size and a u16 size in archive (0 in the games' archives).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelvanox::img {

inline constexpr int64_t kSectorSize = 2048;
inline constexpr size_t kEntrySize = 32;
inline constexpr size_t kNameFieldSize = 24;
inline constexpr size_t kMaxNameLength = kNameFieldSize - 1;
inline constexpr uint32_t kMaxVersion2Sectors = 0xFFFF;

enum class Version { One, Two };

// A refusal of the archive code: the archive is no archive, a name or size can't be stored, the
// entry is missing. The text is what the user is shown.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using EntryBytes = std::array<uint8_t, kEntrySize>;

struct Entry {
    std::string name;      // the name field's bytes before its first NUL
    uint32_t offset = 0;   // sectors from the start of the data file
    uint32_t size = 0;     // sectors
    size_t slot = 0;       // 0-based place in the directory
    EntryBytes stored{};   // the directory's 32 bytes as read, junk after the NUL included

    int64_t offsetBytes() const { return static_cast<int64_t>(offset) * kSectorSize; }
    int64_t sizeBytes() const { return static_cast<int64_t>(size) * kSectorSize; }
    int64_t endSector() const { return static_cast<int64_t>(offset) + size; }
};

// The entry the bytes hold, or nullopt when its name has no NUL within its 24 bytes.
std::optional<Entry> unpackEntry(Version version, const uint8_t* bytes, size_t slot);
// The 32 bytes of an entry: the name followed by zeros, version 2's size in archive 0. The name
// must already be checked (checkEntryName) and the size fit the version.
EntryBytes packEntry(Version version, std::string_view name, uint32_t offset, uint32_t size);

// Names as the games compare them: ASCII letters in either case alike, every other byte itself.
bool sameName(std::string_view a, std::string_view b);
// The name with its ASCII letters in lower case: equal for names the games take as one.
std::string foldedName(std::string_view name);
// Refuses a name no directory entry can hold: empty, longer than 23 bytes, with a '/' or a NUL.
void checkEntryName(std::string_view name);
// Refuses a size the version can't store (a version 2 entry of more than 65,535 sectors) and
// returns it in sectors; `what` names the entry in the message.
uint32_t sectorsFor(Version version, int64_t bytes, std::string_view what);

}  // namespace pelvanox::img
