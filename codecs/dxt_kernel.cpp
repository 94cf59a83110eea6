/*
 * Measures how well a palette fits a 4 x 4 block, as the sum of squared red, green and blue
 * differences. prepareBlock lays the pixels out once, then paletteError can score many palettes
 * against them, and nearestEntries also yields the packed indices. Both choose a scalar or SIMD
 * form by the Kernel argument, without checking that the processor supports it. A change to one
 * form's arithmetic or tie order has to be made in the others too, or the encoded bytes would
 * depend on the machine.
 */
#include "codecs/dxt_kernel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace pelvanox::dxt {

namespace {

inline uint32_t squaredDistance(const BlockPixels& p, int i, const ColourPalette& palette, int k)
{
    // For channels of 0 to 255 the result is at most 3 * 255 * 255 = 195075, and sixteen of these,
    // 3121200, fit easily in 32 bits.
    const int dr = p.r[i] - palette.r[k], dg = p.g[i] - palette.g[k], db = p.b[i] - palette.b[k];
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Each form may stop once the sum reaches `bound` and return any value not below it: the
// search only asks whether a pair beats the best so far.
uint32_t scalarError(const PreparedBlock& block, const ColourPalette& palette, uint32_t bound)
{
    uint32_t total = 0;
    for (int i = 0; i < 16; ++i) {
        if (!(block.counted >> i & 1)) continue;
        uint32_t best = squaredDistance(*block.pixels, i, palette, 0);
        for (int k = 1; k < palette.count; ++k) {
            const uint32_t e = squaredDistance(*block.pixels, i, palette, k);
            if (e < best) best = e;
        }
        total += best;
        // Tested only after pixels 7 and 15, the halves of the block. When pixel 7 does not count,
        // the continue above passes over the test, which only means that the sum runs on.
        if ((i & 7) == 7 && total >= bound) return total;
    }
    return total;
}

#if defined(__SSE2__)
// Entry k's red and green as the pair of 16-bit values a pixel's pair is laid out as.
inline int redGreenPair(const ColourPalette& palette, int k)
{
    // Red goes in the low half and green in the high one: red 16 and green 2 give 2 * 65536 + 16 =
    // 131088. The cast through uint16_t stops the sign bits of a negative red from running into
    // green.
    return static_cast<int>(static_cast<uint16_t>(palette.r[k]) | static_cast<uint32_t>(static_cast<uint16_t>(palette.g[k])) << 16);
}

// Four pixels' squared distances from one entry.
inline __m128i squaredDistances(__m128i redGreen, __m128i blueZero, __m128i entryRedGreen, __m128i entryBlue)
{
    const __m128i drg = _mm_sub_epi16(redGreen, entryRedGreen);
    const __m128i db = _mm_sub_epi16(blueZero, entryBlue);
    // The multiply-add turns each lane's pair into dr * dr + dg * dg; blue's partner is zero on
    // both sides, so its lane gives db * db alone. This needs a palette blue that is not negative,
    // since sign extension would fill the upper half.
    return _mm_add_epi32(_mm_madd_epi16(drg, drg), _mm_madd_epi16(db, db));
}

// Adds the two halves, then the neighbours, until the lowest lane holds the whole sum: lanes 1, 2,
// 3, 4 become 4, 6, 4, 6 and then 10 everywhere.
inline uint32_t sumOf(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

uint32_t sse2Error(const PreparedBlock& block, const ColourPalette& palette, uint32_t bound)
{
    __m128i entryRedGreen[4], entryBlue[4];
    for (int k = 0; k < palette.count; ++k)
        entryRedGreen[k] = _mm_set1_epi32(redGreenPair(palette, k)), entryBlue[k] = _mm_set1_epi32(palette.b[k]);
    __m128i total = _mm_setzero_si128();
    for (int q = 0; q < 4; ++q) {
        // The aligned loads rely on the alignas(32) of PreparedBlock's arrays; eight 16-bit values
        // fill one register with the pairs of four pixels.
        const __m128i rg = _mm_load_si128(reinterpret_cast<const __m128i*>(block.redGreen + 8 * q));
        const __m128i bz = _mm_load_si128(reinterpret_cast<const __m128i*>(block.blueZero + 8 * q));
        __m128i best = _mm_set1_epi32(0x7FFFFFFF);
        for (int k = 0; k < palette.count; ++k) {
            const __m128i e = squaredDistances(rg, bz, entryRedGreen[k], entryBlue[k]);
            const __m128i less = _mm_cmplt_epi32(e, best);
            // SSE2 has no 32-bit minimum, so the comparison mask picks e where it is smaller and
            // the old best elsewhere.
            best = _mm_or_si128(_mm_and_si128(less, e), _mm_andnot_si128(less, best));
        }
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(block.countedMask + 4 * q));
        total = _mm_add_epi32(total, _mm_and_si128(best, mask));
        if (q == 1) {
            const uint32_t half = sumOf(total);
            if (half >= bound) return half;
        }
    }
    return sumOf(total);
}

// Eight pixels a register; the same sums as the forms above.
__attribute__((target("avx2"))) uint32_t avx2Error(const PreparedBlock& block, const ColourPalette& palette,
                                                      uint32_t bound)
{
    // The target attribute lets this function use AVX2 whatever the rest of the file is built for,
    // so it may only be called where the processor has it.
    __m256i entryRedGreen[4], entryBlue[4];
    for (int k = 0; k < palette.count; ++k) {
        entryRedGreen[k] = _mm256_set1_epi32(redGreenPair(palette, k));
        entryBlue[k] = _mm256_set1_epi32(palette.b[k]);
    }
    __m256i total = _mm256_setzero_si256();
    for (int h = 0; h < 2; ++h) {
        const __m256i rg = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.redGreen + 16 * h));
        const __m256i bz = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.blueZero + 16 * h));
        __m256i best = _mm256_set1_epi32(0x7FFFFFFF);
        for (int k = 0; k < palette.count; ++k) {
            const __m256i drg = _mm256_sub_epi16(rg, entryRedGreen[k]);
            const __m256i db = _mm256_sub_epi16(bz, entryBlue[k]);
            best = _mm256_min_epi32(best, _mm256_add_epi32(_mm256_madd_epi16(drg, drg), _mm256_madd_epi16(db, db)));
        }
        const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.countedMask + 8 * h));
        total = _mm256_add_epi32(total, _mm256_and_si256(best, mask));
        const uint32_t sum = sumOf(_mm_add_epi32(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1)));
        if (h == 0 && sum >= bound) return sum;
        if (h == 1) return sum;
    }
    return 0;
}

