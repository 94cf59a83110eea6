// The texts of a texture-list row, made from its record: the window's list and txdtool list both
// show a row through this one function.
#pragma once

#include "dictionary/layout.h"

#include <array>
#include <string>

namespace pelvanox {

enum RowColumn { kNameColumn, kAlphaNameColumn, kDepthColumn, kWidthColumn, kHeightColumn, kStartColumn,
                 kSizeColumn, kEndColumn, kRowColumnCount };

// The column captions: "Name", "alpha name", "bpp", "width", "height", "start", "size", "end".
extern const std::array<const char*, kRowColumnCount> kRowColumnCaptions;

// Name and alpha name as their bytes up to the first NUL (Latin-1, shown one byte a character);
// depth, width, height, start, size and end in decimal. A row whose depth the layout does not
// model has no size: its size column shows the end and its end column is empty.
std::array<std::string, kRowColumnCount> rowTexts(const TextureRecord& row);
// One column of it.
std::string rowText(const TextureRecord& row, RowColumn column);

// What a texture is, by its header's fields: its format ("8888" ... "DXT5", or raster_format as
// 0x%04X), its level count and its platform ("PC", "PS2", "Xbox", "D3D9", or the number).
struct RowKind {
    std::string format, levels, platform;
};
RowKind rowKind(const TextureRecord& row);

}  // namespace pelvanox
