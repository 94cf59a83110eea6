/*
 * Edits a dictionary's texture list by moving whole blocks in a staged copy that replaces the file
 * at commit. The length must be final before dict_size is written, because writeDictSize takes it
 * from the file.
 */
#include "editing/delete_duplicate.h"

#include "dictionary/rewrite.h"
#include "editing/staged_edit.h"

namespace pelvanox {

const char* const kLastTextureMessage = "wanna get shot? you need at least one image!";

void deleteTexture(const std::string& path, const TextureRecord& row)
{
    StagedEdit edit(path);
    DictionaryFile& file = edit.file();
    const uint32_t count = readTextureCount(file);
    DictionaryHeader header = readDictionaryHeader(file);
    cutAtContentEnd(file, header);
    // Held in memory because the ranges can overlap. With a block at 100 to 300 in 1000 bytes, 700
    // bytes move to 100 and the file is cut at 800.
    const Block tail = readRange(file, row.end(), file.size());
    file.seek(row.headerOffset);
    file.write(tail.data(), tail.size);
    file.truncate();
    writeDictSize(file, header);
    writeTextureCount(file, count - 1);
    edit.commit();
}

void duplicateTexture(const std::string& path, const TextureRecord& row)
{
    StagedEdit edit(path);
    DictionaryFile& file = edit.file();
    DictionaryHeader header = readDictionaryHeader(file);
    cutAtContentEnd(file, header);
    const Block block = readRange(file, row.headerOffset, row.end());
    file.seek(file.size());
    file.write(block.data(), block.size);
    writeDictSize(file, header);
    writeTextureCount(file, readTextureCount(file) + 1);
    edit.commit();
}

}  // namespace pelvanox
