// The "alpha used" switch: marks a texture as using its alpha or not, in place.
#pragma once

#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <string>

namespace pelvanox {

// Rewrites the row's 124-byte header in the dictionary (open for writing): has_alpha 1 or 0 and, for PAL8, 8888 and 888, the format
// code of raster_format 0x0500 or 0x0600 with its mip and palette flags kept; every other format
// keeps its raster_format. Returns the header written.
TextureHeader setAlphaUsed(DictionaryFile& file, const TextureRecord& row, bool checked);

}  // namespace pelvanox
