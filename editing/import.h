// Import of a picture over a texture's colours or alpha: the refusals, and the texture an import
// makes, its level 0 encoded in the texture's own format and its mip chain made again from it.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/picture_file.h"
#include "dictionary/layout.h"
#include "editing/layout_write.h"
#include "platform/dictionary_file.h"

#include <string>
#include <string_view>

namespace pelvanox {

// The refusals, each given before anything is written.
extern const char* const kImportDepthRefusal;      // "import works only on 8 and 32 bit textures"
extern const char* const kImportNeeds8Refusal;     // "you need a 8 bit image..."
extern const char* const kImportNeeds32Refusal;    // "not a 32 bit image, please convert it to 32 bit!"
extern const char* const kImportTooBigRefusal;     // "image is too big, 4096 x 4096 pixels at most"
extern const char* const kImportDamagedRefusal;    // "this txd is damaged, its size field ends inside the texture"
extern const char* const kImportAlphaSizeRefusal;  // an alpha picture of another size than the texture
extern const char* const kImportGreyRefusal;       // LUM8 takes a grey picture
extern const char* const kImportSixteenColoursRefusal;  // PAL4 takes at most 16 colours
extern const char* const kImportDxtSizeRefusal;    // DXT sides are multiples of 4, or 1 or 2
extern const char* const kImportNoAlphaRefusal;    // an alpha into a format without one
extern const char* const kImportPalette4AlphaRefusal;  // PAL4 takes its alpha with its colours

struct ImportSettings {
    bool alpha = false;           // the picture goes into the alpha, the colours stay
    bool colourAndAlpha = false;  // the picture's colours and its alpha both go in
    bool flip = false;            // the picture's bottom row first
    // The picture is converted to the texture's format (every file but a BMP, whose pixel format
    // must be the texture's): quantized into a palette, expanded, made grey.
    bool converts = false;
};

// The picture of a file's bytes (as decodePicture reads them) for an import into `row`, checked to
// fit the texture's format; the refusals throw Refusal, a file that is no picture the codec's
// error. What the picture's header settles (its format, its size, the picture budget) is refused
// before a pixel is decoded. A texture this program writes is at most kMaxResizeSide on a side.
Bitmap importPictureOf(const TextureRecord& row, std::string_view bytes, ImportSettings mode);
// The picture of a file's bytes for a new texture of a built dictionary, refused as an import
// would refuse it from its header: outside the budget, over kMaxResizeSide, or of pixels the
// reader does not keep.
Bitmap buildPictureOf(std::string_view bytes);
// The header of a picture file's bytes, a picture outside the budget refused as Refusal.
PictureHeader readImportHeader(std::string_view bytes);
// The refusals an import into `row` gives from a picture's header alone.
void checkImportHeader(const TextureRecord& row, const PictureHeader& header, ImportSettings mode);
// The header of a picture for a new texture, refused as buildPictureOf refuses it.
PictureHeader readBuildHeader(std::string_view bytes);

// The texture `row` becomes with the picture: its header's width, height and level count, its
// palette and levels. PAL8 takes the picture's indices and, over the palette it had, the picture's
// colours (entry 255 white) or, in alpha mode, their red as the alpha. 8888 and 888 take the
// colours (or in alpha mode the red as the alpha) over the pixels they had. Every other format is
// decoded, given the picture's colours or alpha, and encoded again. At a new size a colour import
// makes the alpha opaque, and an alpha import is refused. Colour and alpha take both from the
// picture: a 32-bit picture's fourth byte, a palette picture's whole palette with the entries'
// alpha (opaque for a picture that has none); formats without an alpha take the colours. A texture with a mip chain gets its
// levels made again from the new level 0, down to 1 x 1 or to its former count. Reads what it
// keeps from `file`, the dictionary.
TextureOut importedTexture(DictionaryFile& file, const TextureRecord& row, const Bitmap& picture, ImportSettings mode);

}  // namespace pelvanox
