#include "editing/alpha_used.h"

#include "codecs/native_d3d.h"
#include "codecs/raster_format.h"
#include "dictionary/header_io.h"
#include "editing/refusal.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

const char* const kAlwaysAlphaRefusal = "this format always has alpha: convert it to change that";
const char* const kNoAlphaRefusal = "this format has no alpha: convert it to change that";

namespace {

// A D3D9 texture says it by its format: 8888 or X8R8G8B8, DXT1 with its 1-bit alpha or without, P8
// of an 8888 or 888 palette code, and the flag beside; the formats that always or never hold an
// alpha can't say otherwise.
TextureHeader d3d9AlphaUsed(const TextureRecord& row, TextureHeader header, bool checked)
{
    RasterFormat format = d3d9Format(row.header);
    if (alwaysHasAlpha(format)) throw Refusal(kAlwaysAlphaRefusal);
    if (format == RasterFormat::Rgb888 || format == RasterFormat::Rgba8888) format = RasterFormat::Rgba8888;
    if (format == RasterFormat::Unknown || !formatHasAlpha(format)) throw Refusal(kNoAlphaRefusal);
    setFormatFields(header, d3d9Written(format, checked), checked);
    return header;
}

}  // namespace

TextureHeader setAlphaUsed(DictionaryFile& file, const TextureRecord& row, bool checked)
{
    const int64_t at = row.headerOffset;
    const TextureHeader header = withAlphaUsed(readTextureHeader(file, at), row, checked);
    writeTextureHeader(file, at, header);
    return header;
}

TextureHeader withAlphaUsed(TextureHeader header, const TextureRecord& row, bool checked)
{
    if (row.platform() == TexturePlatform::D3D9) return d3d9AlphaUsed(row, header, checked);
    header.has_alpha = checked ? 1 : 0;
    // The code of PAL8, 8888 and 888 says whether the alpha is used (0x0500) or not (0x0600); the
    // mip and palette flags stay. Every other format says it in has_alpha alone.
    const RasterFormat format = rasterFormatOf(row.header.raster_format, row.header.depth, row.header.compression);
    if (format == RasterFormat::Palette8 || format == RasterFormat::Rgba8888 || format == RasterFormat::Rgb888)
        header.raster_format = (header.raster_format & ~kFormatCodeMask) | (checked ? 0x0500u : 0x0600u);
    return header;
}

}  // namespace pelvanox
