/*
 * Chooses the labels and texts shown for a texture row by its platform. A PS2 row that has its
 * raster header shows that header's own fields; any other row shows the raw fields of kInfoFields,
 * with two labels replaced for D3D9. headerFields takes its labels from headerLabels, and both ask
 * showsPs2Header, so labels and texts describe the same fields.
 */
#include "codecs/header_fields.h"

#include "codecs/native_ps2.h"

namespace pelvanox {

namespace {

// Where a D3D9 struct keeps its Direct3D format and its flags, the fields of a D3D8 struct's
// has_alpha and compression.
const char* d3d9Label(size_t offset)
{
    if (offset == th::has_alpha) return "D3D format";
    if (offset == th::compression) return "D3D flags";
    return nullptr;
}

bool showsPs2Header(const TextureRecord& row) { return row.platform() == TexturePlatform::PS2 && row.ps2; }

}  // namespace

std::array<std::string, kInfoFieldCount> headerLabels(const TextureRecord& row)
{
    std::array<std::string, kInfoFieldCount> labels;
    if (showsPs2Header(row)) {
        const auto fields = ps2InfoFields(Ps2RasterHeader::unpack(row.ps2->rasterHeader));
        // The array keeps its fixed size, so slots beyond the last PS2 field stay empty.
        for (size_t i = 0; i < fields.size(); ++i) labels[i] = fields[i].label;
        return labels;
    }
    const bool d3d9 = row.platform() == TexturePlatform::D3D9;
    for (size_t i = 0; i < labels.size(); ++i) {
        const char* own = d3d9 ? d3d9Label(kInfoFields[i].offset) : nullptr;
        labels[i] = own ? own : kInfoFields[i].label;
    }
    return labels;
}

HeaderFields headerFields(const TextureRecord& row, const TextureHeader& header)
{
    HeaderFields fields;
    fields.labels = headerLabels(row);
    if (showsPs2Header(row)) {
        const auto ps2 = ps2InfoFields(Ps2RasterHeader::unpack(row.ps2->rasterHeader));
        for (size_t i = 0; i < ps2.size(); ++i) fields.texts[i] = ps2[i].text;
        fields.editable = false;
        return fields;
    }
    fields.texts = infoTexts(header);
    // A PS2 row without a raster header gets here with the raw texts, and still may not be edited.
    fields.editable = row.platform() != TexturePlatform::PS2;
    return fields;
}

}  // namespace pelvanox