NearestEntries simdNearest(const PreparedBlock& block, const ColourPalette& palette)
{
    __m128i entryRedGreen[4], entryBlue[4];
    for (int k = 0; k < palette.count; ++k)
        entryRedGreen[k] = _mm_set1_epi32(redGreenPair(palette, k)), entryBlue[k] = _mm_set1_epi32(palette.b[k]);
    // Lane j of a quarter holds its pixel's index in its low 16 bits; multiplied by 4^j and
    // summed, the quarter's four indices make one byte.
    const __m128i placeValues = _mm_setr_epi32(1, 4, 16, 64);
    __m128i total = _mm_setzero_si128();
    uint32_t indices = 0;
    for (int q = 0; q < 4; ++q) {
        const __m128i rg = _mm_load_si128(reinterpret_cast<const __m128i*>(block.redGreen + 8 * q));
        const __m128i bz = _mm_load_si128(reinterpret_cast<const __m128i*>(block.blueZero + 8 * q));
        __m128i best = _mm_set1_epi32(0x7FFFFFFF), index = _mm_setzero_si128();
        for (int k = 0; k < palette.count; ++k) {
            const __m128i e = squaredDistances(rg, bz, entryRedGreen[k], entryBlue[k]);
            const __m128i less = _mm_cmplt_epi32(e, best);
            best = _mm_or_si128(_mm_and_si128(less, e), _mm_andnot_si128(less, best));
            // The index changes only where e is strictly smaller, so of two equally near entries
            // the lower k stays, as in scalarNearest.
            index = _mm_or_si128(_mm_and_si128(less, _mm_set1_epi32(k)), _mm_andnot_si128(less, index));
        }
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(block.countedMask + 4 * q));
        total = _mm_add_epi32(total, _mm_and_si128(best, mask));
        // Indices 1, 0, 3, 2 give 1 + 0 + 48 + 128 = 177, the byte 0xB1 with the first pixel in
        // the lowest two bits; quarter q then lands at bit 8 * q.
        __m128i placed = _mm_madd_epi16(index, placeValues);
        placed = _mm_add_epi32(placed, _mm_shuffle_epi32(placed, _MM_SHUFFLE(1, 0, 3, 2)));
        placed = _mm_add_epi32(placed, _mm_shuffle_epi32(placed, _MM_SHUFFLE(2, 3, 0, 1)));
        indices |= static_cast<uint32_t>(_mm_cvtsi128_si32(placed)) << (8 * q);
    }
    // Pixels that do not count were matched to an entry too; the OR with 3 overrides whatever
    // index they got, and the mask has kept their distance out of the total.
    return {sumOf(total), indices | block.skippedIndices};
}
#endif

