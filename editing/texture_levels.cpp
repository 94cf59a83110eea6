/*
 * Reads level 0 of a texture from its raster and appends levels to a new one. Both directions
 * share one layout: the palette if the format has one, then each level as a 4-byte size and its
 * bytes. The remaining helpers settle how many levels a texture gets and which sizes and alpha DXT
 * can take.
 */
#include "editing/texture_levels.h"

#include "codecs/display.h"
#include "codecs/mipmaps.h"
#include "codecs/raster_decode.h"
#include "codecs/raster_encode.h"
#include "editing/stream_plan.h"
#include "platform/dictionary_file.h"

#include <algorithm>
#include <stdexcept>

namespace pelvanox {

void readFileInto(DictionaryFile& file, int64_t offset, std::span<uint8_t> into)
{
    file.seek(offset);
    file.read(into.data(), into.size());
}

// Seeks before it reads, so callers may ask for offsets in any order.
std::string readFileBytes(DictionaryFile& file, int64_t offset, size_t length)
{
    std::string bytes(length, '\0');
    file.seek(offset);
    file.read(bytes.data(), length);
    return bytes;
}

std::string levelZeroBytes(DictionaryFile& file, const TextureRecord& row, RasterFormat format)
{
    const uint64_t bytes = paletteBytes(format) + 4 + levelBytes(format, row.header.width, row.header.height);
    // A row without a raster length counts as 0 and is refused, as at least the 4-byte size field
    // is needed.
    if (bytes > static_cast<uint64_t>(row.rasterLength.value_or(0))) throw std::runtime_error(kLevelPastRasterText);
    return readFileBytes(file, row.rasterOffset, static_cast<size_t>(bytes));
}

Bitmap decodedLevelZero(const std::string& bytes, const TextureRecord& row, RasterFormat format)
{
    const size_t palette = paletteBytes(format);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The 4 bytes skipped after the palette are the level's size field.
    return decodeRgbaLevel({format, row.header.width, row.header.height, {data, palette},
                            {data + palette + 4, bytes.size() - palette - 4}})
        .picture;
}

Bitmap currentLevel(DictionaryFile& file, const TextureRecord& row, RasterFormat format)
{
    return decodedLevelZero(levelZeroBytes(file, row, format), row, format);
}

// A full chain stays full at the new size: 7 levels at 64 x 64 become 8 at 128 x 128. A partial
// one keeps its count, cut to what the new size allows: 3 levels stay 3, but become 2 at 2 x 2.
unsigned chainLevelCount(const TextureRecord& row, int width, int height)
{
    const unsigned had = std::max<unsigned>(1, row.header.mip_count);
    if (!row.chunks || had == 1) return 1;
    const unsigned full = fullMipCount(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (had >= fullMipCount(row.header.width, row.header.height)) return full;
    return std::min(had, full);
}

bool dxtSizeFits(int width, int height)
{
    // Sides of 1 and 2 pass although they fill no block; 6 does not.
    auto fits = [](int side) { return side % 4 == 0 || side == 1 || side == 2; };
    return fits(width) && fits(height);
}

bool dxt1KeepsAlpha(const TextureHeader& header) { return (header.raster_format & kFormatCodeMask) == 0x0100; }

void makeOpaque(Bitmap& picture)
{
    // Alpha is the fourth byte of each pixel.
    for (size_t p = 3; p < picture.byteCount(); p += 4) picture.bits()[p] = 255;
}

void appendLevel(std::string& raster, const uint8_t* bytes, size_t size)
{
    appendU32(raster, static_cast<uint32_t>(size));
    raster.append(reinterpret_cast<const char*>(bytes), size);
}

void appendMipLevels(std::string& raster, RasterFormat format, const Bitmap& top, unsigned levels, bool dxt1Alpha,
                     DxtQuality quality, const DxtRowSpread& spread)
{
    if (levels < 2) return;
    for (const Bitmap& level : mipChain(top, levels)) {
        const std::vector<uint8_t> bytes = encodeLevel(format, level, dxt1Alpha, quality, spread);
        appendLevel(raster, bytes.data(), bytes.size());
    }
}

// Every level is matched to the one palette given, because the raster holds a single palette ahead
// of its levels.
void appendPaletteLevels(std::string& raster, const Bitmap& top, const uint8_t* paletteRgba, int entries,
                         unsigned levels)
{
    if (levels < 2) return;
    for (const Bitmap& level : mipChain(top, levels)) {
        const std::vector<uint8_t> indices = paletteIndicesOf(level, paletteRgba, entries);
        appendLevel(raster, indices.data(), indices.size());
    }
}

}  // namespace pelvanox
