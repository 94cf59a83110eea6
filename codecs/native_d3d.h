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

NativeTexture describeD3d8(const TextureRecord& row);
NativeTexture describeD3d9(const TextureRecord& row);
std::vector<uint8_t> readPcPalette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native);
// Level n behind the palette and the sizes of the levels before it; a stored size other than the
// format's, or a level past the texture's raster, throws.
NativeLevel readPcLevel(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level);

}  // namespace pelvanox
