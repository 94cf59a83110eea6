#include "editing/header_edit.h"

#include "dictionary/header_io.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

std::array<std::string, kInfoFieldCount> readInfoTexts(DictionaryFile& file, const TextureRecord& row)
{
    return infoTexts(readTextureHeader(file, row.headerOffset));
}

TextureHeader writeInfoFields(DictionaryFile& file, const TextureRecord& row,
                     const std::array<std::string, kInfoFieldCount>& cellTexts)
{
    const int64_t at = row.headerOffset;
    uint8_t bytes[kTextureHeaderSize];
    file.seek(at);
    file.read(bytes, sizeof bytes);
    applyInfoTexts(bytes, cellTexts);
    file.seek(at);
    file.write(bytes, sizeof bytes);
    return TextureHeader::unpack(bytes);
}

}  // namespace pelvanox
