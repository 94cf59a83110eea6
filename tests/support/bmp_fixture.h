// Test fixture: a writer of BMP files field by field, apart from the program's own BMP code, so
// that the reader is tested against files made another way.
#pragma once

#include "tests/support/txd_builder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pelvanox::test {

struct BmpSpec {
    int32_t width = 2;
    int32_t height = 2;                 // the rows given; written negated when topDown
    uint16_t bpp = 24;
    bool topDown = false;
    uint32_t compression = 0;           // 0 BI_RGB, 3 BI_BITFIELDS, 1 RLE8 ...
    uint32_t headerSize = 40;           // 40, 108 (V4), 124 (V5) ...
    std::vector<uint32_t> masks;        // red, green, blue (and alpha): in the header when it has room, else after it
    std::vector<std::array<uint8_t, 4>> palette;  // blue, green, red, reserved
    std::optional<uint32_t> colorsUsed; // default: the palette's length
    std::vector<Bytes> rows;            // top row first, each without its fill bytes
    Bytes encoded;                      // pixel bytes written as they are after the rows (RLE runs)
    std::optional<int32_t> heightField; // overrides the height field as written
    std::optional<uint32_t> pixelOffsetField;
};

Bytes buildBmp(const BmpSpec& spec);

}  // namespace pelvanox::test
