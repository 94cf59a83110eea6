/*
 * Builds a DDS texture from a dictionary row by one of three routes. Where the stored level bytes
 * match a DDS format they are copied as they are; palette levels are decoded one by one to 32-bit
 * pixels; any other row gives the single picture the display decodes. The first two routes share a
 * walk over the raster, where each level follows a 4-byte count and is checked against the
 * raster's length before its bytes are read. ddsOfRow picks the route, trying the stored format
 * first.
 */
#include "editing/export_dds.h"

#include "codecs/display.h"
#include "codecs/raster_decode.h"
#include "editing/texture_levels.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

const char* const kLevelSizeText = "a mip level of this texture holds a byte count its size does not have";

std::optional<DdsFormat> ddsFormatOf(RasterFormat format)
{
    switch (format) {
    case RasterFormat::Rgba8888: return DdsFormat::A8R8G8B8;
    case RasterFormat::Rgb888: return DdsFormat::X8R8G8B8;
    case RasterFormat::Rgba1555: return DdsFormat::A1R5G5B5;
    case RasterFormat::Rgb565: return DdsFormat::R5G6B5;
    case RasterFormat::Rgba4444: return DdsFormat::A4R4G4B4;
    case RasterFormat::Rgb555: return DdsFormat::X1R5G5B5;
    case RasterFormat::Luminance8: return DdsFormat::L8;
    case RasterFormat::Dxt1: return DdsFormat::Dxt1;
    case RasterFormat::Dxt3: return DdsFormat::Dxt3;
    case RasterFormat::Dxt5: return DdsFormat::Dxt5;
    // Palette formats end here too, and ddsOfRow relies on that to reach its decoding branch.
    default: return std::nullopt;
    }
}

namespace {

// Direct3D's codes of the two D3D9 formats no raster format names.
constexpr uint32_t kD3dA8 = 28, kD3dA8L8 = 51;

// The stored levels of the row, each checked against its size; `bytesOf` gives a level's byte
// count for its size.
template <typename BytesOf>
std::vector<std::vector<uint8_t>> storedLevels(DictionaryFile& file, const TextureRecord& row, size_t palette,
                                               unsigned levels, BytesOf bytesOf)
{
    // A row without a raster length counts as empty, so the first level already fails the bounds
    // check.
    const uint64_t length = static_cast<uint64_t>(row.rasterLength.value_or(0));
    std::vector<std::vector<uint8_t>> out;
    // Runs from the start of the raster. For DXT1 at 8 by 8 without a palette, the count is at 0
    // and 32 bytes follow at 4, so the next count is at 36; a 4 by 4 level then takes 8 bytes from
    // 40 and ends at 48.
    uint64_t at = palette;
    for (unsigned i = 0; i < levels; ++i) {
        const LevelSize size = levelSize(row.header.width, row.header.height, i);
        const uint64_t expected = bytesOf(size);
        if (at + 4 > length) throw std::runtime_error(kLevelPastRasterText);
        uint8_t count[4];
        readFileInto(file, row.rasterOffset + static_cast<int64_t>(at), count);
        if (getU32(count) != expected) throw std::runtime_error(kLevelSizeText);
        // Checked before the buffer is made, so a size in the header that the raster can't hold
        // does not lead to a large allocation.
        if (at + 4 + expected > length) throw std::runtime_error(kLevelPastRasterText);
        std::vector<uint8_t>& level = out.emplace_back(static_cast<size_t>(expected));
        readFileInto(file, row.rasterOffset + static_cast<int64_t>(at + 4), level);
        at += 4 + expected;
    }
    return out;
}

std::vector<uint8_t> bytesOfPicture(const Bitmap& picture)
{
    // A 32-bit picture's rows have no fill bytes.
    return std::vector<uint8_t>(picture.bits(), picture.bits() + picture.byteCount());
}

}  // namespace

std::optional<DdsFormat> storedDdsFormat(const TextureRecord& row)
{
    // has_alpha is compared with format codes here, not read as a yes or no. This has to precede
    // the lookup by raster format, which has no value for A8 or A8L8.
    if (row.platform() == TexturePlatform::D3D9 && row.chunks) {
        if (row.header.has_alpha == kD3dA8) return DdsFormat::A8;
        if (row.header.has_alpha == kD3dA8L8) return DdsFormat::A8L8;
    }
    const RowFormat how = rowFormat(row);
    if (how.decode != Decode::Format) return std::nullopt;
    return ddsFormatOf(how.format);
}

std::optional<DdsTexture> ddsOfRow(DictionaryFile& file, const TextureRecord& row, bool levelZeroOnly)
{
    const TextureHeader& h = row.header;
    const unsigned chain = fullMipCount(h.width, h.height);
    // Where fullMipCount gives 4, a mip_count of 9 becomes 4 and one of 0 becomes 1. A row without
    // chunks gives its first level alone.
    const unsigned levels = levelZeroOnly || !row.chunks ? 1 : std::clamp<unsigned>(h.mip_count, 1, chain);
    DdsTexture dds;
    dds.width = h.width;
    dds.height = h.height;
    if (const std::optional<DdsFormat> stored = storedDdsFormat(row)) {
        dds.format = *stored;
        dds.levels = storedLevels(file, row, 0, levels, [&](LevelSize s) { return ddsLevelBytes(*stored, s.width, s.height); });
        return dds;
    }
    dds.format = DdsFormat::A8R8G8B8;
    const RowFormat how = rowFormat(row);
    if (how.decode == Decode::Format && isPaletteFormat(how.format)) {
        const size_t palette = paletteBytes(how.format);
        // storedLevels checks what lies from the palette's end on, so the palette itself is
        // checked here before it is read.
        if (palette > static_cast<uint64_t>(row.rasterLength.value_or(0))) throw std::runtime_error(kLevelPastRasterText);
        std::vector<uint8_t> entries(palette);
        readFileInto(file, row.rasterOffset, entries);
        const auto indices = storedLevels(file, row, palette, levels,
                                          [&](LevelSize s) { return levelBytes(how.format, s.width, s.height); });
        for (size_t i = 0; i < indices.size(); ++i) {
            // Must be the same size storedLevels used for this index, or the decoder would get a
            // buffer of another length.
            const LevelSize s = levelSize(h.width, h.height, static_cast<unsigned>(i));
            const Bitmap picture = decodeRgbaLevel({how.format, static_cast<int>(s.width), static_cast<int>(s.height),
                                                    entries, indices[i]}).picture;
            dds.levels.push_back(bytesOfPicture(picture));
        }
        return dds;
    }
    // Shown only as a picture: its level 0 as the display decodes it.
    Bitmap picture;
    if (!displayTexture(file, row, false, picture)) return std::nullopt;
    // Palette indices are replaced by their colours, stored blue, green, red, alpha as A8R8G8B8
    // lies in memory; the entry's flags serve as alpha.
    if (picture.pixelFormat() == PixelFormat::Bits8) {
        Bitmap rgba(PixelFormat::Bits32, picture.width(), picture.height());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const PaletteEntry& e = picture.palette()[picture.scanLine(y)[x]];
                uint8_t* p = rgba.scanLine(y) + 4 * x;
                p[0] = e.blue, p[1] = e.green, p[2] = e.red, p[3] = e.flags;
            }
        picture = std::move(rgba);
    }
    // Replaces the header's size set above, since the level holds the picture's pixels and the two
    // sizes must agree.
    dds.width = static_cast<uint32_t>(picture.width());
    dds.height = static_cast<uint32_t>(picture.height());
    dds.levels = {bytesOfPicture(picture)};
    return dds;
}

}  // namespace pelvanox
