/*
 * Reads IMG directories into records, cuts entries out by sector, and builds small archives for
 * the same readers. Both versions end in checkPlaces, which judges the records as a set once they
 * are all read. Offsets and sizes are in sectors of kImgSector bytes throughout and become bytes
 * only where data is touched. The raw record writers check nothing, so a test can make directories
 * that the readers refuse.
 */
#include "tests/support/img_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelvanox::test {

namespace {

// The top byte is widened before its shift, since 0x80 << 24 does not fit a signed int.
uint32_t u32at(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }
uint16_t u16at(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void putName(Bytes& b, const std::string& name)
{
    for (size_t i = 0; i < 24; ++i) b.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

std::string nameAt(const Bytes& b, size_t at)
{
    const auto* first = reinterpret_cast<const char*>(b.data() + at);
    // The search stops at the field's 24 bytes, so a name without a NUL cannot run on into the
    // next record.
    const void* nul = std::memchr(first, 0, 24);
    if (nul == nullptr) throw std::runtime_error("a name without its NUL");
    return std::string(first, static_cast<const char*>(nul));
}

uint32_t sectorsFor(size_t bytes) { return static_cast<uint32_t>((bytes + kImgSector - 1) / kImgSector); }

// Every record within the data's sectors, after `firstFree`, none over another.
void checkPlaces(const std::vector<ImgRecord>& records, size_t dataSize, uint64_t firstFreeByte)
{
    // A partly filled last sector counts as a whole one, so the data need not be padded: 2049
    // bytes make 2 sectors.
    const uint64_t sectors = (dataSize + kImgSector - 1) / kImgSector;
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (const ImgRecord& r : records) {
        // An empty entry takes no room, so its offset is not checked.
        if (r.size == 0) continue;
        // The sum is made in 64 bits, or a large offset could wrap round to a small one and pass.
        if (uint64_t(r.offset) + r.size > sectors) throw std::runtime_error("an entry past the end: " + r.name);
        if (uint64_t(r.offset) * kImgSector < firstFreeByte) throw std::runtime_error("an entry over the directory: " + r.name);
        spans.emplace_back(r.offset, uint64_t(r.offset) + r.size);
    }
    std::sort(spans.begin(), spans.end());
    // After sorting by start, comparing neighbours is enough. Ends are exclusive: 1 to 3 and 3 to
    // 5 touch and pass, 1 to 3 and 2 to 4 throw.
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) throw std::runtime_error("entries that overlap");
}

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

std::vector<ImgRecord> readImgVersion1(const Bytes& dir, const Bytes& img)
{
    if (dir.size() % 32 != 0) throw std::runtime_error("a .dir whose length is no multiple of 32");
    std::vector<ImgRecord> records;
    for (size_t at = 0; at < dir.size(); at += 32) records.push_back({nameAt(dir, at + 8), u32at(dir, at), u32at(dir, at + 4)});
    checkPlaces(records, img.size(), 0);
    return records;
}

std::vector<ImgRecord> readImgVersion2(const Bytes& img)
{
    if (img.size() < 8 || std::memcmp(img.data(), "VER2", 4) != 0) throw std::runtime_error("no VER2 header");
    const uint64_t count = u32at(img, 4);
    // count is 64 bits wide for this test: in 32 bits a count of 0x08000000 would make 32 * count
    // wrap to 0 and pass.
    if (8 + 32 * count > img.size()) throw std::runtime_error("a count whose directory does not fit the file");
    std::vector<ImgRecord> records;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 8 + 32 * i;
        const uint16_t streaming = u16at(img, at + 4);
        // The streaming size wins when it is nonzero; the size in archive is used only when it is
        // 0.
        records.push_back({nameAt(img, at + 8), u32at(img, at), streaming != 0 ? streaming : u16at(img, at + 6)});
    }
    checkPlaces(records, img.size(), 8 + 32 * count);
    return records;
}

Bytes imgSectors(const Bytes& data, const ImgRecord& record)
{
    const size_t from = size_t(record.offset) * kImgSector;
    const size_t to = std::min(data.size(), from + size_t(record.size) * kImgSector);
    // Both ends are held to the data's length, so a record partly or wholly past the end gives
    // zeros there and still its full size.
    Bytes out(data.begin() + static_cast<std::ptrdiff_t>(std::min(from, data.size())), data.begin() + static_cast<std::ptrdiff_t>(to));
    out.resize(size_t(record.size) * kImgSector, 0);
    return out;
}

Bytes imgEntry(const Bytes& data, const std::vector<ImgRecord>& records, const std::string& name)
{
    // Lengths are compared first because std::equal walks name by the length of r.name.
    for (const ImgRecord& r : records)
        if (r.name.size() == name.size() &&
            std::equal(r.name.begin(), r.name.end(), name.begin(), [](char a, char b) {
                return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
            }))
            return imgSectors(data, r);
    throw std::runtime_error("no entry " + name);
}

Bytes buildImgVersion2(const std::vector<ImgFile>& files)
{
    // Records hold sectors counted from the file's start, so the directory's size must be known
    // before the first one is made: 64 files need 8 + 2048 bytes, and the data starts at sector 2.
    const uint32_t first = sectorsFor(8 + 32 * files.size());
    std::vector<Bytes> records;
    Bytes data;
    uint32_t at = first;
    for (const ImgFile& f : files) {
        const uint32_t sectors = sectorsFor(f.content.size());
        records.push_back(imgRecordVersion2(at, static_cast<uint16_t>(sectors), 0, f.name));
        data.insert(data.end(), f.content.begin(), f.content.end());
        // data begins at sector first, so that is taken off to find where this file's padding
        // ends.
        data.resize(size_t(at - first + sectors) * kImgSector, 0);
        at += sectors;
    }
    Bytes img = imgVersion2Head(static_cast<uint32_t>(files.size()), records);
    img.resize(size_t(first) * kImgSector, 0);
    img.insert(img.end(), data.begin(), data.end());
    return img;
}

ImgVersion1 buildImgVersion1(const std::vector<ImgFile>& files)
{
    ImgVersion1 out;
    for (const ImgFile& f : files) {
        // img ends on a sector boundary after each file, so this division is exact and gives the
        // next free sector.
        const uint32_t at = static_cast<uint32_t>(out.img.size() / kImgSector);
        const Bytes r = imgRecordVersion1(at, sectorsFor(f.content.size()), f.name);
        out.dir.insert(out.dir.end(), r.begin(), r.end());
        out.img.insert(out.img.end(), f.content.begin(), f.content.end());
        out.img.resize(size_t(at + sectorsFor(f.content.size())) * kImgSector, 0);
    }
    return out;
}

Bytes imgRecordVersion1(uint32_t offset, uint32_t size, const std::string& name)
{
    Bytes b;
    put32(b, offset);
    put32(b, size);
    putName(b, name);
    return b;
}

Bytes imgRecordVersion2(uint32_t offset, uint16_t streaming, uint16_t inArchive, const std::string& name)
{
    Bytes b;
    put32(b, offset);
    put16(b, streaming);
    put16(b, inArchive);
    putName(b, name);
    return b;
}

Bytes imgVersion2Head(uint32_t count, const std::vector<Bytes>& records)
{
    Bytes b = {'V', 'E', 'R', '2'};
    put32(b, count);
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

Bytes patternBytes(size_t n, uint8_t seed)
{
    Bytes b(n);
    // i * 7 alone repeats every 256 bytes; i >> 8 shifts each further block by one, so
    // neighbouring blocks differ.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed * 31 + i * 7 + (i >> 8));
    return b;
}

Bytes renderwareStream(size_t n, uint8_t seed)
{
    Bytes b;
    put32(b, 0x16);
    // n includes the 12 header bytes and must be at least 12, or the subtraction wraps. For n = 32
    // the length field says 20.
    put32(b, static_cast<uint32_t>(n - 12));
    put32(b, 0x1803FFFF);
    const Bytes rest = patternBytes(n - 12, seed);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

}  // namespace pelvanox::test
