// Export of pictures: the names an export takes and the files it writes, BMP or PNG.
#pragma once

#include "codecs/bitmap.h"
#include "dictionary/layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox {

// The name the export dialog starts with: the texture name, else the alpha name, else lastName.
// A name counts up to its first NUL.
std::string exportPresetName(const TextureRecord& row, const std::string& lastName);

// A texture's name as a file name in an export folder: '/', '\', control bytes and the names "."
// and ".." become '_', bytes 0x80 and above are Latin-1 and become UTF-8.
std::string exportFileName(const std::string& name);
// The texture name a file name gives back: UTF-8 of Latin-1 characters becomes their bytes again.
std::string textureNameOfFile(const std::string& stem);

// The stem every row's picture takes in an export folder: exportFileName of its preset name (the
// alpha name, else "texture", for a row without one), "-2", "-3" ... after a stem taken by an
// earlier row; none for a row without a picture. Batch import matches pictures by the same stems.
std::vector<std::optional<std::string>> exportStems(const std::vector<TextureRecord>& rows,
                                                    const std::vector<bool>& hasPicture);

// DDS files hold a texture's levels rather than a picture (editing/export_dds.h).
enum class PictureFile { Bmp, Png, Tga, Dds };
// PNG, TGA or DDS for a name that ends in ".png", ".tga" or ".dds" (any case), BMP otherwise.
PictureFile pictureFileOf(const std::string& path);
// ".bmp", ".png", ".tga" or ".dds".
const char* pictureFileExtension(PictureFile format);
// The file's bytes: BMP as the picture is; PNG of an 8-bit picture with its palette and the
// entries' alpha (the flags), of a 32-bit one as RGBA, and of an alpha view (`grey`) as grey;
// TGA as 32 bits with the same alpha, an alpha view opaque. DDS throws std::invalid_argument.
std::string encodePicture(const Bitmap& picture, PictureFile format, bool grey);

// Writes a picture file. One that replaces a file is staged beside it and renamed over it only
// when complete, so a failure leaves the old file byte for byte; one that replaces nothing is
// written in place and removed when its write fails. `replaceLinks` replaces a symbolic link
// standing at `path` by the file instead of writing through it; `clearLeftOvers` first removes the
// staged copies an interrupted export of the same picture left.
void writePictureFile(const std::string& path, const std::string& bytes, bool replaceLinks,
                      bool clearLeftOvers = true);

// The path exportPicture writes for a chosen path: the name as chosen when it ends in ".png",
// ".tga" or ".dds", else with its extension replaced by ".bmp" (appended when it has none).
std::string exportPathFor(const std::string& chosenPath);
// Saves the picture under exportPathFor(chosenPath) as pictureFileOf names it; returns the path
// written.
std::string exportPicture(const Bitmap& picture, const std::string& chosenPath, bool grey);

// Reads a picture file once and decodes it as decodePicture (codecs/picture_file.h) does.
Bitmap loadPicture(const std::string& path);

}  // namespace pelvanox
