/*
 * Names the format of D3D8 and D3D9 textures, writes that format back into a header, and reads
 * palettes and levels from the raster. Describing works from the record alone and yields the
 * NativeTexture whose format and size the two readers then rely on to compute each offset. The
 * header fields has_alpha and compression mean different things on the two platforms, so code that
 * touches them first settles which platform it deals with.
 */
#include "codecs/native_d3d.h"

#include "platform/dictionary_file.h"

#include <array>
#include <stdexcept>

namespace pelvanox {

namespace {

constexpr uint32_t kD3d9PlatformId = 9;

struct D3dCode {
    uint32_t code;
    RasterFormat format;
    bool codeOnly;  // no raster format gives it
};

// Each code and each format has one row, so a search either way gives one answer. PAL4 has no row:
// d3d9Code handles it before searching.
constexpr std::array<D3dCode, 13> kD3dCodes{{
    {d3dformat::A8R8G8B8, RasterFormat::Rgba8888, false},
    {d3dformat::X8R8G8B8, RasterFormat::Rgb888, false},
    {d3dformat::R5G6B5, RasterFormat::Rgb565, false},
    {d3dformat::X1R5G5B5, RasterFormat::Rgb555, false},
    {d3dformat::A1R5G5B5, RasterFormat::Rgba1555, false},
    {d3dformat::A4R4G4B4, RasterFormat::Rgba4444, false},
    {d3dformat::A8, RasterFormat::Alpha8, true},
    {d3dformat::P8, RasterFormat::Palette8, false},
    {d3dformat::L8, RasterFormat::Luminance8, false},
    {d3dformat::A8L8, RasterFormat::LumAlpha8, true},
    {d3dformat::Dxt1, RasterFormat::Dxt1, true},
    {d3dformat::Dxt3, RasterFormat::Dxt3, true},
    {d3dformat::Dxt5, RasterFormat::Dxt5, true},
}};

const char* const kLevelPastRaster = "this texture's levels run past the end of its raster";
const char* const kLevelSizeDisagrees = "this texture's level sizes disagree with its format";

// Fills in format, size and levels even when the texture is refused. The first reason that applies
// wins: a missing chunk layout, then an unknown format (the caller's `refusal`), then an empty
// side.
NativeTexture describedAs(const TextureRecord& row, RasterFormat format, const std::string& refusal)
{
    NativeTexture native;
    native.format = format;
    native.width = row.header.width;
    native.height = row.header.height;
    // A struct that says no level holds level 0 all the same: every reader takes it.
    native.levels = std::max<unsigned>(1, row.header.mip_count);
    if (!row.chunks) {
        native.refusal = unknownLayoutRefusal(row.platform());
    } else if (format == RasterFormat::Unknown) {
        native.refusal = refusal;
    } else if (native.width == 0 || native.height == 0) {
        native.refusal = platformName(row) + " texture of no pixels";
    }
    return native;
}

}  // namespace

// In a D3D9 header has_alpha holds the Direct3D code. Code 21 with the Compressed flag gives
// Rgba8888 if the depth agrees and Unknown if not; without the flag the loop passes it over and
// the raster format decides. A DXT code counts with or without the flag.
RasterFormat d3d9Format(const TextureHeader& h)
{
    if (h.compression & d3d9flag::Cube) return RasterFormat::Unknown;
    for (const D3dCode& c : kD3dCodes) {
        if (c.code != h.has_alpha || (!c.codeOnly && !(h.compression & d3d9flag::Compressed))) continue;
        // A code that gives an uncompressed format takes its depth; DXT takes any.
        if (!isDxtFormat(c.format) && rasterDepth(c.format) != h.depth) return RasterFormat::Unknown;
        if (c.format == RasterFormat::Palette8 && !(h.raster_format & kFlagPalette8)) return RasterFormat::Unknown;
        return c.format;
    }
    // The raster format rules; its palette formats are the P8 code's.
    const RasterFormat named = rasterFormatOf(h.raster_format, h.depth, 0);
    // The compression argument above is 0 because that byte holds flags here, not a compression
    // number. A palette raster format under a code other than P8 contradicts itself and is
    // Unknown.
    if (isPaletteFormat(named) && h.has_alpha != d3dformat::P8) return RasterFormat::Unknown;
    return named;
}

RasterFormat d3d9Format(const TextureRecord& row) { return d3d9Format(row.header); }

uint32_t d3d9Code(RasterFormat format)
{
    if (format == RasterFormat::Palette4) return d3dformat::P8;
    for (const D3dCode& c : kD3dCodes)
        if (c.format == format) return c.code;
    throw std::invalid_argument("this raster format has no Direct3D code");
}

// On D3D9 has_alpha is a format code, so comparing it with 1 would tell nothing about alpha.
bool headerSaysAlpha(const TextureHeader& header)
{
    if (header.platform_id == kD3d9PlatformId) return (header.compression & d3d9flag::HasAlpha) != 0;
    return header.has_alpha == 1;
}

bool alwaysHasAlpha(RasterFormat format)
{
    switch (format) {
    case RasterFormat::Rgba1555:
    case RasterFormat::Rgba4444:
    case RasterFormat::Dxt3:
    case RasterFormat::Dxt5:
    case RasterFormat::Alpha8:
    case RasterFormat::LumAlpha8: return true;
    default: return false;
    }
}

RasterFormat d3d9Written(RasterFormat format, bool alpha)
{
    if (format == RasterFormat::Palette4) return RasterFormat::Palette8;
    if (format == RasterFormat::Rgba8888 && !alpha) return RasterFormat::Rgb888;
    return format;
}

void syncD3d9MipFlag(TextureHeader& header)
{
    const uint32_t both = kFlagMipChain | kFlagAutoMips;
    const bool automatic = (header.raster_format & both) == both;
    // Only the AutoMips bit changes: flags of 9 become 13 when both mip bits are set, and 13 goes
    // back to 9 when either is missing.
    header.compression = static_cast<uint8_t>((header.compression & ~d3d9flag::AutoMips) | (automatic ? d3d9flag::AutoMips : 0));
}

// platform_id picks the branch, so it must be right before the call.
void setFormatFields(TextureHeader& header, RasterFormat format, bool alpha)
{
    const uint32_t kept = header.raster_format & ~(kFormatCodeMask | kFlagPalette8 | kFlagPalette4);
    if (header.platform_id != kD3d9PlatformId) {
        header.raster_format = kept | rasterFormatCode(format, alpha);
        header.depth = rasterDepth(format);
        header.compression = rasterCompression(format);
        header.has_alpha = alpha ? 1 : 0;
        return;
    }
    // A format that always holds alpha counts as using it even when `alpha` is false; one that
    // can't hold it never does.
    const bool used = alwaysHasAlpha(format) || (formatHasAlpha(format) && alpha);
    bool codeOnly = false;
    for (const D3dCode& c : kD3dCodes)
        if (c.format == format) codeOnly = c.codeOnly;
    header.raster_format = kept | (isPcFormat(format) ? rasterFormatCode(format, used) : 0);
    header.depth = rasterDepth(format);
    header.has_alpha = d3d9Code(format);
    // The whole byte is replaced, which clears Cube and AutoMips, so the sync has to come after
    // it. DXT5 gives 1 | 8 = 9 before the sync.
    header.compression = static_cast<uint8_t>((used ? d3d9flag::HasAlpha : 0) | (codeOnly ? d3d9flag::Compressed : 0));
    syncD3d9MipFlag(header);
}

void asD3d9(TextureHeader& header)
{
    // Format and alpha are taken while the fields still have their D3D8 meaning, and a refused
    // format throws before the header is changed.
    const RasterFormat format = rasterFormatOf(header.raster_format, header.depth, header.compression);
    // A PAL4 raster's palette and indices are not a P8 one's.
    if (format == RasterFormat::Unknown || format == RasterFormat::Palette4)
        throw std::invalid_argument("this D3D8 texture's texels are not a D3D9 one's");
    const bool alpha = header.has_alpha == 1;
    // Set first, so that setFormatFields takes its D3D9 branch.
    header.platform_id = kD3d9PlatformId;
    setFormatFields(header, d3d9Written(format, alpha), alpha);
}

NativeTexture describeD3d8(const TextureRecord& row)
{
    const TextureHeader& h = row.header;
    return describedAs(row, rasterFormatOf(h.raster_format, h.depth, h.compression), unknownLayoutRefusal(row.platform()));
}

NativeTexture describeD3d9(const TextureRecord& row)
{
    const bool cube = row.header.compression & d3d9flag::Cube;
    return describedAs(row, d3d9Format(row), cube ? "D3D9 cube texture" : "D3D9 texture of an unknown format");
}

// The palette opens the raster. A format without one returns empty and reads nothing; a missing
// raster length counts as 0 and throws.
std::vector<uint8_t> readPcPalette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native)
{
    std::vector<uint8_t> palette(paletteBytes(native.format));
    if (palette.empty()) return palette;
    if (static_cast<int64_t>(palette.size()) > row.rasterLength.value_or(0)) throw std::runtime_error(kLevelPastRaster);
    file.seek(row.rasterOffset);
    file.read(palette.data(), palette.size());
    return palette;
}

