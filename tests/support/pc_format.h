// The PC (D3D8) raster formats as the test fixtures know them: the header codes that name each one and
// the bytes its palette and levels take. Written apart from the program's own tables, so that fixtures and
// the strict reader check the program rather than repeat it. Header-only: bench/ compiles the builder alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelvanox::test {

enum class PcFormat { R8888, R888, R1555, R565, R4444, R555, Lum8, Pal8, Pal4, Dxt1, Dxt3, Dxt5 };

struct PcFormatInfo {
    std::string_view name;   // as the independent fixtures' manifest writes it
    uint32_t rasterFormat;   // the header code a writer gives it (no mip flags)
    uint8_t depth;
    uint8_t compression;
    uint32_t paletteBytes;
    uint32_t blockBytes;     // bytes of a 4x4 block; 0: uncompressed
    uint32_t pixelBytes;     // bytes of a pixel (uncompressed); PAL4 stores one index a byte
    bool alpha;
};

inline constexpr PcFormatInfo pcFormatInfo(PcFormat f)
{
    switch (f) {
    case PcFormat::R8888: return {"8888", 0x0500, 32, 0, 0, 0, 4, true};
    case PcFormat::R888: return {"888", 0x0600, 32, 0, 0, 0, 4, false};
    case PcFormat::R1555: return {"1555", 0x0100, 16, 0, 0, 0, 2, true};
    case PcFormat::R565: return {"565", 0x0200, 16, 0, 0, 0, 2, false};
    case PcFormat::R4444: return {"4444", 0x0300, 16, 0, 0, 0, 2, true};
    case PcFormat::R555: return {"555", 0x0A00, 16, 0, 0, 0, 2, false};
    case PcFormat::Lum8: return {"LUM8", 0x0400, 8, 0, 0, 0, 1, false};
    case PcFormat::Pal8: return {"PAL8", 0x2500, 8, 0, 1024, 0, 1, true};
    case PcFormat::Pal4: return {"PAL4", 0x4500, 4, 0, 128, 0, 1, true};
    case PcFormat::Dxt1: return {"DXT1", 0x0200, 16, 1, 0, 8, 0, false};
    case PcFormat::Dxt3: return {"DXT3", 0x0300, 16, 3, 0, 16, 0, true};
    case PcFormat::Dxt5: return {"DXT5", 0x0300, 16, 5, 0, 16, 0, true};
    }
    return {"?", 0, 0, 0, 0, 0, 0, false};
}

// The format a header's raster_format and compression name; nothing for codes no PC writer gives.
// The mip flags (0x8000, 0x1000) and the low byte do not change the format.
inline constexpr std::optional<PcFormat> pcFormatOf(uint32_t rasterFormat, uint8_t compression)
{
    const uint32_t base = rasterFormat & 0x0F00;
    const uint32_t palette = rasterFormat & 0x6000;
    if (compression != 0) {
        if (palette != 0) return std::nullopt;
        if (compression == 1 && (base == 0x0100 || base == 0x0200)) return PcFormat::Dxt1;
        if (compression == 3 && base == 0x0300) return PcFormat::Dxt3;
        if (compression == 5 && base == 0x0300) return PcFormat::Dxt5;
        return std::nullopt;
    }
    if (palette != 0) {
        if (base != 0x0500 && base != 0x0600) return std::nullopt;
        if (palette == 0x2000) return PcFormat::Pal8;
        if (palette == 0x4000) return PcFormat::Pal4;
        return std::nullopt;
    }
    switch (base) {
    case 0x0100: return PcFormat::R1555;
    case 0x0200: return PcFormat::R565;
    case 0x0300: return PcFormat::R4444;
    case 0x0400: return PcFormat::Lum8;
    case 0x0500: return PcFormat::R8888;
    case 0x0600: return PcFormat::R888;
    case 0x0A00: return PcFormat::R555;
    default: return std::nullopt;
    }
}

// Side of mip level `level` of a side of `side` pixels: halved per level, never below 1.
inline constexpr uint32_t pcLevelSide(uint32_t side, unsigned level) { return level >= 32 ? 1 : std::max(1u, side >> level); }

// Bytes that level `level` of a width x height texture of format f takes.
inline constexpr uint64_t pcLevelBytes(PcFormat f, uint32_t width, uint32_t height, unsigned level)
{
    const PcFormatInfo info = pcFormatInfo(f);
    const uint64_t w = pcLevelSide(width, level), h = pcLevelSide(height, level);
    if (info.blockBytes != 0) return ((w + 3) / 4) * ((h + 3) / 4) * info.blockBytes;
    return w * h * info.pixelBytes;
}

}  // namespace pelvanox::test
