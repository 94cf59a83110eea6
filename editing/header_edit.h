// The write side of the image info grid: the sixteen raw header fields, all written together.
#pragma once

#include "dictionary/info_fields.h"
#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <array>
#include <string>

namespace pelvanox {

// The grid's value texts for the row's header as it stands in the file.
std::array<std::string, kInfoFieldCount> readInfoTexts(DictionaryFile& file, const TextureRecord& row);

// Reads the row's header from the dictionary (open for writing), applies the sixteen cell texts in grid order and writes the 124 bytes
// back with one call. The first text that does not convert throws ConvertError with nothing
// written. Returns the header written.
TextureHeader writeInfoFields(DictionaryFile& file, const TextureRecord& row,
                     const std::array<std::string, kInfoFieldCount>& cellTexts);

}  // namespace pelvanox
