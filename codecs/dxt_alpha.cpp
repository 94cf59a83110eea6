// The alpha halves of DXT3 (four bits a pixel) and DXT5 (two ends and 3-bit indices into eight
// values). DXT5's two kinds are both searched: eight values between the ends (first end the
// greater), or six between them and 0 and 255 (first end not greater), which suits blocks
// that are partly fully transparent or fully opaque.
#include "codecs/dxt_block.h"
#include "codecs/raster_channels.h"

#include <algorithm>
#include <cmath>

namespace pelvanox::dxt {

namespace {

struct AlphaCodes {
    int value[8];
};

// The decoder's eight values for two ends.
AlphaCodes codesOf(int a0, int a1)
{
    AlphaCodes codes;
    codes.value[0] = a0, codes.value[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) codes.value[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) codes.value[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        codes.value[6] = 0, codes.value[7] = 255;
    }
    return codes;
}

struct AlphaFit {
    uint32_t error = 0;
    uint64_t indices = 0;  // three bits a pixel, pixel 0 lowest
};

template <bool WithIndices>
AlphaFit fitAlpha(const uint8_t alpha[16], const AlphaCodes& codes)
{
    AlphaFit fit;
    for (int i = 0; i < 16; ++i) {
        int best = 1 << 30, index = 0;
        for (int k = 0; k < 8; ++k) {
            const int d = alpha[i] - codes.value[k];
            if (d * d < best) best = d * d, index = k;
        }
        fit.error += static_cast<uint32_t>(best);
        if constexpr (WithIndices) fit.indices |= static_cast<uint64_t>(index) << (3 * i);
    }
    return fit;
}

// The best pair of ends of one kind found so far: eight values keep a0 > a1, six a0 <= a1.
struct AlphaSearch {
    const uint8_t* alpha;
    bool eight;
    uint32_t error = UINT32_MAX;
    int a0 = 0, a1 = 0;

    bool tryEnds(int hi, int lo)
    {
        hi = std::clamp(hi, 0, 255), lo = std::clamp(lo, 0, 255);
        if (hi < lo) std::swap(hi, lo);
        if (eight && hi == lo) return false;
        const int x0 = eight ? hi : lo, x1 = eight ? lo : hi;
        if (x0 == a0 && x1 == a1 && error != UINT32_MAX) return false;
        const uint32_t e = fitAlpha<false>(alpha, codesOf(x0, x1)).error;
        if (e >= error) return false;
        error = e, a0 = x0, a1 = x1;
        return true;
    }

    int high() const { return std::max(a0, a1); }
    int low() const { return std::min(a0, a1); }
};

// Least squares on the ends for the indices the best ends give, in sevenths or fifths.
void refineAlpha(AlphaSearch& s)
{
    const AlphaFit fit = fitAlpha<true>(s.alpha, codesOf(s.a0, s.a1));
    const int scale = s.eight ? 7 : 5;
    long aa = 0, bb = 0, ab = 0, ax = 0, bx = 0;
    for (int i = 0; i < 16; ++i) {
        const int index = static_cast<int>(fit.indices >> (3 * i) & 7);
        if (!s.eight && index >= 6) continue;  // 0 and 255 do not depend on the ends
        const int alpha = index == 0 ? scale : index == 1 ? 0 : scale - (index - 1);
        const int beta = scale - alpha;
        aa += alpha * alpha, bb += beta * beta, ab += alpha * beta;
        ax += alpha * s.alpha[i], bx += beta * s.alpha[i];
    }
    const long det = aa * bb - ab * ab;
    if (det == 0) return;
    const double f = static_cast<double>(scale) / static_cast<double>(det);
    const int e0 = static_cast<int>(std::lround(static_cast<double>(ax * bb - bx * ab) * f));
    const int e1 = static_cast<int>(std::lround(static_cast<double>(bx * aa - ax * ab) * f));
    s.tryEnds(e0, e1);
}

// Each end moved by a few steps, while that lowers the error.
void walkAlpha(AlphaSearch& s, int reach, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        bool moved = false;
        for (int step = 1; step <= reach; ++step)
            for (int d : {-step, step}) {
                const int hi = s.high(), lo = s.low();
                moved |= s.tryEnds(hi + d, lo);
                moved |= s.tryEnds(hi, lo + d);
            }
        if (!moved) return;
    }
}

void searchAlpha(AlphaSearch& s, int lo, int hi, DxtQuality quality)
{
    s.tryEnds(hi, lo);
    if (quality == DxtQuality::Fast) return;
    refineAlpha(s);
    if (quality == DxtQuality::Best) {
        for (int dh = -6; dh <= 1; ++dh)
            for (int dl = -1; dl <= 6; ++dl) s.tryEnds(hi + dh, lo + dl);
        walkAlpha(s, 4, 16);
        refineAlpha(s);
        walkAlpha(s, 2, 16);
    } else {
        walkAlpha(s, 1, 2);
    }
}

}  // namespace

void encodeAlphaBlock5(const uint8_t alpha[16], DxtQuality quality, uint8_t out[8])
{
    int lo = 255, hi = 0, innerLo = 255, innerHi = 0;
    for (int i = 0; i < 16; ++i) {
        lo = std::min<int>(lo, alpha[i]), hi = std::max<int>(hi, alpha[i]);
        if (alpha[i] != 0 && alpha[i] != 255) innerLo = std::min<int>(innerLo, alpha[i]), innerHi = std::max<int>(innerHi, alpha[i]);
    }
    AlphaSearch eight{alpha, true};
    AlphaSearch six{alpha, false};
    if (lo == hi) {
        six.a0 = six.a1 = lo;  // one value: every index 0
        six.error = 0;
    } else {
        searchAlpha(eight, lo, hi, quality);
        // Six values matter where 0 or 255 is among the pixels.
        const bool extremes = lo == 0 || hi == 255;
        if (extremes || quality == DxtQuality::Best) {
            if (innerLo > innerHi) innerLo = innerHi = lo == 0 ? hi : lo;
            searchAlpha(six, extremes ? innerLo : lo, extremes ? innerHi : hi, quality);
        }
    }
    const AlphaSearch& s = six.error <= eight.error ? six : eight;
    const AlphaFit fit = fitAlpha<true>(alpha, codesOf(s.a0, s.a1));
    out[0] = static_cast<uint8_t>(s.a0), out[1] = static_cast<uint8_t>(s.a1);
    for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<uint8_t>(fit.indices >> (8 * i));
}

void encodeAlphaBlock3(const uint8_t alpha[16], uint8_t out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(narrow4(alpha[2 * i]) | narrow4(alpha[2 * i + 1]) << 4);
}

}  // namespace pelvanox::dxt
