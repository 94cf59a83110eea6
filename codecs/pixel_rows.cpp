/*
 * Computes weighted means of bytes and rearranges 4-byte pixels, with vector loops on x86-64 and
 * plain loops elsewhere or on request. A caller first gets a ByteMean from byteMean, which
 * replaces the division by a checked multiplier and shift, then passes it to the mean functions
 * for the rows that share those weights. The public functions at the end pick a loop by Path and
 * processor. The vector loops work on whole blocks and leave the rest of a row to the plain ones,
 * so both must round alike. Between calls only a per-thread multiplier and the processor check are
 * kept.
 */
#include "codecs/pixel_rows.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
// Where this is not defined, Path::Best runs the plain loops, so code outside the guarded blocks
// must not name a vector function.
#define PELVANOX_X86 1
#endif

namespace pelvanox {

namespace {

// The 16-bit sum cannot wrap because byteMean refuses weights that add up to more than 257.
// Weights 1 and 2 get the multiplier 21846 and shift 0: bytes 10 and 20 sum to 50, 50 * 21846 is
// 1092300, and its upper 16 bits are 16, which is 50 / 3 rounded down.
uint8_t meanOf(const ByteMean& m, uint8_t a, uint8_t b)
{
    const auto sum = static_cast<uint16_t>(m.wa * a + m.wb * b);
    return static_cast<uint8_t>(static_cast<uint16_t>((uint32_t{sum} * m.magic) >> 16) >> m.shift);
}

void meanPlain(const ByteMean& m, const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n)
{
    for (size_t i = 0; i < n; ++i) out[i] = meanOf(m, a[i], b[i]);
}

void fourthPlain(const ByteMean& m, const uint8_t* in, uint8_t* out, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x, in += 4, out += 3)
        for (int k = 0; k < 3; ++k) out[k] = meanOf(m, in[k], in[3]);
}

void packPlain(const uint8_t* in, uint8_t* out, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
}

void greyPlain(uint8_t* p, size_t count)
{
    for (size_t i = 0; i < count; ++i, p += 4) {
        // The fourth byte must be copied before 255 replaces it.
        p[0] = p[1] = p[2] = p[3];
        p[3] = 255;
    }
}

void opaquePlain(uint8_t* p, size_t count)
{
    for (size_t i = 0; i < count; ++i) p[4 * i + 3] = 255;
}

#if defined(PELVANOX_X86)

// Sixteen bytes of means: the bytes widened to 16 bits, weighed, summed, divided by the multiplier.
__m128i mean16(__m128i a, __m128i b, __m128i wa, __m128i wb, __m128i magic, __m128i shift)
{
    const __m128i zero = _mm_setzero_si128();
    // Keeping the low 16 bits of the products is enough, since even the full weighted sum fits in
    // 16 unsigned bits.
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
    // The high half of the unsigned product is the shift by 16 in meanOf; a signed multiply would
    // misread multipliers from 32768 up. The quotients are at most 255, so the saturating pack
    // changes none, and it restores the byte order the unpacking split.
    return _mm_packus_epi16(_mm_srl_epi16(_mm_mulhi_epu16(lo, magic), shift),
                            _mm_srl_epi16(_mm_mulhi_epu16(hi, magic), shift));
}

void meanSse2(const ByteMean& m, const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n)
{
    const __m128i wa = _mm_set1_epi16(static_cast<short>(m.wa));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(m.wb));
    const __m128i magic = _mm_set1_epi16(static_cast<short>(m.magic));
    const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(m.shift));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mean16(va, vb, wa, wb, magic, shift));
    }
    // Takes the last 0 to 15 bytes, so nothing is read or written past n.
    meanPlain(m, a + i, b + i, out + i, n - i);
}

// Sixteen pixels into 48 bytes: each group of four packed by a byte shuffle into 12 bytes, the
// groups joined by byte shifts.
__attribute__((target("ssse3"))) void packSsse3(const uint8_t* in, uint8_t* out, size_t pixels)
{
    // An index of -1 makes the shuffle write zero, so the top four bytes stay clear for the OR
    // with the next group.
    const __m128i take = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t x = 0;
    for (; x + 16 <= pixels; x += 16) {
        const uint8_t* p = in + 4 * x;
        const __m128i s0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), take);
        const __m128i s1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), take);
        const __m128i s2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), take);
        const __m128i s3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), take);
        uint8_t* o = out + 3 * x;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(s0, _mm_slli_si128(s1, 12)));
        // The last 8 bytes of the second group, then the first 8 of the third; its other 4 open
        // the next store. The three stores fill exactly 48 bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_or_si128(_mm_srli_si128(s1, 4), _mm_slli_si128(s2, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_or_si128(_mm_srli_si128(s2, 8), _mm_slli_si128(s3, 4)));
    }
    packPlain(in + 4 * x, out + 3 * x, pixels - x);
}

