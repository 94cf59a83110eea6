// Import of a BMP file over a texture's colours or alpha, and export of the shown picture.
#pragma once

#include "codecs/bitmap.h"
#include "dictionary/layout.h"

#include <cstdint>
#include <string>

namespace pelvanox {

struct ImportRequest {
    std::string path;            // the open dictionary
    TextureRecord row;            // the selected row
    std::string bitmapPath;      // the BMP file chosen
    bool alphaMode = false;      // "alpha channel mode": write the alpha, not the colours
    bool flip = false;           // "flip on import?": the bitmap's bottom row first
    uint32_t dictSize = 0;       // dict_size of the DictionaryHeader read when the dictionary was opened
};

// imported: the file was rewritten and the caller reopens it. refusal: the message to show; the
// file was not touched.
struct ImportResult {
    bool imported = false;
    std::string refusal;
};

// The refusals, each given before anything is written.
extern const char* const kImportDepthRefusal;      // "import works only on 8 and 32 bit textures"
extern const char* const kImportNeeds8Refusal;     // "you need a 8 bit image..."
extern const char* const kImportNeeds32Refusal;    // "not a 32 bit image, please convert it to 32 bit!"
extern const char* const kImportTooBigRefusal;     // "image is too big, 65535 x 65535 pixels at most"
extern const char* const kImportDamagedRefusal;    // "this txd is damaged, its size field ends inside the texture"

// Loads the bitmap, checks it, and runs the import sequence on a staged copy: cut at the content
// end, keep the tail behind the old raster, rewrite the header's width and height, encode the
// palette or level_size and the pixels, write the tail behind the new raster, set dict_size and
// append EditorMark; then the copy replaces the dictionary. A failure throws and leaves the
// dictionary byte for byte as it was, without the mark; a bitmap that cannot be loaded changes
// nothing.
ImportResult importBitmap(const ImportRequest& request);

// The name the export dialog starts with: the texture name, else the alpha name, else lastName.
// A name counts up to its first NUL.
std::string exportPresetName(const TextureRecord& row, const std::string& lastName);
// Saves the picture as a BMP file under chosenPath with its extension replaced by ".bmp"
// (appended when it has none); returns the path written.
std::string exportBitmap(const Bitmap& picture, const std::string& chosenPath);

}  // namespace pelvanox
