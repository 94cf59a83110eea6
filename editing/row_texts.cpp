#include "editing/row_texts.h"

namespace pelvanox {

const std::array<const char*, kRowColumnCount> kRowColumnCaptions = {"Name",   "alpha name", "bpp",  "width",
                                                                     "height", "start",      "size", "end"};

std::string rowText(const TextureRecord& row, RowColumn column)
{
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

std::array<std::string, kRowColumnCount> rowTexts(const TextureRecord& row)
{
    std::array<std::string, kRowColumnCount> texts;
    for (int c = 0; c < kRowColumnCount; ++c) texts[c] = rowText(row, static_cast<RowColumn>(c));
    return texts;
}

}  // namespace pelvanox
