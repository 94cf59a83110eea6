// The raster formats of a PC (D3D8) texture native: which one a texture's header fields name,
// how a format is written back into them, and the byte sizes of its palette and levels.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelvanox {

enum class RasterFormat {
    Rgba8888,
    Rgb888,  // 4 bytes a pixel, the fourth is padding
    Rgba1555,
    Rgb565,
    Rgba4444,
    Rgb555,
    Luminance8,
    Palette8,
    Palette4,  // stored as PC writers do: 32 palette entries, one index byte a pixel
    Dxt1,
    Dxt3,
    Dxt5,
    Alpha8,      // D3D9 only: one alpha byte a pixel, no colour
    LumAlpha8,   // D3D9 only: a luminance byte, then an alpha byte
    Unknown,
};

// Flags of the raster_format field beside the format code (raster_format & kFormatCodeMask).
constexpr uint32_t kFormatCodeMask = 0x0F00;
constexpr uint32_t kFlagMipChain = 0x8000;
constexpr uint32_t kFlagAutoMips = 0x1000;
constexpr uint32_t kFlagPalette8 = 0x2000;
constexpr uint32_t kFlagPalette4 = 0x4000;

// What a returned size is when it does not fit in 64 bits: more bytes than any file holds, so
// the caller's comparison with the bytes left fails as for any other oversized raster.
constexpr uint64_t kSizeOverflow = UINT64_MAX;

// The format the header fields of a PC (D3D8) texture name; a combination no PC writer makes gives
// Unknown. The mip flags and the bits outside the code and palette flags do not take part.
RasterFormat rasterFormatOf(uint32_t rasterFormat, uint8_t depth, uint8_t compression);

// "8888", "888", "1555", "565", "4444", "555", "LUM8", "PAL8", "PAL4", "DXT1", "DXT3", "DXT5",
// "A8", "A8L8"; empty for Unknown, whose text the caller makes from the raw fields.
std::string_view rasterFormatName(RasterFormat format);

// Whether a PC (D3D8) texture can hold the format: all but A8 and A8L8, which only D3D9 names.
bool isPcFormat(RasterFormat format);

// The header fields a format is written with. The raster_format code includes the palette flag
// and, where the format has an alpha and an opaque code (PAL8, PAL4, DXT1), depends on `alpha`;
// it carries no mip flags. Unknown throws std::invalid_argument, as do the sizes below.
uint32_t rasterFormatCode(RasterFormat format, bool alpha);
uint8_t rasterDepth(RasterFormat format);
uint8_t rasterCompression(RasterFormat format);

// Whether the format stores an alpha per pixel (PAL formats through their palette, DXT1 its
// one bit); 888, 565, 555 and LUM8 decode opaque.
bool formatHasAlpha(RasterFormat format);

// Bytes of the palette that comes before the levels: 1024 for PAL8, 128 for PAL4, else 0.
uint32_t paletteBytes(RasterFormat format);

// PAL8 and PAL4: levels of index bytes behind a palette. Unknown is neither this nor DXT.
bool isPaletteFormat(RasterFormat format);
// DXT1, DXT3 and DXT5: levels of 4 x 4 blocks.
bool isDxtFormat(RasterFormat format);

struct LevelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const LevelSize&) const = default;
};

// Level n of a w x h texture: max(1, w >> n) x max(1, h >> n).
LevelSize levelSize(uint32_t width, uint32_t height, unsigned level);
// The number of levels of a full chain down to 1 x 1.
unsigned fullMipCount(uint32_t width, uint32_t height);

// The pixel bytes of one level of w x h (DXT: whole 4 x 4 blocks, at least one).
uint64_t levelBytes(RasterFormat format, uint32_t width, uint32_t height);
// Palette plus, for each of `levels` levels, its 4-byte size and its bytes.
uint64_t rasterBytes(RasterFormat format, uint32_t width, uint32_t height, unsigned levels);

}  // namespace pelvanox
