#include "editing/delete_duplicate.h"

#include "dictionary/rewrite.h"
#include "editing/row_place.h"
#include "editing/staged_edit.h"
#include "platform/errors.h"

#include <vector>

namespace pelvanox {

const char* const kLastTextureMessage = "wanna get shot? you need at least one image!";

namespace {

// Reads [from, to) in one block. A range that reaches past the end of the file is refused before
// anything is allocated, so a damaged size cannot ask for more memory than the file holds.
std::vector<uint8_t> readRange(DictionaryFile& file, int64_t from, int64_t to)
{
    if (from < 0 || to < from || to > file.size()) throw InOutError::readBeyondEnd();
    std::vector<uint8_t> block(static_cast<size_t>(to - from));
    file.seek(from);
    file.read(block.data(), block.size());
    return block;
}

}  // namespace

void deleteTexture(const std::string& path, const TextureEntry& row)
{
    const RowPlace place = rowPlace(row);
    StagedEdit edit(path);
    DictionaryFile& file = edit.file();
    const uint32_t count = readTextureCount(file);
    DictionaryHeader header = readDictionaryHeader(file);
    cutAtContentEnd(file, header);
    const std::vector<uint8_t> tail = readRange(file, place.end, file.size());
    file.seek(place.header());
    file.write(tail.data(), tail.size());
    file.truncate();
    writeDictSize(file, header);
    writeTextureCount(file, count - 1);
    edit.commit();
}

void duplicateTexture(const std::string& path, const TextureEntry& row)
{
    const RowPlace place = rowPlace(row);
    StagedEdit edit(path);
    DictionaryFile& file = edit.file();
    DictionaryHeader header = readDictionaryHeader(file);
    cutAtContentEnd(file, header);
    const std::vector<uint8_t> block = readRange(file, place.header(), place.end);
    file.seek(file.size());
    file.write(block.data(), block.size());
    writeDictSize(file, header);
    writeTextureCount(file, readTextureCount(file) + 1);
    edit.commit();
}

}  // namespace pelvanox
