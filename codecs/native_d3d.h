// The PC family's natives: D3D8 (GTA III, Vice City) and D3D9 (San Andreas). Both are an 88-byte
// struct, the palette, then each level behind its u32 size; D3D9 names its format by a Direct3D
// code where D3D8 keeps has_alpha, and keeps flags where D3D8 keeps its compression.
#pragma once

#include "codecs/native.h"

#include <optional>

namespace pelvanox {

// D3D9's flags byte (the header's compression field).
namespace d3d9flag {
constexpr uint8_t HasAlpha = 1, Cube = 2, AutoMips = 4, Compressed = 8;
}

// The Direct3D format codes a D3D9 struct names.
namespace d3dformat {
constexpr uint32_t A8R8G8B8 = 21, X8R8G8B8 = 22, R5G6B5 = 23, X1R5G5B5 = 24, A1R5G5B5 = 25, A4R4G4B4 = 26,
                   A8 = 28, P8 = 41, L8 = 50, A8L8 = 51, Dxt1 = 0x31545844, Dxt3 = 0x33545844, Dxt5 = 0x35545844;
}

// The format a D3D9 struct's fields name: by its Direct3D code where no raster format gives the
// format (A8, A8L8, DXT) or where its flags say the code rules, else by its raster format, as
// Direct3D 9 readers do when the two disagree. Unknown for a cube texture and for what neither names.
RasterFormat d3d9Format(const TextureHeader& header);
RasterFormat d3d9Format(const TextureRecord& row);

// The Direct3D code of a format in a D3D9 struct (P8 for both palette formats).
uint32_t d3d9Code(RasterFormat format);

// Whether a PC-family header says its texture uses its alpha: D3D8's has_alpha of 1, D3D9's flag.
bool headerSaysAlpha(const TextureHeader& header);

// Whether a format holds an alpha whatever the texture uses (1555, 4444, DXT3, DXT5, A8, A8L8): a
// D3D9 struct of it always sets its alpha flag.
bool alwaysHasAlpha(RasterFormat format);

// The format a D3D9 texture is written in for `format`: PAL4 goes in as P8 (Direct3D 9 has no 4-bit
// format), 8888 without its alpha as X8R8G8B8.
RasterFormat d3d9Written(RasterFormat format, bool alpha);

// Sets the fields of a header that name its format, for the header's platform, leaving its mip
// bits: D3D8's raster format code, depth, compression and has_alpha; D3D9's raster format code,
// depth, Direct3D code and flags (alpha, "compressed" for what no raster format names, automatic
// mips when the raster format has both mip bits). `format` is what the texels are; for D3D9 it is
// given as d3d9Written gives it.
void setFormatFields(TextureHeader& header, RasterFormat format, bool alpha);

// The stamp San Andreas writes on every chunk (3.6.0.3).
constexpr uint32_t kSanAndreasStamp = 0x1803FFFF;

// A D3D8 header made the D3D9 header of the same texels: platform 9, its format's Direct3D code
// and flags. Not for PAL4, whose palette and indices a P8 texture holds otherwise.
void asD3d9(TextureHeader& header);

// A D3D9 header's automatic-mips flag made to follow its raster format's mip bits.
void syncD3d9MipFlag(TextureHeader& header);

NativeTexture describeD3d8(const TextureRecord& row);
NativeTexture describeD3d9(const TextureRecord& row);
std::vector<uint8_t> readPcPalette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native);
// Level n behind the palette and the sizes of the levels before it; a stored size other than the
// format's, or a level past the texture's raster, throws.
NativeLevel readPcLevel(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level);

}  // namespace pelvanox
