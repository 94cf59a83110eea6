/*
 * Measures how far one 32-bit picture is from another. squaredErrors sums the squared byte
 * differences, += adds the sums of several pictures together, and psnr turns a sum into decibels.
 * A ratio taken from added sums weighs each picture by its pixels, which averaging the separate
 * ratios would not do.
 */
#include "codecs/picture_error.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelvanox {

SquaredErrors& SquaredErrors::operator+=(const SquaredErrors& other)
{
    colour += other.colour, alpha += other.alpha, pixels += other.pixels;
    return *this;
}

SquaredErrors squaredErrors(const Bitmap& original, const Bitmap& made)
{
    requireBits32(original, "a 32-bit picture is needed to measure an error");
    requireBits32(made, "a 32-bit picture is needed to measure an error");
    if (original.width() != made.width() || original.height() != made.height())
        throw std::invalid_argument("pictures of different shapes are not compared");
    SquaredErrors errors;
    for (int y = 0; y < original.height(); ++y) {
        const uint8_t* a = original.scanLine(y);
        const uint8_t* b = made.scanLine(y);
        uint64_t colour = 0, alpha = 0;
        for (int x = 0; x < 4 * original.width(); x += 4) {
            for (int c = 0; c < 3; ++c) {
                // The difference is a signed int from -255 to 255, so its square is at most 65025.
                const int d = a[x + c] - b[x + c];
                colour += static_cast<uint64_t>(d * d);
            }
            const int d = a[x + 3] - b[x + 3];
            alpha += static_cast<uint64_t>(d * d);
        }
        errors.colour += colour, errors.alpha += alpha;
    }
    errors.pixels = static_cast<uint64_t>(original.width()) * static_cast<uint64_t>(original.height());
    return errors;
}

double psnr(uint64_t squaredError, uint64_t samples)
{
    // No samples also gives infinity, which keeps the division below from dividing by 0.
    if (squaredError == 0 || samples == 0) return std::numeric_limits<double>::infinity();
    // The samples must match the sum: three per pixel for colour, one for alpha. A mean squared
    // error of 650.25 gives 20 dB.
    const double mse = static_cast<double>(squaredError) / static_cast<double>(samples);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace pelvanox
