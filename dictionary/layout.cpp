/*
 * Converts between the little-endian bytes of a dictionary and its header structs, and derives a
 * texture's platform, version and raster length from their fields. The byte functions work on
 * memory the caller supplies and do not check its size: 16 bytes for a dictionary header, 124 for
 * a texture header. The fields cover those bytes without gaps, so packing an unpacked header gives
 * the same bytes back.
 */
#include "dictionary/layout.h"

#include <algorithm>

namespace pelvanox {

uint32_t getU32(const uint8_t* p)
{
    // Each byte is widened before its shift, since a promoted int shifted by 24 could reach the
    // sign bit. Shifts also make the result independent of the host's byte order and of alignment.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t getU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void putU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

DictionaryHeader DictionaryHeader::unpack(const uint8_t* b)
{
    return {getU32(b), getU32(b + 4), getU32(b + 8), getU32(b + 12)};
}

void DictionaryHeader::pack(uint8_t* b) const
{
    putU32(b, dict_type);
    putU32(b + 4, dict_size);
    putU32(b + 8, dict_version);
    putU32(b + 12, dict_struct_type);
}

TextureHeader TextureHeader::unpack(const uint8_t* b)
{
    TextureHeader h;
    h.lead_type = getU32(b + th::lead_type);
    h.lead_size = getU32(b + th::lead_size);
    h.lead_version = getU32(b + th::lead_version);
    h.native_type = getU32(b + th::native_type);
    h.native_size = getU32(b + th::native_size);
    h.native_version = getU32(b + th::native_version);
    h.struct_type = getU32(b + th::struct_type);
    h.struct_size = getU32(b + th::struct_size);
    h.struct_version = getU32(b + th::struct_version);
    h.platform_id = getU32(b + th::platform_id);
    h.filter_flags = getU32(b + th::filter_flags);
    std::copy_n(b + th::texture_name, kNameSize, h.texture_name.begin());
    std::copy_n(b + th::alpha_name, kNameSize, h.alpha_name.begin());
    h.raster_format = getU32(b + th::raster_format);
    h.has_alpha = getU32(b + th::has_alpha);
    h.width = getU16(b + th::width);
    h.height = getU16(b + th::height);
    h.depth = b[th::depth];
    h.mip_count = b[th::mip_count];
    h.raster_type = b[th::raster_type];
    h.compression = b[th::compression];
    return h;
}

void TextureHeader::pack(uint8_t* b) const
{
    putU32(b + th::lead_type, lead_type);
    putU32(b + th::lead_size, lead_size);
    putU32(b + th::lead_version, lead_version);
    putU32(b + th::native_type, native_type);
    putU32(b + th::native_size, native_size);
    putU32(b + th::native_version, native_version);
    putU32(b + th::struct_type, struct_type);
    putU32(b + th::struct_size, struct_size);
    putU32(b + th::struct_version, struct_version);
    putU32(b + th::platform_id, platform_id);
    putU32(b + th::filter_flags, filter_flags);
    std::copy(texture_name.begin(), texture_name.end(), b + th::texture_name);
    std::copy(alpha_name.begin(), alpha_name.end(), b + th::alpha_name);
    putU32(b + th::raster_format, raster_format);
    putU32(b + th::has_alpha, has_alpha);
    putU16(b + th::width, width);
    putU16(b + th::height, height);
    b[th::depth] = depth;
    b[th::mip_count] = mip_count;
    b[th::raster_type] = raster_type;
    b[th::compression] = compression;
}

std::string nameText(const NameField& field)
{
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return std::string(field.begin(), end);
}

std::string storedName(const NameField& field)
{
    // Bytes behind the first NUL are kept, so two fields that nameText shows alike can differ
    // here.
    return std::string(field.begin(), field.end());
}

NameField nameField(std::string_view answer)
{
    NameField f{};
    // An answer of 32 bytes or more leaves no NUL in the field, which nameText copes with.
    std::copy_n(answer.begin(), std::min(answer.size(), kNameSize), f.begin());
    return f;
}

uint32_t rwVersionOf(uint32_t stamp)
{
    // An old stamp of 0x0310 gives 0x31000.
    if ((stamp & 0xFFFF0000u) == 0) return stamp << 8;
    // Bits 22 to 31 give the upper version digits and bits 16 to 21 the lowest part; the low half
    // is masked away. 0x1803FFFF gives 0x30000 + 0x6000 + 3 = 0x36003.
    return 0x30000u + ((stamp >> 14) & 0x3FF00u) + ((stamp >> 16) & 0x3Fu);
}

TexturePlatform platformOf(const TextureHeader& header)
{
    switch (header.platform_id) {
    case 8: return TexturePlatform::PC;
    case 9: return TexturePlatform::D3D9;
    case 5: return TexturePlatform::Xbox;
    // getU32 puts the first byte lowest, so 'P' (0x50) is the low byte.
    case 0x00325350: return TexturePlatform::PS2;  // the four bytes "PS2\0"
    default: return TexturePlatform::Other;
    }
}

std::optional<uint64_t> rasterLength(uint8_t depth, uint16_t width, uint16_t height)
{
    // The casts keep the product unsigned: 65535 * 65535 fits in 32 bits but would overflow a
    // signed int.
    const uint32_t pixels = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    switch (depth) {
    case 8: return 1028ull + pixels;
    // The inner cast is where the product wraps, before the 64-bit sum. 256 by 256 gives 4 +
    // 131072 = 131076.
    case 16: return 4ull + static_cast<uint32_t>(2u * pixels);
    case 32: return 4ull + static_cast<uint32_t>(4u * pixels);
    // Without a length the next texture cannot be located, so the positional walk stops at such a
    // depth.
    default: return std::nullopt;
    }
}

}  // namespace pelvanox
