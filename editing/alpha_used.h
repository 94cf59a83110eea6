// The "alpha used" switch: marks a texture as using its alpha or not, in place.
#pragma once

#include "dictionary/layout.h"

#include <string>

namespace pelvanox {

// Rewrites the row's 124-byte header: has_alpha 1 or 0 and, for depths 8 and 32,
// raster_format 0x2500/0x2600 or 0x0500/0x0600. Any other depth keeps its raster_format.
// Returns the header written.
TextureHeader setAlphaUsed(const std::string& path, const TextureRecord& row, bool checked);

}  // namespace pelvanox
