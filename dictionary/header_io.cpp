/*
 * Moves the fixed-size headers between a dictionary file and memory. Each function that touches
 * the file seeks to an absolute offset first, so none depends on where an earlier call left it.
 */
#include "dictionary/header_io.h"

#include <algorithm>

namespace pelvanox {

bool DictionaryLead::startsAsDictionary() const
{
    return held >= kChunkHeaderSize && getU32(bytes.data()) == chunk::TextureDictionary;
}

DictionaryLead readDictionaryLead(DictionaryFile& file)
{
    DictionaryLead lead;
    lead.length = file.size();
    // A 10-byte file gives held 10: the other 18 bytes stay zero and whole() is false.
    lead.held = static_cast<size_t>(std::clamp<int64_t>(lead.length, 0, DictionaryLead::kSize));
    file.seek(0);
    file.read(lead.bytes.data(), lead.held);
    return lead;
}

TextureHeader readTextureHeader(DictionaryFile& file, int64_t offset)
{
    uint8_t bytes[kTextureHeaderSize];
    file.seek(offset);
    file.read(bytes, sizeof bytes);
    return TextureHeader::unpack(bytes);
}

void writeTextureHeader(DictionaryFile& file, int64_t offset, const TextureHeader& header)
{
    uint8_t bytes[kTextureHeaderSize];
    header.pack(bytes);
    file.seek(offset);
    file.write(bytes, sizeof bytes);
}

}  // namespace pelvanox
