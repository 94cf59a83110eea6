// Reading and writing the fixed headers of a dictionary file: the 16-byte dictionary header, the
// count at offset 24 and a texture's 124-byte header.
#pragma once

#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <array>

namespace pelvanox {

// The first 28 bytes of a dictionary file, read once for every use an opening makes of them: the
// dictionary chunk header and the struct chunk header (the 16-byte DictionaryHeader is their first
// 16 bytes), then the texture count, in a stream a u16 count and the device id. Of a shorter file,
// as many as it holds.
struct DictionaryLead {
    static constexpr size_t kSize = 28;
    int64_t length = 0;  // the file's
    std::array<uint8_t, kSize> bytes{};
    size_t held = 0;  // of the bytes, min(length, kSize)

    bool whole() const { return held == kSize; }
    // Whether the first chunk is a texture dictionary; a file shorter than a chunk header has none.
    bool startsAsDictionary() const;
};
DictionaryLead readDictionaryLead(DictionaryFile& file);

TextureHeader readTextureHeader(DictionaryFile& file, int64_t offset);
void writeTextureHeader(DictionaryFile& file, int64_t offset, const TextureHeader& header);

}  // namespace pelvanox
