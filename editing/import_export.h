// Import of a picture over a texture's colours or alpha, and export of the shown picture.
#pragma once

#include "codecs/bitmap.h"
#include "dictionary/layout.h"
#include "editing/layout_write.h"

#include <string>

namespace pelvanox {

// The refusals, each given before anything is written.
extern const char* const kImportDepthRefusal;      // "import works only on 8 and 32 bit textures"
extern const char* const kImportNeeds8Refusal;     // "you need a 8 bit image..."
extern const char* const kImportNeeds32Refusal;    // "not a 32 bit image, please convert it to 32 bit!"
extern const char* const kImportTooBigRefusal;     // "image is too big, 65535 x 65535 pixels at most"
extern const char* const kImportDamagedRefusal;    // "this txd is damaged, its size field ends inside the texture"
extern const char* const kImportAlphaSizeRefusal;  // an alpha picture of another size than the texture

struct ImportMode {
    bool alpha = false;  // the picture goes into the alpha, the colours stay
    bool flip = false;   // the picture's bottom row first
};

// Loads the picture for an import into `row` and checks that it fits the texture's format; the
// refusals throw Refusal, a file that is no picture the platform's or the codec's error.
Bitmap loadImportPicture(const TextureRecord& row, const std::string& picturePath);

// The texture `row` becomes with the picture: its header's width and height, its palette and level.
// An 8-bit texture takes the picture's indices and, over the palette it had, the picture's colours
// (entry 255 white) or, in alpha mode, their red as the alpha. A 32-bit texture takes the colours
// (or in alpha mode the red as the alpha) over the pixels it had; at a new size a colour import
// makes the alpha opaque, and an alpha import is refused. Reads what it keeps from `path`.
TextureOut importedTexture(const std::string& path, const TextureRecord& row, const Bitmap& picture, ImportMode mode);

// The name the export dialog starts with: the texture name, else the alpha name, else lastName.
// A name counts up to its first NUL.
std::string exportPresetName(const TextureRecord& row, const std::string& lastName);
// Saves the picture as a BMP file under chosenPath with its extension replaced by ".bmp"
// (appended when it has none); returns the path written.
std::string exportBitmap(const Bitmap& picture, const std::string& chosenPath);

}  // namespace pelvanox
