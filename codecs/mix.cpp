#include "codecs/mix.h"

#include "codecs/pixel_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

namespace {

// Pixels a row is blended in at a time: the blocks stay in the first-level cache between the
// blend and the packing into 24 bits.
constexpr size_t kBlock = 256;

bool readDirectly(const Bitmap& b)
{
    return b.pixelFormat() == PixelFormat::Bits24 || b.pixelFormat() == PixelFormat::Bits32;
}

// A negative weight counts as 0.
uint32_t weight(int w) { return w > 0 ? static_cast<uint32_t>(w) : 0u; }

// `out` shaped as a 24-bit picture of this size; a fresh buffer only when the shape changes.
void shape24(Bitmap& out, int width, int height)
{
    if (out.pixelFormat() != PixelFormat::Bits24 || out.width() != width || out.height() != height)
        out = Bitmap(PixelFormat::Bits24, width, height);
}

// n pixels of row y from pixel x as packed 24-bit bytes: the row itself, or packed into scratch.
const uint8_t* row24(const Bitmap& b, int y, size_t x, size_t n, uint8_t* scratch)
{
    if (b.pixelFormat() == PixelFormat::Bits24) return b.scanLine(y) + 3 * x;
    pack32To24(b.scanLine(y) + 4 * x, scratch, n);
    return scratch;
}

}  // namespace

void drawInto24(const Bitmap& source, Bitmap& out)
{
    if (&source == &out) {
        if (source.pixelFormat() != PixelFormat::Bits24) out = drawInto24(source);
        return;
    }
    shape24(out, source.width(), source.height());
    const int width = source.width();
    std::array<uint8_t, 3 * 256> palette{};
    if (source.pixelFormat() == PixelFormat::Bits8) {
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = source.palette()[i];
            palette[3 * i] = e.blue;
            palette[3 * i + 1] = e.green;
            palette[3 * i + 2] = e.red;
        }
    }
    for (int y = 0; y < source.height(); ++y) {
        const uint8_t* in = source.scanLine(y);
        uint8_t* row = out.scanLine(y);
        switch (source.pixelFormat()) {
        case PixelFormat::Bits24: std::memcpy(row, in, 3 * static_cast<size_t>(width)); break;
        case PixelFormat::Bits32: pack32To24(in, row, static_cast<size_t>(width)); break;
        case PixelFormat::Bits8:
            for (int x = 0; x < width; ++x, row += 3) std::memcpy(row, &palette[3 * in[x]], 3);
            break;
        default:
            for (int x = 0; x < width; ++x) {
                const Rgb c = source.colorAt(x, y);
                row[3 * x] = c.blue;
                row[3 * x + 1] = c.green;
                row[3 * x + 2] = c.red;
            }
            break;
        }
    }
}

Bitmap drawInto24(const Bitmap& source)
{
    Bitmap out;
    drawInto24(source, out);
    return out;
}

void mixInto(const Bitmap& a, int wa, const Bitmap& b, int wb, Bitmap& mixed)
{
    if (b.width() < a.width() || b.height() < a.height())
        throw std::invalid_argument("the second picture is smaller than the first");
    if (!readDirectly(a)) return mixInto(drawInto24(a), wa, b, wb, mixed);
    if (!readDirectly(b)) return mixInto(a, wa, drawInto24(b), wb, mixed);
    if (&mixed == &a || &mixed == &b) {
        Bitmap out;
        mixInto(a, wa, b, wb, out);
        mixed = std::move(out);
        return;
    }
    const uint32_t ua = weight(wa), ub = weight(wb);
    const uint64_t total = uint64_t{ua} + ub;
    if (total == 0) return drawInto24(a, mixed);
    shape24(mixed, a.width(), a.height());
    const size_t width = static_cast<size_t>(a.width());

    // For the usual weights (they add up to the bar's maximum, 100) the division by the total is
    // a 16-bit multiplication and shift, so the blend runs on whole vectors of bytes. Two 32-bit
    // pictures are blended with their fourth bytes and packed once.
    const std::optional<ByteMean> mean = byteMean(ua, ub);
    const bool both32 = a.pixelFormat() == PixelFormat::Bits32 && b.pixelFormat() == PixelFormat::Bits32;
    std::array<uint8_t, 4 * kBlock> scratchA, scratchB;
    for (int y = 0; y < a.height(); ++y) {
        uint8_t* out = mixed.scanLine(y);
        for (size_t x = 0; x < width; x += kBlock) {
            const size_t n = std::min(kBlock, width - x);
            if (mean && both32) {
                meanRow(*mean, a.scanLine(y) + 4 * x, b.scanLine(y) + 4 * x, scratchA.data(), 4 * n);
                pack32To24(scratchA.data(), out + 3 * x, n);
                continue;
            }
            const uint8_t* pa = row24(a, y, x, n, scratchA.data());
            const uint8_t* pb = row24(b, y, x, n, scratchB.data());
            if (mean) {
                meanRow(*mean, pa, pb, out + 3 * x, 3 * n);
            } else {
                for (size_t i = 0; i < 3 * n; ++i)
                    out[3 * x + i] = static_cast<uint8_t>((uint64_t{ua} * pa[i] + uint64_t{ub} * pb[i]) / total);
            }
        }
    }
}

void mixWithOwnAlpha(const Bitmap& picture, int wc, int wa, Bitmap& mixed)
{
    requireBits32(picture, "only a 32-bit picture carries its alpha");
    if (&mixed == &picture) {
        Bitmap out;
        mixWithOwnAlpha(picture, wc, wa, out);
        mixed = std::move(out);
        return;
    }
    const uint32_t uc = weight(wc), ua = weight(wa);
    const uint64_t total = uint64_t{uc} + ua;
    if (total == 0) return drawInto24(picture, mixed);
    shape24(mixed, picture.width(), picture.height());
    const size_t width = static_cast<size_t>(picture.width());
    const std::optional<ByteMean> mean = byteMean(uc, ua);
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* in = picture.scanLine(y);
        uint8_t* out = mixed.scanLine(y);
        if (mean) {
            meanWithFourthByte(*mean, in, out, width);
            continue;
        }
        for (size_t x = 0; x < width; ++x)
            for (size_t k = 0; k < 3; ++k)
                out[3 * x + k] = static_cast<uint8_t>((uint64_t{uc} * in[4 * x + k] + uint64_t{ua} * in[4 * x + 3]) / total);
    }
}

Bitmap MixBitmaps(const Bitmap& a, int wa, const Bitmap& b, int wb)
{
    Bitmap out;
    mixInto(a, wa, b, wb, out);
    return out;
}

}  // namespace pelvanox
