// The display of one row of the texture list: reads the texture's header and raster from the
// dictionary into the picture. The main window and txdtool export both call it.
#pragma once

#include "codecs/bitmap.h"
#include "dictionary/info_fields.h"
#include "dictionary/layout.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace pelvanox {

struct HeaderInfo {
    TextureHeader header;
    std::optional<bool> alphaUsed;                   // has_alpha 0 -> false, 1 -> true, other -> nullopt
    std::array<std::string, kInfoFieldCount> texts;  // the info grid's values
};

struct DisplayHooks {
    std::function<void(const HeaderInfo&)> onHeader;   // after the header is read, before any pixel
    std::function<void(bool visible)> setViewVisible;  // hidden before a 32-bit decode, shown after a full one
};

// Opens `path`, reads the header at the row's header offset, calls onHeader, then by the row's
// depth fills `picture`: 8 reads the palette (the alpha palette in alpha mode) into
// currentPalette and the indices into an 8-bit picture; 32 the pixels (or their alpha in
// grey) and 16 the grey levels into a 32-bit picture. Any other depth leaves the picture as it
// was and returns false. The picture is given only the rows the file holds: a raster that runs
// past the end of the file leaves the rows read in the picture and throws "Read beyond end of
// file". The file is closed however the display ends.
bool displayTexture(const std::string& path, const TextureRecord& row, bool alphaMode, Bitmap& picture,
                    Palette& currentPalette, const DisplayHooks& hooks = {});

}  // namespace pelvanox
