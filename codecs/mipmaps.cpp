#include "codecs/mipmaps.h"

#include "codecs/raster_format.h"

#include <cstring>
#include <stdexcept>

namespace pelvanox {

namespace {

void requireBgra(const Bitmap& picture)
{
    if (picture.pixelFormat() != PixelFormat::Bits32)
        throw std::invalid_argument("mip levels are filtered from a 32-bit picture");
}

// One output pixel from the n (1, 2 or 4) input pixels at p[0 .. n).
inline void filterBox(const uint8_t* const* p, unsigned n, uint8_t* out)
{
    unsigned alphaSum = 0;
    for (unsigned i = 0; i < n; ++i) alphaSum += p[i][3];
    const unsigned half = n / 2;
    for (int c = 0; c < 3; ++c) {
        unsigned value = 0;
        if (alphaSum == 255 * n || alphaSum == 0) {
            // Equal weights: the weighted mean reduces to the plain one, exactly.
            unsigned sum = 0;
            for (unsigned i = 0; i < n; ++i) sum += p[i][c];
            value = (sum + half) / n;
        } else {
            unsigned weighted = 0;
            for (unsigned i = 0; i < n; ++i) weighted += p[i][c] * p[i][3];
            value = (weighted + alphaSum / 2) / alphaSum;
        }
        out[c] = static_cast<uint8_t>(value);
    }
    out[3] = static_cast<uint8_t>((alphaSum + half) / n);
}

}  // namespace

Bitmap nextMipLevel(const Bitmap& picture)
{
    requireBgra(picture);
    const LevelSize size = levelSize(static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height()), 1);
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    Bitmap next(PixelFormat::Bits32, width, height);
    if (picture.width() == 0 || picture.height() == 0) return next;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row0 = picture.scanLine(2 * y);
        const uint8_t* row1 = 2 * y + 1 < picture.height() ? picture.scanLine(2 * y + 1) : nullptr;
        uint8_t* out = next.scanLine(y);
        for (int x = 0; x < width; ++x, out += 4) {
            const uint8_t* box[4];
            unsigned n = 0;
            const bool second = 2 * x + 1 < picture.width();
            box[n++] = row0 + 8 * x;
            if (second) box[n++] = row0 + 8 * x + 4;
            if (row1) {
                box[n++] = row1 + 8 * x;
                if (second) box[n++] = row1 + 8 * x + 4;
            }
            filterBox(box, n, out);
        }
    }
    return next;
}

std::vector<Bitmap> mipChain(const Bitmap& top, unsigned levelCount)
{
    requireBgra(top);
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
    requireBgra(picture);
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
