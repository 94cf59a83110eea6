#include "codecs/mix.h"

#include <stdexcept>

namespace pelvanox {

Bitmap drawInto24(const Bitmap& source)
{
    Bitmap out(PixelFormat::Bits24, source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        uint8_t* row = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const Rgb c = source.colorAt(x, y);
            row[3 * x] = c.blue;
            row[3 * x + 1] = c.green;
            row[3 * x + 2] = c.red;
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
    const unsigned ua = wa > 0 ? static_cast<unsigned>(wa) : 0u;
    const unsigned ub = wb > 0 ? static_cast<unsigned>(wb) : 0u;
    if (ua + ub == 0) return a;
    Bitmap out(PixelFormat::Bits24, a.width(), a.height());
    const size_t bytes = 3 * static_cast<size_t>(a.width());
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* pa = a.scanLine(y);
        const uint8_t* pb = b.scanLine(y);
        uint8_t* po = out.scanLine(y);
        for (size_t i = 0; i < bytes; ++i)
            po[i] = static_cast<uint8_t>((uint64_t{ua} * pa[i] + uint64_t{ub} * pb[i]) / (uint64_t{ua} + ub));
    }
    return out;
}

}  // namespace pelvanox
