#include "editing/header_edit.h"

#include "dictionary/header_io.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

std::array<std::string, kInfoFieldCount> readInfoTexts(const std::string& path, const TextureRecord& row)
{
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    const TextureHeader header = readTextureHeader(file, row.headerOffset);
    file.close();
    return infoTexts(header);
}

TextureHeader writeInfoFields(const std::string& path, const TextureRecord& row,
                     const std::array<std::string, kInfoFieldCount>& cellTexts)
{
    DictionaryFile file = DictionaryFile::open(path);
    const int64_t at = row.headerOffset;
    uint8_t bytes[kTextureHeaderSize];
    file.seek(at);
    file.read(bytes, sizeof bytes);
    applyInfoTexts(bytes, cellTexts);
    file.seek(at);
    file.write(bytes, sizeof bytes);
    file.close();
    return TextureHeader::unpack(bytes);
}

}  // namespace pelvanox
