// The "alpha used" switch: marks a texture as using its alpha or not, in place.
#pragma once

#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <string>

namespace pelvanox {

// The refusals of a D3D9 texture whose format says whether it has an alpha.
extern const char* const kAlwaysAlphaRefusal;  // 1555, 4444, DXT3, DXT5, A8, A8L8
extern const char* const kNoAlphaRefusal;      // 565, 555, L8

// Rewrites the row's 124-byte header in the dictionary (open for writing): has_alpha 1 or 0 and, for PAL8, 8888 and 888, the format
// code of raster_format 0x0500 or 0x0600 with its mip and palette flags kept; every other format
// keeps its raster_format. A D3D9 texture takes the fields of its format with or without alpha
// (8888 becomes X8R8G8B8 without; P8 and DXT1 change their raster format code), its flag following.
// Returns the header written.
TextureHeader setAlphaUsed(DictionaryFile& file, const TextureRecord& row, bool checked);
// The same change made to a header held in memory.
TextureHeader withAlphaUsed(TextureHeader header, const TextureRecord& row, bool checked);

}  // namespace pelvanox