// Walks the levels from 0, since a level's place depends on the sizes before it: if level 0 takes
// 2048 bytes, level 1's size word lies 2052 bytes after the palette. The loop ends by reaching
// `level` or by throwing at the raster's end.
NativeLevel readPcLevel(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level)
{
    const int64_t end = row.end();
    int64_t at = row.rasterOffset + paletteBytes(native.format);
    for (unsigned n = 0;; ++n) {
        const LevelSize size = levelSize(native.width, native.height, n);
        const uint64_t bytes = levelBytes(native.format, size.width, size.height);
        // The first test keeps end - at - 4 from being negative, which the unsigned cast would
        // turn into a huge allowance.
        if (at + 4 > end || bytes > static_cast<uint64_t>(end - at - 4)) throw std::runtime_error(kLevelPastRaster);
        uint8_t stored[4];
        file.seek(at);
        file.read(stored, 4);
        // Skipped levels are checked too, because the next position is computed from the expected
        // size.
        if (getU32(stored) != bytes) throw std::runtime_error(kLevelSizeDisagrees);
        if (n == level) {
            NativeLevel out{size.width, size.height, std::vector<uint8_t>(static_cast<size_t>(bytes))};
            // The file already stands at the texels, just behind the size word.
            file.read(out.pixels.data(), out.pixels.size());
            return out;
        }
        at += 4 + static_cast<int64_t>(bytes);
    }
}

}  // namespace pelvanox
