// The rewrite rule that every change of a dictionary's length follows: cut at the content end,
// make the change, then set dict_size to the length + 12 and write the header (and the count
// where it changed).
#pragma once

#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

DictionaryHeader readDictionaryHeader(DictionaryFile& file);
uint32_t readTextureCount(DictionaryFile& file);
TextureHeader readTextureHeader(DictionaryFile& file, int64_t offset);
void writeTextureHeader(DictionaryFile& file, int64_t offset, const TextureHeader& header);

// Seeks to dict_size - 12 and cuts the file there; a content end at or past the end of the
// file leaves it as it is.
void cutAtContentEnd(DictionaryFile& file, const DictionaryHeader& header);
// Sets header.dict_size to the file length + 12 and writes the 16 bytes at offset 0.
void writeDictSize(DictionaryFile& file, DictionaryHeader& header);
void writeTextureCount(DictionaryFile& file, uint32_t count);

}  // namespace pelvanox
