// Xbox natives (platform 5): the D3D8 struct with a has-alpha and a cube field at 76, a DXT code at
// 87 and the total size of the pixel data behind the 88 bytes; a BGRA palette; the levels back to
// back without sizes, uncompressed ones swizzled in Morton order, DXT ones in rows of blocks.
#pragma once

#include "codecs/native.h"

namespace pelvanox {

// The Xbox's DXT codes at byte 87 (0x0E and 0x0F also stand for DXT2 and DXT4, read as DXT3 and DXT5).
namespace xboxdxt {
constexpr uint8_t None = 0, Dxt1 = 0x0C, Dxt3 = 0x0E, Dxt5 = 0x0F;
}

NativeTexture describeXbox(const TextureRecord& row);
std::vector<uint8_t> readXboxPalette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native);
NativeLevel readXboxLevel(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level);

// The texels of a swizzled w x h level (both powers of two) in rows from the top:
// out[y * w + x] = in[element of (x, y)], each element `texelBytes` bytes (1, 2 or 4).
void unswizzleMorton(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height, unsigned texelBytes);

}  // namespace pelvanox
