#include "codecs/mipmaps.h"

#include "codecs/raster_format.h"

#include <cstring>
#include <iterator>
#include <stdexcept>

namespace pelvanox {

namespace {

constexpr const char* kNeedsBits32 = "mip levels are filtered from a 32-bit picture";

// The division of an alpha-weighted sum n by the alpha total d (1 .. 4 * 255) as a
// multiplication, exact: with m = floor(2^40 / d) + 1, n * m / 2^40 exceeds n / d by less than
// n / 2^40 < 2^-22 for every n below 2^18 (the largest sum is 4 * 255 * 255 + 510), while n / d
// falls at least 1 / d >= 1 / 1020 short of the next integer, so the floor is the same.
struct Reciprocals {
    uint64_t of[4 * 255 + 1] = {};
    constexpr Reciprocals()
    {
        for (uint64_t d = 1; d < std::size(of); ++d) of[d] = (uint64_t{1} << 40) / d + 1;
    }
};
constexpr Reciprocals kReciprocals;

// One output pixel from the N (1, 2 or 4) input pixels at p[0 .. N).
template <unsigned N>
inline void filterBox(const uint8_t* const* p, uint8_t* out)
{
    constexpr unsigned shift = N == 4 ? 2 : N == 2 ? 1 : 0;
    unsigned alphaSum = 0;
    for (unsigned i = 0; i < N; ++i) alphaSum += p[i][3];
    if (alphaSum == 255 * N || alphaSum == 0) {
        // Equal weights: the weighted mean is the plain one, exactly.
        for (int c = 0; c < 3; ++c) {
            unsigned sum = 0;
            for (unsigned i = 0; i < N; ++i) sum += p[i][c];
            out[c] = static_cast<uint8_t>((sum + N / 2) >> shift);
        }
    } else {
        const uint64_t reciprocal = kReciprocals.of[alphaSum];
        for (int c = 0; c < 3; ++c) {
            unsigned weighted = alphaSum / 2;
            for (unsigned i = 0; i < N; ++i) weighted += p[i][c] * p[i][3];
            out[c] = static_cast<uint8_t>((weighted * reciprocal) >> 40);
        }
    }
    out[3] = static_cast<uint8_t>((alphaSum + N / 2) >> shift);
}

template <unsigned N>
void filterRows(const Bitmap& picture, Bitmap& next, bool twoAcross, bool twoDown)
{
    for (int y = 0; y < next.height(); ++y) {
        const uint8_t* row0 = picture.scanLine(twoDown ? 2 * y : y);
        const uint8_t* row1 = twoDown ? picture.scanLine(2 * y + 1) : row0;
        uint8_t* out = next.scanLine(y);
        const int step = twoAcross ? 8 : 4;
        for (int x = 0; x < next.width(); ++x, out += 4, row0 += step, row1 += step) {
            const uint8_t* box[4] = {row0, twoAcross ? row0 + 4 : row1, row1, row1 + 4};
            filterBox<N>(box, out);
        }
    }
}

}  // namespace

Bitmap nextMipLevel(const Bitmap& picture)
{
    requireBits32(picture, kNeedsBits32);
    const LevelSize size = levelSize(static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height()), 1);
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    Bitmap next(PixelFormat::Bits32, width, height);
    if (picture.width() == 0 || picture.height() == 0) return next;
    // A side of 1 is the only one whose boxes have one pixel across, so a level's boxes all
    // have the same shape.
    const bool twoAcross = picture.width() > 1, twoDown = picture.height() > 1;
    if (twoAcross && twoDown) filterRows<4>(picture, next, true, true);
    else if (twoAcross || twoDown) filterRows<2>(picture, next, twoAcross, twoDown);
    else filterRows<1>(picture, next, false, false);
    return next;
}

std::vector<Bitmap> mipChain(const Bitmap& top, unsigned levelCount)
{
    requireBits32(top, kNeedsBits32);
    const unsigned full = fullMipCount(static_cast<uint32_t>(top.width()), static_cast<uint32_t>(top.height()));
    const unsigned count = levelCount == 0 || levelCount > full ? full : levelCount;
    std::vector<Bitmap> levels;
    levels.reserve(count > 0 ? count - 1 : 0);
    for (unsigned n = 1; n < count; ++n) levels.push_back(nextMipLevel(n == 1 ? top : levels.back()));
    return levels;
}

uint8_t nearestPaletteEntry(const uint8_t* paletteRgba, int entries, uint8_t blue, uint8_t green, uint8_t red,
                            uint8_t alpha)
{
    int best = 0;
    unsigned bestDistance = UINT32_MAX;
    for (int i = 0; i < entries; ++i) {
        const uint8_t* e = paletteRgba + 4 * i;
        auto d = [](int a, int b) { return static_cast<unsigned>((a - b) * (a - b)); };
        const unsigned distance = d(e[0], red) + d(e[1], green) + d(e[2], blue) + d(e[3], alpha);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

std::vector<uint8_t> paletteIndicesOf(const Bitmap& picture, const uint8_t* paletteRgba, int entries)
{
    requireBits32(picture, kNeedsBits32);
    std::vector<uint8_t> indices(static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()));
    uint8_t* dst = indices.data();
    // Neighbouring pixels are often the same colour; the last answer is kept for them.
    uint32_t lastColour = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* p = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += 4) {
            uint32_t colour;
            std::memcpy(&colour, p, 4);
            if (!haveLast || colour != lastColour) {
                lastIndex = nearestPaletteEntry(paletteRgba, entries, p[0], p[1], p[2], p[3]);
                lastColour = colour;
                haveLast = true;
            }
            *dst++ = lastIndex;
        }
    }
    return indices;
}

}  // namespace pelvanox
