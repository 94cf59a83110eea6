#include "codecs/mix.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace pelvanox {

namespace {

struct SixteenBitDivision {
    uint16_t magic;
    unsigned shift;
};

// A multiplier and shift that give sum / total exactly for every sum of two weighted bytes
// (0 to 255 * total), when such a pair exists in 16 bits.
std::optional<SixteenBitDivision> sixteenBitDivision(uint64_t total)
{
    if (total == 0 || 255 * total > 0xFFFF) return std::nullopt;
    // The last total's answer, so that the check runs once for a series of redraws.
    thread_local uint64_t cachedTotal = 0;
    thread_local std::optional<SixteenBitDivision> cached;
    if (total == cachedTotal) return cached;
    std::optional<SixteenBitDivision> found;
    for (unsigned shift = 0; shift <= 16 && !found; ++shift) {
        const uint64_t magic = ((uint64_t{1} << (16 + shift)) + total - 1) / total;
        if (magic > 0xFFFF) continue;
        bool exact = true;
        for (uint32_t sum = 0; sum <= 255 * total && exact; ++sum)
            exact = ((sum * magic) >> (16 + shift)) == sum / total;
        if (exact) found = SixteenBitDivision{static_cast<uint16_t>(magic), shift};
    }
    cachedTotal = total;
    cached = found;
    return found;
}

}  // namespace

Bitmap drawInto24(const Bitmap& source)
{
    Bitmap out(PixelFormat::Bits24, source.width(), source.height());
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
        case PixelFormat::Bits24:
            std::memcpy(row, in, 3 * static_cast<size_t>(width));
            break;
        case PixelFormat::Bits32:
            if (width > 0) {
                // Each pixel is stored as 4 bytes, the fourth overwritten by the next pixel, and
                // the last pixel's 3 bytes alone, so nothing lands past the row.
                for (int x = 0; x + 1 < width; ++x, in += 4, row += 3) std::memcpy(row, in, 4);
                std::memcpy(row, in, 3);
            }
            break;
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
    return out;
}

Bitmap MixBitmaps(const Bitmap& a, int wa, const Bitmap& b, int wb)
{
    if (b.width() < a.width() || b.height() < a.height())
        throw std::invalid_argument("the second picture is smaller than the first");
    if (a.pixelFormat() != PixelFormat::Bits24) return MixBitmaps(drawInto24(a), wa, b, wb);
    if (b.pixelFormat() != PixelFormat::Bits24) return MixBitmaps(a, wa, drawInto24(b), wb);
    const uint64_t ua = wa > 0 ? static_cast<uint64_t>(wa) : 0u;
    const uint64_t ub = wb > 0 ? static_cast<uint64_t>(wb) : 0u;
    const uint64_t total = ua + ub;
    if (total == 0) return a;
    Bitmap out(PixelFormat::Bits24, a.width(), a.height());
    const size_t bytes = 3 * static_cast<size_t>(a.width());

    // For the usual weights (they add up to the bar's maximum, 100) every weighted sum fits in
    // 16 bits, and the division by the total is a 16-bit multiplication and two shifts, checked
    // once against every sum that can occur, so the loop runs on whole vectors of bytes.
    if (const auto divide = sixteenBitDivision(total)) {
        const auto ma = static_cast<uint16_t>(ua), mb = static_cast<uint16_t>(ub);
        const uint16_t magic = divide->magic;
        const unsigned shift = divide->shift;
        for (int y = 0; y < a.height(); ++y) {
            const uint8_t* __restrict pa = a.scanLine(y);
            const uint8_t* __restrict pb = b.scanLine(y);
            uint8_t* __restrict po = out.scanLine(y);
            for (size_t i = 0; i < bytes; ++i) {
                const auto sum = static_cast<uint16_t>(ma * pa[i] + mb * pb[i]);
                po[i] = static_cast<uint8_t>(static_cast<uint16_t>((uint32_t{sum} * magic) >> 16) >> shift);
            }
        }
        return out;
    }
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* pa = a.scanLine(y);
        const uint8_t* pb = b.scanLine(y);
        uint8_t* po = out.scanLine(y);
        for (size_t i = 0; i < bytes; ++i) po[i] = static_cast<uint8_t>((ua * pa[i] + ub * pb[i]) / total);
    }
    return out;
}

}  // namespace pelvanox
