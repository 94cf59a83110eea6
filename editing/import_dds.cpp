#include "editing/import_dds.h"

#include "codecs/picture_file.h"
#include "editing/export.h"
#include "editing/export_dds.h"
#include "editing/refusal.h"
#include "editing/texture_levels.h"

namespace pelvanox {

namespace {

// The levels one after the other, each behind its u32 byte count, as a raster holds them.
std::string rasterOf(const DdsTexture& dds, size_t levels)
{
    std::string raster;
    for (size_t i = 0; i < levels; ++i) appendLevel(raster, dds.levels[i].data(), dds.levels[i].size());
    return raster;
}

// The mip flags of a chain of `levels` levels: a chain marked, a single level not.
void setMipFlags(TextureHeader& h, const TextureRecord* row, size_t levels)
{
    h.mip_count = static_cast<uint8_t>(levels);
    if (levels > 1) {
        h.raster_format |= kFlagMipChain;
        return;
    }
    h.raster_format &= ~(kFlagMipChain | kFlagAutoMips);
    // A D3D9 native keeps its automatic-mips flag with the raster format's.
    constexpr uint8_t kD3d9AutoMips = 0x4;
    if (row && row->platform() == TexturePlatform::D3D9) h.compression &= static_cast<uint8_t>(~kD3d9AutoMips);
}

}  // namespace

std::optional<RasterFormat> storedRasterFormat(DdsFormat format)
{
    for (RasterFormat r : {RasterFormat::Rgba8888, RasterFormat::Rgb888, RasterFormat::Rgba1555, RasterFormat::Rgb565,
                           RasterFormat::Rgba4444, RasterFormat::Rgb555, RasterFormat::Luminance8, RasterFormat::Dxt1,
                           RasterFormat::Dxt3, RasterFormat::Dxt5})
        if (ddsFormatOf(r) == format) return r;
    return std::nullopt;
}

ImportSource loadImportSource(const TextureRecord& row, const std::string& path, ImportSettings mode)
{
    const std::string bytes = readPictureFile(path);
    const bool converts = !isBmpFile(bytes);
    if (!looksLikeDds(bytes) || !mode.colourAndAlpha || mode.flip)
        return {importPictureOf(row, bytes, mode), std::nullopt, converts};
    mode.converts = converts;
    checkImportHeader(row, readImportHeader(bytes), mode);
    DdsTexture dds = decodeDds(bytes);
    if (storedDdsFormat(row) != dds.format) return {importPictureOf(row, bytes, mode), std::nullopt, converts};
    return {Bitmap(), std::move(dds), converts};
}

TextureOut importedTexture(DictionaryFile& file, const TextureRecord& row, const ImportSource& source,
                           ImportSettings mode)
{
    mode.converts = source.converted;
    if (!source.stored) return importedTexture(file, row, source.picture, mode);
    const DdsTexture& dds = *source.stored;
    TextureOut out = unchanged(row);
    out.header.width = static_cast<uint16_t>(dds.width);
    out.header.height = static_cast<uint16_t>(dds.height);
    // A row of the positional walk holds one level, whatever its header says.
    const size_t levels = row.chunks ? dds.levels.size() : 1;
    if (row.chunks) setMipFlags(out.header, &row, levels);
    out.raster = rasterOf(dds, levels);
    return out;
}

TextureOut builtDdsTexture(const DdsTexture& dds, TextureOut base)
{
    const RasterFormat format = storedRasterFormat(dds.format).value();
    // The alpha is used when a pixel of level 0 is not opaque.
    const bool alpha = formatHasAlpha(format) && [&] {
        const Bitmap top = ddsLevelPicture(dds, 0);
        for (int y = 0; y < top.height(); ++y)
            for (int x = 0; x < top.width(); ++x)
                if (top.scanLine(y)[4 * x + 3] != 255) return true;
        return false;
    }();
    TextureHeader& h = base.header;
    h.width = static_cast<uint16_t>(dds.width);
    h.height = static_cast<uint16_t>(dds.height);
    h.raster_format = rasterFormatCode(format, alpha);
    h.depth = rasterDepth(format);
    h.compression = rasterCompression(format);
    h.has_alpha = alpha ? 1 : 0;
    setMipFlags(h, nullptr, dds.levels.size());
    base.raster = rasterOf(dds, dds.levels.size());
    return base;
}

}  // namespace pelvanox