// The shuffle that pairs output bytes `start` to `start` + 7 of a window with their fourth bytes.
constexpr std::array<int8_t, 16> pairsFrom(int start)
{
    std::array<int8_t, 16> mask{};
    for (int i = 0; i < 8; ++i) {
        const int k = start + i;
        // Output byte k belongs to pixel k / 3, channel k % 3. From start 2, the last k is 9:
        // pixel 3, channel 0, so the pair is 12 and 15, still inside the 16-byte window.
        mask[2 * i] = static_cast<int8_t>(4 * (k / 3) + k % 3);
        mask[2 * i + 1] = static_cast<int8_t>(4 * (k / 3) + 3);
    }
    return mask;
}
constexpr std::array<int8_t, 16> kPairs[3] = {pairsFrom(0), pairsFrom(1), pairsFrom(2)};

// The row's constants, spread once over the lanes. Each 16-bit lane of weights has wa in its low
// byte and wb in its high byte, matching the order of colour byte and fourth byte in the pairs.
struct FourthWeights {
    __m128i weights, magic, shift;
};

__attribute__((target("ssse3"))) __m128i eightMeans(const uint8_t* window, int start, const FourthWeights& w)
{
    const __m128i pattern = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPairs[start].data()));
    const __m128i paired = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)), pattern);
    // The multiply-add takes the pixels as unsigned and the weights as signed bytes, so the
    // operands cannot be swapped.
    return _mm_srl_epi16(_mm_mulhi_epu16(_mm_maddubs_epi16(paired, w.weights), w.magic), w.shift);
}

// Sixteen pixels into 48 bytes of means, eight at a time: a shuffle pairs each colour byte with its
// pixel's fourth byte, one multiply-add weighs both. The window of each eight starts at the pixel
// of its first byte, so every pattern reads within 16 bytes; the pairs' sums stay within 16 signed
// bits while the weights are signed bytes that add up to 128 at most.
__attribute__((target("ssse3"))) size_t fourthSsse3(const ByteMean& m, const uint8_t* in, uint8_t* out, size_t pixels)
{
    // Output bytes 8j to 8j + 7 start at byte 8j - 3p of pixel p = 8j / 3: 0, 2, 1, 0, 2, 1.
    const FourthWeights w{_mm_set1_epi16(static_cast<short>(m.wa | (m.wb << 8))),
                          _mm_set1_epi16(static_cast<short>(m.magic)), _mm_cvtsi32_si128(static_cast<int>(m.shift))};
    size_t x = 0;
    // The last window of sixteen pixels reads 4 bytes into the seventeenth.
    for (; x + 17 <= pixels; x += 16) {
        const uint8_t* p = in + 4 * x;
        uint8_t* o = out + 3 * x;
        // Output byte 8 is channel 2 of pixel 2, hence the window at p + 8 with start 2; byte 16
        // is channel 1 of pixel 5, hence p + 20 with start 1.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(eightMeans(p, 0, w), eightMeans(p + 8, 2, w)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16),
                         _mm_packus_epi16(eightMeans(p + 20, 1, w), eightMeans(p + 32, 0, w)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32),
                         _mm_packus_epi16(eightMeans(p + 40, 2, w), eightMeans(p + 52, 1, w)));
    }
    // The caller must finish the row from here: of 32 pixels, 16 are left over, because a second
    // block would read into a 33rd.
    return x;
}

// The alpha byte moved down into the three colour bytes by shifts, the alpha set.
void greySse2(uint8_t* p, size_t count)
{
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + 4 * i);
        const __m128i a = _mm_srli_epi32(_mm_loadu_si128(at), 24);
        // An alpha of 0x80 becomes 0x00808080 here and 0xFF808080 once the opaque mask is added.
        const __m128i grey = _mm_or_si128(_mm_or_si128(a, _mm_slli_epi32(a, 8)), _mm_slli_epi32(a, 16));
        _mm_storeu_si128(at, _mm_or_si128(grey, opaque));
    }
    greyPlain(p + 4 * i, count - i);
}

