// The fields the header window and txdtool header show for a row: the sixteen raw header fields
// beside their labels (a D3D9 struct's two own fields labelled by what they hold), or, for a PS2
// texture, the fields of its raster header, which are shown and never written.
#pragma once

#include "dictionary/info_fields.h"
#include "dictionary/layout.h"

#include <array>
#include <string>

namespace pelvanox {

struct HeaderFields {
    std::array<std::string, kInfoFieldCount> labels;
    std::array<std::string, kInfoFieldCount> texts;
    bool editable = true;  // false for PS2 textures: their fields are shown, never written
};

// The labels by the row's platform; the texts from `header` (the row's header as the file holds it
// now) or from a PS2 row's raster header.
HeaderFields headerFields(const TextureRecord& row, const TextureHeader& header);
std::array<std::string, kInfoFieldCount> headerLabels(const TextureRecord& row);

}  // namespace pelvanox
