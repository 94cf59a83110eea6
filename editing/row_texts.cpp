#include "editing/row_texts.h"

#include "codecs/display.h"
#include "codecs/raster_format.h"

#include <cstdio>

namespace pelvanox {

const std::array<const char*, kRowColumnCount> kRowColumnCaptions = {"Name",   "alpha name", "bpp",  "width",
                                                                     "height", "start",      "size", "end"};

std::string rowText(const TextureRecord& row, RowColumn column)
{
    // A PS2 struct holds neither the names nor the sizes where a PC struct does.
    if (row.platform() == TexturePlatform::PS2 && column <= kHeightColumn)
        return column == kNameColumn ? "(PS2 texture)" : "";
    switch (column) {
    case kNameColumn: return nameText(row.header.texture_name);
    case kAlphaNameColumn: return nameText(row.header.alpha_name);
    case kDepthColumn: return std::to_string(row.header.depth);
    case kWidthColumn: return std::to_string(row.header.width);
    case kHeightColumn: return std::to_string(row.header.height);
    case kStartColumn: return std::to_string(row.rasterOffset);
    case kSizeColumn: return row.rasterLength ? std::to_string(*row.rasterLength) : std::to_string(row.end());
    case kEndColumn: return row.rasterLength ? std::to_string(row.end()) : std::string();
    case kRowColumnCount: break;
    }
    return {};
}

RowKind rowKind(const TextureRecord& row)
{
    const TextureHeader& h = row.header;
    RowKind kind;
    std::string_view name;
    if (row.platform() == TexturePlatform::PC) name = rasterFormatName(rasterFormatOf(h.raster_format, h.depth, h.compression));
    if (row.platform() == TexturePlatform::D3D9) name = rasterFormatName(d3d9Format(row));
    if (!name.empty()) {
        kind.format = std::string(name);
    } else {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", h.raster_format);
        kind.format = code;
    }
    kind.levels = std::to_string(h.mip_count);
    switch (row.platform()) {
    case TexturePlatform::PC: kind.platform = "PC"; break;
    case TexturePlatform::PS2: kind.platform = "PS2"; break;
    case TexturePlatform::Xbox: kind.platform = "Xbox"; break;
    case TexturePlatform::D3D9: kind.platform = "D3D9"; break;
    case TexturePlatform::Other: kind.platform = std::to_string(h.platform_id); break;
    }
    if (row.platform() == TexturePlatform::PS2) kind.levels.clear();
    return kind;
}

std::array<std::string, kRowColumnCount> rowTexts(const TextureRecord& row)
{
    std::array<std::string, kRowColumnCount> texts;
    for (int c = 0; c < kRowColumnCount; ++c) texts[c] = rowText(row, static_cast<RowColumn>(c));
    return texts;
}

}  // namespace pelvanox
