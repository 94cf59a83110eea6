#include "editing/alpha_used.h"

#include "codecs/raster_format.h"
#include "dictionary/header_io.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

TextureHeader setAlphaUsed(DictionaryFile& file, const TextureRecord& row, bool checked)
{
    const int64_t at = row.headerOffset;
    TextureHeader header = readTextureHeader(file, at);
    header.has_alpha = checked ? 1 : 0;
    // The code of PAL8, 8888 and 888 says whether the alpha is used (0x0500) or not (0x0600); the
    // mip and palette flags stay. Every other format says it in has_alpha alone.
    const RasterFormat format = rasterFormatOf(row.header.raster_format, row.header.depth, row.header.compression);
    if (format == RasterFormat::Palette8 || format == RasterFormat::Rgba8888 || format == RasterFormat::Rgb888)
        header.raster_format = (header.raster_format & ~kFormatCodeMask) | (checked ? 0x0500u : 0x0600u);
    writeTextureHeader(file, at, header);
    return header;
}

}  // namespace pelvanox
