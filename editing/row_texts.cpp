/*
 * Turns a texture record into the texts a list row shows. rowTexts calls rowText for each column
 * in order, while rowKind works out format, levels and platform separately. Both take a PS2
 * texture's values from its strings and raster header, and fall back to fixed or empty texts where
 * those were not read.
 */
#include "editing/row_texts.h"

#include "codecs/native.h"
#include "codecs/native_ps2.h"
#include "codecs/raster_format.h"

#include <cstdio>

namespace pelvanox {

// Indexed by RowColumn, so the order here must match that enum.
const std::array<const char*, kRowColumnCount> kRowColumnCaptions = {"Name",   "alpha name", "bpp",  "width",
                                                                     "height", "start",      "size", "end"};

std::string rowText(const TextureRecord& row, RowColumn column)
{
    // A PS2 struct holds neither the names nor the sizes where a PC struct does: its strings and
    // raster header do.
    if (row.platform() == TexturePlatform::PS2 && column <= kHeightColumn) {
        if (!row.ps2) return column == kNameColumn ? "(PS2 texture)" : "";
        const Ps2RasterHeader h = Ps2RasterHeader::unpack(row.ps2->rasterHeader);
        switch (column) {
        case kNameColumn: return nameText(row.ps2->name);
        case kAlphaNameColumn: return nameText(row.ps2->mask);
        case kDepthColumn: return std::to_string(h.depth);
        case kWidthColumn: return std::to_string(h.width);
        // The condition above lets in only the columns up to height, so height is what remains.
        default: return std::to_string(h.height);
        }
    }
    // PS2 rows get here only for start, size and end, which come from the record and not from the
    // struct.
    switch (column) {
    case kNameColumn: return nameText(row.header.texture_name);
    case kAlphaNameColumn: return nameText(row.header.alpha_name);
    case kDepthColumn: return std::to_string(row.header.depth);
    case kWidthColumn: return std::to_string(row.header.width);
    case kHeightColumn: return std::to_string(row.header.height);
    case kStartColumn: return std::to_string(row.rasterOffset);
    // Without a raster length the end moves into the size column and the last column stays empty;
    // rowPlace expects the end there when a row has six sub-items.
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
    uint32_t rasterFormat = h.raster_format;
    std::string_view name;
    if (row.platform() == TexturePlatform::PC) {
        name = rasterFormatName(rasterFormatOf(h.raster_format, h.depth, h.compression));
        kind.levels = std::to_string(h.mip_count);
    } else if (platformCodec(row.platform())) {
        name = rasterFormatName(describeNative(row).format);
        kind.levels = std::to_string(h.mip_count);
    }
    // This must follow the codec branch, whose mip_count is not valid for a PS2 struct: it is
    // cleared, and replaced only when the raster header was read.
    if (row.platform() == TexturePlatform::PS2) {
        kind.levels.clear();
        if (row.ps2) {
            const Ps2RasterHeader ps2 = Ps2RasterHeader::unpack(row.ps2->rasterHeader);
            rasterFormat = ps2.rasterFormat;
            kind.levels = std::to_string(ps2.levels());
        }
    }
    if (!name.empty()) {
        kind.format = std::string(name);
    } else {
        // A format without a name is shown as its number, padded to four digits: 0x500 gives
        // 0x0500. The longest 32-bit value needs 11 bytes with its NUL.
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", rasterFormat);
        kind.format = code;
    }
    // A platform that is not recognised is shown by its raw id, with the level count taken from
    // the header as it stands.
    if (row.platform() == TexturePlatform::Other) {
        kind.levels = std::to_string(h.mip_count);
        kind.platform = std::to_string(h.platform_id);
    } else {
        kind.platform = platformName(row);
    }
    return kind;
}

std::array<std::string, kRowColumnCount> rowTexts(const TextureRecord& row)
{
    std::array<std::string, kRowColumnCount> texts;
    for (int c = 0; c < kRowColumnCount; ++c) texts[c] = rowText(row, static_cast<RowColumn>(c));
    return texts;
}

}  // namespace pelvanox
