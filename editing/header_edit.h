// The write side of the image info grid: the sixteen raw header fields, all written together.
#pragma once

#include "dictionary/info_fields.h"
#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

// The grid's value texts for the row's header as it stands in the file.
std::array<std::string, kInfoFieldCount> readInfoTexts(DictionaryFile& file, const TextureRecord& row);

// Reads the row's header from the dictionary (open for writing), applies the sixteen cell texts in grid order and writes the 124 bytes
// back with one call. The first text that does not convert throws ConvertError with nothing
// written. Returns the header written.
TextureHeader writeInfoFields(DictionaryFile& file, const TextureRecord& row,
                     const std::array<std::string, kInfoFieldCount>& cellTexts);

// How the dictionary reads now: its rows, whether by its chunks, whether whole.
struct HeaderEditReading {
    const std::vector<TextureRecord>& rows;
    bool stream = false;
    bool whole = false;
};

// What writing the cell texts into the row's header would break, read before anything is written:
// the file walked with the new header in place of the old. None when it would read as it does now
// (the same rows where they lie, by its chunks if it was read so), or when it did not read whole
// before. Else the text names the field ("this field is the dictionary's texture count: the file
// will no longer read"): the first changed field that breaks the reading alone, or the first changed.
std::optional<std::string> headerEditRisk(DictionaryFile& file, const HeaderEditReading& now, size_t row,
                                          const std::array<std::string, kInfoFieldCount>& cellTexts);

}  // namespace pelvanox
