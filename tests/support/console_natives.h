// Test fixtures: writers of D3D9, Xbox and PS2 texture natives, made apart from the program's codecs
// (the swizzles are laid down forward, from the console's rules), each beside the PC (D3D8) texture
// of the same texels, its twin: a console texture is read right when it shows as its twin does.
#pragma once

#include "tests/support/txd_builder.h"

#include <cstdint>
#include <string>

namespace pelvanox::test {

inline constexpr uint32_t kPs2Id = 0x00325350;  // "PS2\0"
inline constexpr uint32_t kSaStamp = 0x1803FFFF;
inline constexpr uint32_t kGta3Ps2Stamp = 0x00000310;

// The D3D9 formats, each by its Direct3D code.
enum class D3d9Format { A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, A8, P8, L8, A8L8, Dxt1, Dxt1Alpha, Dxt3, Dxt5 };

struct D3d9FormatInfo {
    std::string_view name;  // as the list names it
    uint32_t code;          // the Direct3D format
    uint32_t rasterFormat;  // without mip bits
    uint8_t depth;
    uint8_t flags;          // bit 0 alpha, bit 3 compressed
    uint32_t texelBytes;    // 0: 4 x 4 blocks of blockBytes
    uint32_t blockBytes;
};
D3d9FormatInfo d3d9FormatInfo(D3d9Format format);

// A well-formed D3D9 native with patterned levels (a P8 one with a patterned 256-entry palette);
// more than one level sets the raster format's mip bit.
TextureSpec d3d9Texture(D3d9Format format, std::string name, uint16_t width, uint16_t height, uint8_t levels = 1,
                        uint8_t seed = 1);

struct ConsoleTexture {
    TextureSpec native;  // the console's
    TextureSpec twin;    // a PC texture of the same texels
};

// An Xbox native of format f (8888, 888, 1555, 555, 565, 4444, PAL8, DXT1/3/5): the levels of its
// twin, pcTexture(f, ...), swizzled (DXT: as they are), the palette as B, G, R, A.
ConsoleTexture xboxTexture(PcFormat format, std::string name, uint16_t width, uint16_t height, uint8_t levels = 1,
                           uint8_t seed = 1);

enum class Ps2Texels { Pal4, Pal8, Rgba8888, Rgba1555 };

struct Ps2Spec {
    Ps2Texels texels = Ps2Texels::Pal8;
    uint32_t width = 16, height = 16;
    unsigned levels = 1;          // the new layout only
    unsigned layout = 2;          // 0 plain, 1 8-bit swizzled, 2 with transfer headers
    bool clut16 = false;          // palette entries of 16 bits
    uint32_t stamp = kSaStamp;    // of every chunk of the native
    std::string name = "ps2", mask;
    uint8_t seed = 1;
    uint8_t maxAlpha = 128;       // texels' and entries' alpha run from 0 to this
};

// A PS2 native laid out as the console reads it; its twin holds the texels in the PC's order, alpha
// widened to 0..255, the 4-bit indices one a byte.
ConsoleTexture ps2Texture(const Ps2Spec& spec);

// Where the pixel data of a PS2 native built by ps2Texture lies in its chunks' bytes: the offset of
// the raster header (64 bytes) inside nativeChildren, and of the data struct's data.
size_t ps2RasterHeaderAt(const TextureSpec& native);
size_t ps2DataAt(const TextureSpec& native);

}  // namespace pelvanox::test
