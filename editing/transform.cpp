/*
 * Builds the replacement for one texture row when its format, mip chain or size changes, and works
 * out what a conversion loses. Each change starts from unchanged(row), decodes level 0 to 32-bit
 * pixels, edits the header and fills a raster: the palette if there is one, then the levels. For a
 * conversion, conversionSource reads the file and convertedFrom works in memory alone.
 * transformableFormat refuses an unreadable row before its level is read, and checkPositionalFits
 * tests a finished texture.
 */
#include "editing/transform.h"

#include "codecs/display.h"
#include "codecs/mipmaps.h"
#include "codecs/native_d3d.h"
#include "codecs/quantize.h"
#include "codecs/raster_encode.h"
#include "codecs/resize.h"
#include "editing/refusal.h"
#include "editing/texture_levels.h"

#include <cstdio>

namespace pelvanox {

const char* const kTransformUnreadRefusal =
    "this texture is of no format the editor reads: it can't be converted, resized or given mip levels";
const char* const kConvertFormatRefusal =
    "a texture converts to 8888, 888, 1555, 565, 4444, 555, LUM8, PAL8, PAL4, DXT1, DXT3 or DXT5";
// The 4096 is typed into the text, so it has to change together with kMaxResizeSide.
const char* const kResizeSideRefusal = "a texture's width and height must each be 1 to 4096 pixels";
const char* const kPositionalTransformRefusal =
    "this txd holds more than 65535 textures and keeps the old layout, in which a texture is one level of 8, 16 "
    "or 32 bits: it can't take this format, size or mip chain";

namespace {

int paletteEntries(RasterFormat format) { return static_cast<int>(paletteBytes(format) / 4); }

// Whether the texture as it stands stores an alpha: an opaque DXT1 does not.
bool storesAlpha(const TextureHeader& header, RasterFormat format)
{
    return formatHasAlpha(format) && !(format == RasterFormat::Dxt1 && !dxt1KeepsAlpha(header));
}

bool opaque(const Bitmap& picture)
{
    // Pixels are blue, green, red, alpha, so alpha sits at bytes 3, 7, 11 and so on; a picture
    // without pixels counts as opaque.
    for (size_t p = 3; p < picture.byteCount(); p += 4)
        if (picture.bits()[p] != 255) return false;
    return true;
}

bool isGreyLevel(const Bitmap& picture)
{
    for (size_t p = 0; p + 2 < picture.byteCount(); p += 4)
        if (picture.bits()[p] != picture.bits()[p + 1] || picture.bits()[p + 1] != picture.bits()[p + 2]) return false;
    return true;
}

// Tells whether one bit of alpha is enough: values 0 and 255 pass, and a single pixel of 128 makes
// it false.
bool onlyWholeAlpha(const Bitmap& picture)
{
    for (size_t p = 3; p < picture.byteCount(); p += 4)
        if (picture.bits()[p] != 0 && picture.bits()[p] != 255) return false;
    return true;
}

// Level 0 and the chain below it of a 32-bit picture in `format`: PAL8 and PAL4 palettized
// (their levels mapped onto the palette level 0 made; `colours` the most kept, 16 for a 4-bit
// picture in a P8 texture), every other format encoded level by level.
std::string encodedRaster(RasterFormat format, const Bitmap& top, unsigned levels, bool dxt1Alpha,
                          DxtQuality quality = DxtQuality::Normal, int colours = 0, const DxtRowSpread& spread = {})
{
    std::string raster;
    if (isPaletteFormat(format)) {
        // Zero asks for as many colours as the format indexes; 16 passed with Palette8 limits the
        // colours while the palette table keeps its full number of entries.
        if (colours == 0) colours = format == RasterFormat::Palette8 ? 256 : 16;
        const PaletteLevel level = palettize(top, colours, paletteEntries(format));
        raster.assign(reinterpret_cast<const char*>(level.palette.data()), level.palette.size());
        appendLevel(raster, level.indices.data(), level.indices.size());
        appendPaletteLevels(raster, top, level.palette.data(), paletteEntries(format), levels);
        return raster;
    }
    const std::vector<uint8_t> bytes = encodeLevel(format, top, dxt1Alpha, quality, spread);
    appendLevel(raster, bytes.data(), bytes.size());
    appendMipLevels(raster, format, top, levels, dxt1Alpha, quality, spread);
    return raster;
}

}  // namespace

std::optional<RasterFormat> rasterFormatNamed(std::string_view name)
{
    for (int i = 0; i < static_cast<int>(RasterFormat::Unknown); ++i) {
        const auto format = static_cast<RasterFormat>(i);
        if (isPcFormat(format) && rasterFormatName(format) == name) return format;
    }
    return std::nullopt;
}

RasterFormat transformableFormat(const TextureRecord& row)
{
    const RowFormat how = rowFormat(row);
    if (how.decode != Decode::Format) throw Refusal(kTransformUnreadRefusal);
    return how.format;
}

bool usesAlpha(const TextureRecord& row, RasterFormat format, const Bitmap& levelZero)
{
    // The pixel scan runs only when the format stores alpha and the header doesn't claim it. Such
    // a texture with every alpha at 255 counts as not using it.
    return storesAlpha(row.header, format) && (headerSaysAlpha(row.header) || !opaque(levelZero));
}

bool conversionDropsAlpha(const TextureRecord& row, RasterFormat format, const Bitmap& levelZero,
                          RasterFormat target)
{
    if (!usesAlpha(row, format, levelZero)) return false;
    // These two targets do have an alpha, but one bit of it, so the level's values decide: 0 and
    // 255 survive, 128 doesn't.
    if (target == RasterFormat::Dxt1 || target == RasterFormat::Rgba1555) return !onlyWholeAlpha(levelZero);
    return !formatHasAlpha(target);
}

std::string conversionWarning(const TextureRecord& row, RasterFormat format, const Bitmap& levelZero,
                              RasterFormat target, const std::string& name)
{
    std::string warning;
    // Both losses can apply: a coloured picture with used alpha going to LUM8 yields the grey
    // text, a semicolon, then the alpha text.
    if (target == RasterFormat::Luminance8 && !isGreyLevel(levelZero)) warning = "the colours become grey in " + name;
    if (!conversionDropsAlpha(row, format, levelZero, target)) return warning;
    if (!warning.empty()) warning += "; ";
    if (target == RasterFormat::Dxt1 || target == RasterFormat::Rgba1555)
        return warning + "the alpha becomes 0 or 255 in " + name;
    return warning + "the texture's alpha is lost in " + name;
}

ConversionSource conversionSource(DictionaryFile& file, const TextureRecord& row)
{
    const RasterFormat format = transformableFormat(row);
    return {format, currentLevel(file, row, format)};
}

Conversion convertedFrom(const TextureRecord& row, ConversionSource source, RasterFormat target, DxtQuality quality,
                         const DxtRowSpread& spread)
{
    Bitmap& top = source.top;
    // Settled before makeOpaque, which would overwrite the alpha bytes usesAlpha looks at. The
    // source came by value, so the change stays in this call.
    const bool alpha = formatHasAlpha(target) && usesAlpha(row, source.format, top);
    // Colours the new format shows whatever their alpha are filtered alike.
    if (!alpha) makeOpaque(top);
    const unsigned levels = chainLevelCount(row, row.header.width, row.header.height);
    Conversion made{unchanged(row), {{}, alpha}};
    TextureOut& out = made.texture;
    // A D3D9 texture takes a 4-bit picture as P8 and 8888 without alpha as X8R8G8B8.
    const RasterFormat written = row.platform() == TexturePlatform::D3D9 ? d3d9Written(target, alpha) : target;
    // Takes the format actually written, not the one asked for, since on D3D9 the two can differ
    // and the header has to describe the raster.
    setFormatFields(out.header, written, alpha);
    out.header.mip_count = static_cast<uint8_t>(levels);
    // The 16 follows the target, not the written format: PAL4 stored as P8 would otherwise be
    // given up to 256 colours.
    out.raster = encodedRaster(written, top, levels, alpha, quality, target == RasterFormat::Palette4 ? 16 : 0, spread);
    // The size is the row's own, which is all the decode reads of it.
    made.quality.errors = squaredErrors(top, decodedLevelZero(*out.raster, row, written));
    return made;
}

TextureOut convertedTexture(DictionaryFile& file, const TextureRecord& row, RasterFormat target, DxtQuality quality)
{
    return convertedFrom(row, conversionSource(file, row), target, quality).texture;
}

std::string qualityText(const ConversionQuality& quality)
{
    const auto decibels = [](uint64_t error, uint64_t samples) {
        if (error == 0) return std::string("exact");
        char text[32];
        std::snprintf(text, sizeof text, "%.2f dB", psnr(error, samples));
        return std::string(text);
    };
    const SquaredErrors& e = quality.errors;
    // Colour error is summed over three channels, so a 256 x 256 level has 196608 colour samples
    // but 65536 alpha samples.
    std::string out = "PSNR " + decibels(e.colour, 3 * e.pixels);
    if (quality.keepsAlpha) out += ", alpha " + decibels(e.alpha, e.pixels);
    return out;
}

TextureOut mipChainTexture(DictionaryFile& file, const TextureRecord& row, bool on)
{
    const RasterFormat format = transformableFormat(row);
    // The palette and level 0 go into the new raster as they stand, the level's count made true.
    std::string raster = levelZeroBytes(file, row, format);
    const size_t palette = paletteBytes(format);
    // The count sits right behind the palette and covers the level's bytes alone: 1024 palette
    // bytes, 4 for the count and 4096 of indices make 5124, and 5124 - 1024 - 4 writes 4096.
    putU32(reinterpret_cast<uint8_t*>(raster.data()) + palette, static_cast<uint32_t>(raster.size() - palette - 4));
    TextureOut out = unchanged(row);
    if (!on) {
        out.header.raster_format &= ~(kFlagMipChain | kFlagAutoMips);
        if (row.platform() == TexturePlatform::D3D9) syncD3d9MipFlag(out.header);
        out.header.mip_count = 1;
        out.raster = std::move(raster);
        return out;
    }
    const unsigned levels = fullMipCount(row.header.width, row.header.height);
    Bitmap top = decodedLevelZero(raster, row, format);
    if (isPaletteFormat(format)) {
        // A copy, because appending levels can reallocate the raster and leave a pointer into it
        // dangling.
        const std::string entries = raster.substr(0, palette);
        appendPaletteLevels(raster, top, reinterpret_cast<const uint8_t*>(entries.data()), paletteEntries(format), levels);
    } else {
        if (!storesAlpha(row.header, format)) makeOpaque(top);
        appendMipLevels(raster, format, top, levels, format == RasterFormat::Dxt1 && dxt1KeepsAlpha(row.header));
    }
    out.header.raster_format |= kFlagMipChain;
    if (row.platform() == TexturePlatform::D3D9) syncD3d9MipFlag(out.header);
    out.header.mip_count = static_cast<uint8_t>(levels);
    out.raster = std::move(raster);
    return out;
}

// Width and height must be in range on entry, as they are narrowed to 16 bits for the header.
TextureOut resizedTexture(DictionaryFile& file, const TextureRecord& row, int width, int height)
{
    const RasterFormat format = transformableFormat(row);
    const std::string held = levelZeroBytes(file, row, format);
    Bitmap top = decodedLevelZero(held, row, format);
    // Done before the scaling, so that alpha bytes the format doesn't store influence neither the
    // scaled picture nor the chain filtered from it.
    if (!storesAlpha(row.header, format)) makeOpaque(top);
    const Bitmap scaled = resizePicture(top, width, height);
    const unsigned levels = chainLevelCount(row, width, height);
    TextureOut out = unchanged(row);
    out.header.width = static_cast<uint16_t>(width);
    out.header.height = static_cast<uint16_t>(height);
    out.header.mip_count = static_cast<uint8_t>(levels);
    std::string raster;
    if (isPaletteFormat(format)) {
        const std::string palette = held.substr(0, paletteBytes(format));
        const auto* entries = reinterpret_cast<const uint8_t*>(palette.data());
        raster = palette;
        // No new palette is made: the scaled pixels are matched to the entries the texture has, so
        // the palette stays byte for byte while the indices change.
        const std::vector<uint8_t> indices = paletteIndicesOf(scaled, entries, paletteEntries(format));
        appendLevel(raster, indices.data(), indices.size());
        appendPaletteLevels(raster, scaled, entries, paletteEntries(format), levels);
    } else {
        raster = encodedRaster(format, scaled, levels, format == RasterFormat::Dxt1 && dxt1KeepsAlpha(row.header));
    }
    out.raster = std::move(raster);
    return out;
}

void checkPositionalFits(const LayoutSource& source, const TextureOut& texture)
{
    if (!keepsPositionalLayout(source) || !texture.raster) return;
    const std::optional<uint64_t> modelled = rasterLength(texture.header.depth, texture.header.width, texture.header.height);
    // The raster's size takes in the palette, the level counts and the bytes of every level, so a
    // second mip level overshoots the length modelled for one. A texture with no modelled length
    // is refused as well.
    if (!modelled || *modelled != texture.raster->size()) throw Refusal(kPositionalTransformRefusal);
}

}  // namespace pelvanox
