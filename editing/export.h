// Export of the shown picture: the names an export takes and the file it writes.
#pragma once

#include "codecs/bitmap.h"
#include "dictionary/layout.h"

#include <string>

namespace pelvanox {

// The name the export dialog starts with: the texture name, else the alpha name, else lastName.
// A name counts up to its first NUL.
std::string exportPresetName(const TextureRecord& row, const std::string& lastName);

// A texture's name as a file name in an export folder: '/', '\', control bytes and the names "."
// and ".." become '_', bytes 0x80 and above are Latin-1 and become UTF-8.
std::string exportFileName(const std::string& name);

// Saves the picture as a BMP file under chosenPath with its extension replaced by ".bmp"
// (appended when it has none); returns the path written.
std::string exportBitmap(const Bitmap& picture, const std::string& chosenPath);

}  // namespace pelvanox
