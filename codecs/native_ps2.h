// PS2 natives: a 64-byte raster header (sizes, depth, raster format, pixel layout version and the GS
// registers the console loads) and a struct of pixel data: the levels, each padded to the smallest
// GS transfer and, in the new layout, behind an 80-byte transfer header; then the CLUT. 8-bit and
// (in later games) 4-bit indices are swizzled; alpha runs from 0 to 128.
#pragma once

#include "codecs/native.h"

#include <array>
#include <string>

namespace pelvanox {

struct Ps2RasterHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint16_t rasterFormat = 0;  // with the raster type in its low bits
    uint16_t layout = 0;        // 0 plain, 1 8-bit indices swizzled, 2 with transfer headers
    uint64_t tex0 = 0;
    uint32_t clutAddress = 0;
    uint32_t tex1 = 0;
    uint64_t miptbp1 = 0;
    uint64_t miptbp2 = 0;
    uint32_t pixelSize = 0;
    uint32_t paletteSize = 0;
    uint32_t gsMemory = 0;
    uint32_t mipmapKL = 0;

    static Ps2RasterHeader unpack(const std::array<uint8_t, 64>& bytes);
    // The levels it says the texture has: TEX1's MXL + 1 when the raster format has mip levels.
    unsigned levels() const;
};

NativeTexture describePs2(const TextureRecord& row);
std::vector<uint8_t> readPs2Palette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native);
NativeLevel readPs2Level(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level);

// Alpha of 0 to 128 widened to 0 to 255 (a * 255 / 128, rounded down; above 128 gives 255), and
// back to the nearest value of 0 to 128.
uint8_t widenPs2Alpha(uint8_t alpha);
uint8_t narrowPs2Alpha(uint8_t alpha);

// The stored element of texel (x, y) of a swizzled level of W x H elements (W a power of two of at
// least 16, H a multiple of 4): bytes for 8-bit indices, nibbles for 4-bit ones.
uint32_t ps2SwizzledElement(uint32_t x, uint32_t y, uint32_t width);

// The raster header's fields as the header window shows them, label and text.
struct Ps2InfoField {
    const char* label;
    std::string text;
};
std::array<Ps2InfoField, 14> ps2InfoFields(const Ps2RasterHeader& header);

}  // namespace pelvanox
