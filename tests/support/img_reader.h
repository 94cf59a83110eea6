// IMG archives for the tests, apart from the program: a strict reader written from the public
// description of the format (version 1 .dir + .img, version 2 VER2), and writers of small archives
// and of raw directory records for the hostile cases. It links nothing of the program.
#pragma once

#include "tests/support/txd_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox::test {

inline constexpr uint32_t kImgSector = 2048;

struct ImgRecord {
    std::string name;     // up to the NUL
    uint32_t offset = 0;  // sectors
    uint32_t size = 0;    // sectors
};

// The records of an archive, in directory order. Refuses (std::runtime_error) what the format's
// description says a reader must refuse: a .dir length that is no multiple of 32, a count whose
// directory does not fit the file, an entry past the end or over the directory, a name without its
// NUL, entries that overlap.
std::vector<ImgRecord> readImgVersion1(const Bytes& dir, const Bytes& img);
std::vector<ImgRecord> readImgVersion2(const Bytes& img);
// The entry's sectors as the data file holds them.
Bytes imgSectors(const Bytes& data, const ImgRecord& record);
// The named entry's sectors (names compared without regard to ASCII case, the first one taken);
// throws when there is none.
Bytes imgEntry(const Bytes& data, const std::vector<ImgRecord>& records, const std::string& name);

struct ImgFile {
    std::string name;
    Bytes content;
};
// Archives of `files` in order, each starting on a sector, padded with zeros, no gaps; version 2's
// directory fills whole sectors.
Bytes buildImgVersion2(const std::vector<ImgFile>& files);
struct ImgVersion1 {
    Bytes dir, img;
};
ImgVersion1 buildImgVersion1(const std::vector<ImgFile>& files);

// One raw 32-byte record: `name` is written as given (up to 24 bytes, the rest zero), so a name of
// 24 bytes has no NUL. Version 2 records carry a u16 streaming size and a u16 size in archive.
Bytes imgRecordVersion1(uint32_t offset, uint32_t size, const std::string& name);
Bytes imgRecordVersion2(uint32_t offset, uint16_t streaming, uint16_t inArchive, const std::string& name);
// "VER2", the count, then the records.
Bytes imgVersion2Head(uint32_t count, const std::vector<Bytes>& records);

// `n` bytes of a pattern seeded by `seed`, and a small dictionary-like RenderWare stream of `n` bytes
// in all (a chunk header of type 0x16 and stamp 0x1803FFFF, then the pattern).
Bytes patternBytes(size_t n, uint8_t seed);
Bytes renderwareStream(size_t n, uint8_t seed);

}  // namespace pelvanox::test