void opaqueSse2(uint8_t* p, size_t count)
{
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + 4 * i);
        _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), opaque));
    }
    opaquePlain(p + 4 * i, count - i);
}

// Must be true before packSsse3 or fourthSsse3 is called, as both are compiled for instructions
// that plain x86-64 does not promise.
bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

}  // namespace

std::optional<ByteMean> byteMean(uint32_t wa, uint32_t wb)
{
    const uint64_t total = uint64_t{wa} + wb;
    // The 64-bit total keeps large weights from wrapping past this test. A total of 257 gives
    // 65535 and passes; 258 does not.
    if (total == 0 || 255 * total > 0xFFFF) return std::nullopt;
    // The last pair's answer, so that the check runs once for a series of redraws.
    thread_local uint64_t cachedTotal = 0;
    thread_local std::optional<ByteMean> cached;
    // The multiplier depends on the total alone, so weights 1, 2 and 2, 1 share it. The starting
    // value 0 never matches, since a zero total has already returned.
    if (total != cachedTotal) {
        cached.reset();
        for (unsigned shift = 0; shift <= 16 && !cached; ++shift) {
            // The quotient is rounded up, because a multiplier rounded down would put exact
            // multiples of the total one too low. The smallest shift that passes wins: a total of
            // 2 gets 32768 with shift 0, a total of 255 gets 32897 with shift 7.
            const uint64_t magic = ((uint64_t{1} << (16 + shift)) + total - 1) / total;
            // The multiplier has to fit a 16-bit lane. A total of 1 needs at least 65536, so it
            // ends with no answer.
            if (magic > 0xFFFF) continue;
            bool exact = true;
            for (uint32_t sum = 0; sum <= 255 * total && exact; ++sum)
                exact = ((sum * magic) >> (16 + shift)) == sum / total;
            if (exact) cached = ByteMean{0, 0, static_cast<uint16_t>(magic), shift};
        }
        // Set after a failed search too, so that a total without a multiplier is not searched
        // again on the next call.
        cachedTotal = total;
    }
    if (!cached) return std::nullopt;
    ByteMean mean = *cached;
    mean.wa = static_cast<uint16_t>(wa);
    mean.wb = static_cast<uint16_t>(wb);
    return mean;
}

void meanRow(const ByteMean& mean, const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n, Path path)
{
#if defined(PELVANOX_X86)
    if (path == Path::Best) return meanSse2(mean, a, b, out, n);
#endif
    (void)path;
    meanPlain(mean, a, b, out, n);
}

void meanWithFourthByte(const ByteMean& mean, const uint8_t* in, uint8_t* out, size_t pixels, Path path)
{
    // Stays 0 when the vector loop is not taken, and the plain loop then does the whole row.
    size_t x = 0;
#if defined(PELVANOX_X86)
    // A weight of 128 would turn negative as a signed byte. The sum limit keeps 255 * 128 = 32640
    // under 32767, where the multiply-add saturates; other weights take the plain loop.
    if (path == Path::Best && hasSsse3() && mean.wa <= 127 && mean.wb <= 127 && mean.wa + mean.wb <= 128)
        x = fourthSsse3(mean, in, out, pixels);
#endif
    fourthPlain(mean, in + 4 * x, out + 3 * x, pixels - x);
}

void pack32To24(const uint8_t* in, uint8_t* out, size_t pixels, Path path)
{
#if defined(PELVANOX_X86)
    if (path == Path::Best && hasSsse3()) return packSsse3(in, out, pixels);
#endif
    (void)path;
    packPlain(in, out, pixels);
}

void greyOfAlpha(uint8_t* pixels, size_t count, Path path)
{
#if defined(PELVANOX_X86)
    if (path == Path::Best) return greySse2(pixels, count);
#endif
    (void)path;
    greyPlain(pixels, count);
}

void opaqueAlpha(uint8_t* pixels, size_t count, Path path)
{
#if defined(PELVANOX_X86)
    if (path == Path::Best) return opaqueSse2(pixels, count);
#endif
    (void)path;
    opaquePlain(pixels, count);
}

}  // namespace pelvanox
