#include "editing/header_edit.h"

#include "dictionary/rewrite.h"
#include "editing/row_place.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

std::array<std::string, kInfoFieldCount> readInfoTexts(const std::string& path, const TextureEntry& row)
{
    DictionaryFile file = DictionaryFile::open(path);
    const TextureHeader header = readTextureHeader(file, rowHeader(row));
    file.close();
    return infoTexts(header);
}

void writeInfoFields(const std::string& path, const TextureEntry& row,
                     const std::array<std::string, kInfoFieldCount>& cellTexts)
{
    DictionaryFile file = DictionaryFile::open(path);
    const int64_t at = rowHeader(row);
    uint8_t bytes[kTextureHeaderSize];
    file.seek(at);
    file.read(bytes, sizeof bytes);
    applyInfoTexts(bytes, cellTexts);
    file.seek(at);
    file.write(bytes, sizeof bytes);
    file.close();
}

}  // namespace pelvanox
