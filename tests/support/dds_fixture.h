// Test fixture: a writer of DDS and TGA files field by field, apart from the program's own codecs,
// so that their readers are tested against files made another way.
#pragma once

#include "tests/support/txd_builder.h"

#include <array>
#include <cstdint>
#include <string>

namespace pelvanox::test {

// DDS pixel format flags and caps as other programs write them.
namespace dds {
constexpr uint32_t AlphaPixels = 0x1, Alpha = 0x2, FourCc = 0x4, Rgb = 0x40, Yuv = 0x200, Luminance = 0x20000;
constexpr uint32_t MipCountFlag = 0x20000, DepthFlag = 0x800000;
constexpr uint32_t CubeMap = 0xFE00, Volume = 0x200000;
}  // namespace dds

struct DdsSpec {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mipCount = 0;  // nonzero: written with its flag and the mip caps
    std::string fourCc;     // "DXT1" ...: a FOURCC pixel format, else the masks below
    uint32_t pfFlags = dds::Rgb | dds::AlphaPixels;
    uint32_t bits = 32;
    std::array<uint32_t, 4> masks{0xFF0000, 0xFF00, 0xFF, 0xFF000000};  // red, green, blue, alpha
    uint32_t caps2 = 0;
    uint32_t depth = 0;  // nonzero: written with its flag
    uint32_t headerSize = 124;
    uint32_t pfSize = 32;
    Bytes data;  // everything after the 128 header bytes
};

Bytes buildDds(const DdsSpec& spec);

struct TgaSpec {
    uint8_t type = 2;  // 1 colour-mapped, 2 true colour, 3 grey; +8 RLE
    uint16_t width = 2;
    uint16_t height = 2;
    uint8_t bits = 32;
    uint8_t descriptor = 8;  // alpha bits, 0x10 right to left, 0x20 top down
    Bytes id;
    uint8_t mapType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapBits = 0;
    Bytes map;   // the colour map's bytes as written
    Bytes data;  // the pixels as written, RLE packets included
};

Bytes buildTga(const TgaSpec& spec);

}  // namespace pelvanox::test
