// The sixteen raw header fields that the image info grid shows and edits, with their labels:
// their order, offsets, widths and texts.
#pragma once

#include "dictionary/layout.h"

#include <array>
#include <string>

namespace pelvanox {

struct InfoField {
    const char* label;  // column 0 of the grid
    const char* key;    // the field's name, as txdtool header takes it
    size_t offset;      // in the TextureHeader
    int width;          // 4 (u32) or 1 (u8)
};

constexpr int kInfoFieldCount = 16;
extern const char* const kInfoHeading;  // "Property"; column 1 of row 0 shows "Value"
extern const std::array<InfoField, kInfoFieldCount> kInfoFields;

// The sixteen values in grid order: u32 fields as unsigned decimal, u8 fields 0..255.
std::array<uint32_t, kInfoFieldCount> infoValues(const TextureHeader& header);
std::array<std::string, kInfoFieldCount> infoTexts(const TextureHeader& header);

// Converts, in grid order, each text that differs from the field's own (as infoTexts shows it) into
// a copy of `bytes` (124 header bytes) with parseField of the field's width: a u32 field takes
// -2147483648..4294967295, a u8 field -128..255, negative numbers as their pattern. The first text
// that does not convert throws ConvertError and `bytes` is left untouched.
void applyInfoTexts(uint8_t* bytes, const std::array<std::string, kInfoFieldCount>& texts);

}  // namespace pelvanox
