/*
 * Converts directory records between their 32 stored bytes and Entry, and holds the rules for
 * names and sizes. Unpacking and packing share one layout: offset at byte 0, size at byte 4, name
 * at byte 8. Packing reports no failure and silently shortens what doesn't fit, so checkEntryName
 * and sectorsFor, which throw ArchiveError, belong before it.
 */
#include "archive/entry.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <cstring>

namespace pelvanox::img {

namespace {

constexpr size_t kNameOffset = 8;

// foldedHash in directory.cpp folds by the same rule in its own code; if the two differ,
// duplicateNames misses names that sameName takes as equal.
unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

std::optional<Entry> unpackEntry(Version version, const uint8_t* bytes, size_t slot)
{
    // Reads from `bytes` unchecked: the caller guarantees kEntrySize readable bytes.
    const uint8_t* name = bytes + kNameOffset;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(name, 0, kNameFieldSize));
    if (nul == nullptr) return std::nullopt;
    Entry entry;
    entry.name.assign(reinterpret_cast<const char*>(name), static_cast<size_t>(nul - name));
    entry.offset = le::get32(bytes);
    if (version == Version::One) {
        entry.size = le::get32(bytes + 4);
    } else {
        // The streaming size is the one the games read; the size in archive stands in when it is 0.
        const uint16_t streaming = le::get16(bytes + 4);
        entry.size = streaming != 0 ? streaming : le::get16(bytes + 6);
    }
    entry.slot = slot;
    // Kept whole because a repeat is recognised by comparing all 32 bytes, which a repacked record
    // could fail by losing junk after the NUL.
    std::copy(bytes, bytes + kEntrySize, entry.stored.begin());
    return entry;
}

EntryBytes packEntry(Version version, std::string_view name, uint32_t offset, uint32_t size)
{
    // Zeroed first, so the name's unused tail and version 2's bytes 6 and 7 need no write.
    EntryBytes bytes{};
    le::put32(bytes.data(), offset);
    // Clamped before the cast: 65536 becomes 65535, where the cast alone would give 0.
    if (version == Version::One) le::put32(bytes.data() + 4, size);
    else le::put16(bytes.data() + 4, static_cast<uint16_t>(std::min<uint32_t>(size, kMaxVersion2Sectors)));
    std::copy_n(name.begin(), std::min(name.size(), kMaxNameLength), bytes.begin() + kNameOffset);
    return bytes;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return folded(static_cast<unsigned char>(x)) == folded(static_cast<unsigned char>(y));
           });
}

std::string foldedName(std::string_view name)
{
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(folded(static_cast<unsigned char>(c))); });
    return out;
}

void checkEntryName(std::string_view name)
{
    if (name.empty()) throw ArchiveError("an entry needs a name");
    if (name.size() > kMaxNameLength)
        throw ArchiveError("the name " + std::string(name) + " is longer than the 23 bytes an entry's name can be");
    if (name.find('/') != std::string_view::npos) throw ArchiveError("an entry's name can't hold a '/'");
    // unpackEntry would end the name at that NUL.
    if (name.find('\0') != std::string_view::npos) throw ArchiveError("an entry's name can't hold a NUL byte");
}

uint32_t sectorsFor(Version version, int64_t bytes, std::string_view what)
{
    // Rounds up: 2049 bytes take 2 sectors, 0 bytes take 0.
    const int64_t sectors = (bytes + kSectorSize - 1) / kSectorSize;
    if (version == Version::Two && sectors > kMaxVersion2Sectors)
        throw ArchiveError(std::string(what) + " is " + std::to_string(sectors) +
                           " sectors long; a version 2 archive's entry can be at most 65535 sectors (128 MiB - 2 KiB)");
    if (sectors > UINT32_MAX) throw ArchiveError(std::string(what) + " is too big for an archive entry");
    return static_cast<uint32_t>(sectors);
}

}  // namespace pelvanox::img
