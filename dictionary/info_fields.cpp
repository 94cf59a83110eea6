/*
 * Presents sixteen numeric header fields as editable values, driven by one table of offsets and
 * widths. Reading packs the header into its 124 bytes and picks the fields out; editing compares
 * the texts with those of the current bytes and stores what differs. The names, width, height and
 * depth are not in the table, so an edit leaves them as they are.
 */
#include "dictionary/info_fields.h"

#include "platform/parse_int.h"

#include <cstring>

namespace pelvanox {

const char* const kInfoHeading = "Property";

// Values and texts are matched to fields by index alone, so reordering these rows reorders both
// arrays.
const std::array<InfoField, kInfoFieldCount> kInfoFields = {{
    {"special 1:", "lead_type", th::lead_type, 4},
    {"special 2:", "lead_size", th::lead_size, 4},
    {"special 3:", "lead_version", th::lead_version, 4},
    {"number 21 :", "native_type", th::native_type, 4},
    {"U1", "native_size", th::native_size, 4},
    {"flags:", "native_version", th::native_version, 4},
    {"number 1:", "struct_type", th::struct_type, 4},
    {"U2", "struct_size", th::struct_size, 4},
    {"blend factor?", "struct_version", th::struct_version, 4},
    {"flags 1", "platform_id", th::platform_id, 4},
    {"16 bit special", "filter_flags", th::filter_flags, 4},
    {"alpha special", "raster_format", th::raster_format, 4},
    {"uses alpha?", "has_alpha", th::has_alpha, 4},
    {"number '1'", "mip_count", th::mip_count, 1},
    {"number '4'", "raster_type", th::raster_type, 1},
    {"number '0'", "compression", th::compression, 1},
}};

std::array<uint32_t, kInfoFieldCount> infoValues(const TextureHeader& header)
{
    uint8_t bytes[kTextureHeaderSize];
    header.pack(bytes);
    std::array<uint32_t, kInfoFieldCount> values{};
    for (int i = 0; i < kInfoFieldCount; ++i) {
        const InfoField& f = kInfoFields[i];
        values[i] = f.width == 4 ? getU32(bytes + f.offset) : bytes[f.offset];
    }
    return values;
}

std::array<std::string, kInfoFieldCount> infoTexts(const TextureHeader& header)
{
    std::array<std::string, kInfoFieldCount> texts;
    auto values = infoValues(header);
    for (int i = 0; i < kInfoFieldCount; ++i) texts[i] = std::to_string(values[i]);
    return texts;
}

void applyInfoTexts(uint8_t* bytes, const std::array<std::string, kInfoFieldCount>& texts)
{
    uint8_t work[kTextureHeaderSize];
    // Edits gather in a copy that replaces the bytes after the loop: a text refused at the fifth
    // field also drops the edits of the first four.
    std::memcpy(work, bytes, sizeof work);
    const auto shown = infoTexts(TextureHeader::unpack(bytes));
    for (int i = 0; i < kInfoFieldCount; ++i) {
        // A text as the field shows it is the field as it stands: only what was changed converts.
        if (texts[i] == shown[i]) continue;
        const InfoField& f = kInfoFields[i];
        // A one-byte field given -1 ends up as 255.
        const uint32_t v = parseField(texts[i], f.width == 4 ? 32u : 8u);
        if (f.width == 4) putU32(work + f.offset, v);
        else work[f.offset] = static_cast<uint8_t>(v);
    }
    std::memcpy(bytes, work, sizeof work);
}

}  // namespace pelvanox
