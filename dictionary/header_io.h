// Reading and writing the fixed headers of a dictionary file: the 16-byte dictionary header, the
// count at offset 24 and a texture's 124-byte header.
#pragma once

#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

DictionaryHeader readDictionaryHeader(DictionaryFile& file);
uint32_t readTextureCount(DictionaryFile& file);
TextureHeader readTextureHeader(DictionaryFile& file, int64_t offset);
void writeTextureHeader(DictionaryFile& file, int64_t offset, const TextureHeader& header);

}  // namespace pelvanox
