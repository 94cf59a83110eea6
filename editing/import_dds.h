// Import of DDS files: one whose format is the texture's goes in as it is, its blocks or pixels
// and its mip levels unchanged; any other is decoded and goes in as a picture does.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/dds.h"
#include "codecs/raster_format.h"
#include "dictionary/layout.h"
#include "editing/import.h"
#include "editing/layout_write.h"
#include "platform/dictionary_file.h"

#include <optional>
#include <string>

namespace pelvanox {

// What an import takes from a picture file.
struct ImportSource {
    Bitmap picture;                    // the picture, when `stored` is empty
    std::optional<DdsTexture> stored;  // a DDS whose levels go in as they are
    bool converted = false;            // the picture is converted to the texture's format (no BMP)
};

// Reads the picture file once. A DDS in the texture's own stored format goes in as it stands when
// its colours and alpha both go in, unflipped; every other file is decoded (a DDS as its level 0)
// and checked as importPictureOf checks a picture. Refusals throw Refusal.
ImportSource loadImportSource(const TextureRecord& row, const std::string& path, ImportSettings mode);

// The texture `row` becomes with the source: importedTexture of its picture, or the DDS's levels
// as they are (level 0 alone for a row of the positional walk), the header's size, level count and
// mip flags following them.
TextureOut importedTexture(DictionaryFile& file, const TextureRecord& row, const ImportSource& source,
                           ImportSettings mode);

// The raster format a DDS's levels are stored in as they are: its own format where a PC raster
// format has the same bytes, none for A8, A8L8 and R8G8B8.
std::optional<RasterFormat> storedRasterFormat(DdsFormat format);

// A texture of a built dictionary from a DDS whose format storedRasterFormat names: `base` (the new
// texture's names and other fields) with the DDS's size, format and levels as they are.
TextureOut builtDdsTexture(const DdsTexture& dds, TextureOut base);

}  // namespace pelvanox
