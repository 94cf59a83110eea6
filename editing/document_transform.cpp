// The document's changes of a texture's format, size and mip chain: each checks what it can before
// it takes the lock, then writes the dictionary again with the one texture made anew.
#include "editing/document.h"

#include "codecs/display.h"
#include "editing/import.h"
#include "editing/texture_levels.h"
#include "editing/transform.h"

namespace pelvanox {

namespace {

std::vector<TextureOut> replacing(std::vector<TextureOut> textures, size_t index, TextureOut texture,
                                  const LayoutSource& source)
{
    checkPositionalFits(source, texture);
    textures.at(index) = std::move(texture);
    return textures;
}

}  // namespace

void Document::checkConversion(size_t index, RasterFormat format) const
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    transformableFormat(target);
    if (format == RasterFormat::Unknown) throw Refusal(kConvertFormatRefusal);
    if (isDxtFormat(format) && !dxtSizeFits(target.header.width, target.header.height)) throw Refusal(kImportDxtSizeRefusal);
}

void Document::convertTexture(size_t index, RasterFormat format)
{
    checkConversion(index, format);
    const RasterFormat current = transformableFormat(row(index));
    if (format == current) return;
    rewrite([&](DictionaryFile& dictionary) {
        return replacing(unchangedRows(), index, convertedTexture(dictionary, rows_[index], format),
                         {rows_, header_, stream_});
    }, "convert");
}

bool Document::conversionLosesAlpha(size_t index, RasterFormat format) const
{
    const TextureRecord& target = row(index);
    const RowFormat how = rowFormat(target);
    if (how.decode != Decode::Format || format == RasterFormat::Unknown || format == how.format) return false;
    return conversionDropsAlpha(target, how.format, currentLevel(reader_, target, how.format), format);
}

void Document::setMipChain(size_t index, bool on)
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    transformableFormat(target);
    const bool flagged = (target.header.raster_format & (kFlagMipChain | kFlagAutoMips)) != 0;
    if (!on && target.chunks && target.header.mip_count <= 1 && !flagged) return;
    rewrite([&](DictionaryFile& dictionary) {
        return replacing(unchangedRows(), index, mipChainTexture(dictionary, rows_[index], on), {rows_, header_, stream_});
    }, on ? "make mip chain" : "clear mip chain");
}

void Document::resizeTexture(size_t index, int width, int height)
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    const RasterFormat format = transformableFormat(target);
    if (width < 1 || width > kMaxResizeSide || height < 1 || height > kMaxResizeSide) throw Refusal(kResizeSideRefusal);
    if (isDxtFormat(format) && !dxtSizeFits(width, height)) throw Refusal(kImportDxtSizeRefusal);
    if (width == target.header.width && height == target.header.height) return;
    rewrite([&](DictionaryFile& dictionary) {
        return replacing(unchangedRows(), index, resizedTexture(dictionary, rows_[index], width, height),
                         {rows_, header_, stream_});
    }, "resize");
}

}  // namespace pelvanox
