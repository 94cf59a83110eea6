// A texture as a DDS file holds it: the levels as the raster stores them, so that DXT blocks and
// uncompressed pixels leave the dictionary unchanged, and come back unchanged on import.
#pragma once

#include "codecs/dds.h"
#include "codecs/raster_format.h"
#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <optional>

namespace pelvanox {

// The DDS format whose level bytes are those of a PC raster format (none for PAL8, PAL4, Unknown).
std::optional<DdsFormat> ddsFormatOf(RasterFormat format);

// The DDS format whose level bytes are the row's stored ones: 8888 as A8R8G8B8, 888 as X8R8G8B8
// (its fourth byte kept), 1555, 565, 4444, 555, LUM8, DXT1/3/5, and D3D9's A8 and A8L8. None for
// a palette texture and for every texture the editor shows only as a picture.
std::optional<DdsFormat> storedDdsFormat(const TextureRecord& row);

// The error of a stored level whose byte count is not its size's.
extern const char* const kLevelSizeText;  // "a mip level of this texture holds a byte count its size does not have"

// The texture's levels as a DDS texture (level 0 alone with `levelZeroOnly`): stored bytes where
// storedDdsFormat names a format, PAL8 and PAL4 levels decoded to A8R8G8B8, and any other
// texture with a picture as its level 0 in A8R8G8B8. None for a row without a picture. A level
// that runs past the raster, or whose byte count is not its size's, throws std::runtime_error.
std::optional<DdsTexture> ddsOfRow(DictionaryFile& file, const TextureRecord& row, bool levelZeroOnly);

}  // namespace pelvanox