NearestEntries scalarNearest(const PreparedBlock& block, const ColourPalette& palette)
{
    NearestEntries out;
    for (int i = 0; i < 16; ++i) {
        if (!(block.counted >> i & 1)) {
            out.indices |= 3u << (2 * i);
            continue;
        }
        uint32_t best = squaredDistance(*block.pixels, i, palette, 0);
        uint32_t index = 0;
        for (int k = 1; k < palette.count; ++k) {
            const uint32_t e = squaredDistance(*block.pixels, i, palette, k);
            if (e < best) best = e, index = static_cast<uint32_t>(k);
        }
        out.error += best;
        out.indices |= index << (2 * i);
    }
    return out;
}

}  // namespace

Kernel defaultKernel()
{
#if defined(__SSE2__)
    // The processor is asked once, on the first call, and the answer is kept for the rest of the
    // run.
    static const Kernel best = __builtin_cpu_supports("avx2") ? Kernel::Avx2 : Kernel::Sse2;
    return best;
#else
    return Kernel::Scalar;
#endif
}

bool kernelAvailable(Kernel kernel)
{
#if defined(__SSE2__)
    return kernel != Kernel::Avx2 || __builtin_cpu_supports("avx2");
#else
    return kernel == Kernel::Scalar;
#endif
}

PreparedBlock prepareBlock(const BlockPixels& pixels, uint16_t counted)
{
    PreparedBlock block;
    // Only the address is kept, so the pixels must outlive the prepared block; the scalar forms
    // read the colours through it, while the SIMD forms use the arrays.
    block.pixels = &pixels;
    block.counted = counted;
    for (int i = 0; i < 16; ++i) {
        block.redGreen[2 * i] = pixels.r[i], block.redGreen[2 * i + 1] = pixels.g[i];
        block.blueZero[2 * i] = pixels.b[i], block.blueZero[2 * i + 1] = 0;
        block.countedMask[i] = (counted >> i & 1) ? -1 : 0;
        if (!(counted >> i & 1)) block.skippedIndices |= 3u << (2 * i);
    }
    return block;
}

uint32_t paletteError(const PreparedBlock& block, const ColourPalette& palette, Kernel kernel, uint32_t bound)
{
#if defined(__SSE2__)
    if (kernel == Kernel::Avx2) return avx2Error(block, palette, bound);
    if (kernel == Kernel::Sse2) return sse2Error(block, palette, bound);
#endif
    return scalarError(block, palette, bound);
}

NearestEntries nearestEntries(const PreparedBlock& block, const ColourPalette& palette, Kernel kernel)
{
#if defined(__SSE2__)
    // Avx2 takes this 128-bit form as well; only paletteError has a separate AVX2 version.
    if (kernel != Kernel::Scalar) return simdNearest(block, palette);
#endif
    (void)kernel;
    return scalarNearest(block, palette);
}

}  // namespace pelvanox::dxt
