// The inner step of the colour block search: how far a block's pixels lie from a palette of
// three or four colours, each pixel taking its nearest entry. The SSE2 and AVX2 forms give the
// scalar form's sums and indices (integer arithmetic, the same order of ties).
#pragma once

#include "codecs/dxt_block.h"

#include <cstdint>

namespace pelvanox::dxt {

// A block laid out once for the kernels: red and green, and blue and zero, in pairs of 16-bit
// values (so one multiply-add squares and sums two channels), and which pixels count: a pixel
// that does not (alpha below 128 in a DXT1 with alpha) takes index 3 and adds no error.
struct PreparedBlock {
    alignas(32) int16_t redGreen[32];
    alignas(32) int16_t blueZero[32];
    alignas(32) int32_t countedMask[16];  // -1 where the pixel counts
    uint16_t counted = 0;                 // bit i: pixel i counts
    uint32_t skippedIndices = 0;          // index 3 at every pixel that does not
    const BlockPixels* pixels = nullptr;
};

PreparedBlock prepareBlock(const BlockPixels& pixels, uint16_t counted);

struct ColourPalette {
    int16_t r[4], g[4], b[4];
    int count = 4;
};

struct NearestEntries {
    uint32_t error = 0;
    uint32_t indices = 0;  // two bits a pixel, pixel 0 lowest; 3 for a pixel that does not count
};

// The summed squared error of the counted pixels, each at its nearest entry; once the sum
// reaches `bound` the kernel may stop and return any value not below it.
uint32_t paletteError(const PreparedBlock& block, const ColourPalette& palette, Kernel kernel, uint32_t bound = UINT32_MAX);
// The same, with every pixel's entry (the lowest index of equally near ones).
NearestEntries nearestEntries(const PreparedBlock& block, const ColourPalette& palette, Kernel kernel);

}  // namespace pelvanox::dxt
