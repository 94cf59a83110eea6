// How far a picture came out from the one it was made from: summed squared differences of the
// colour channels and of alpha, and the peak signal-to-noise ratio they give. What a conversion
// reports, and what the DXT benchmark adds up over its corpus.
#pragma once

#include "codecs/bitmap.h"

#include <cstdint>

namespace pelvanox {

struct SquaredErrors {
    uint64_t colour = 0;  // red, green and blue together
    uint64_t alpha = 0;
    uint64_t pixels = 0;

    SquaredErrors& operator+=(const SquaredErrors& other);
};

// Two 32-bit pictures of the same shape (else std::invalid_argument), over their common pixels.
SquaredErrors squaredErrors(const Bitmap& original, const Bitmap& made);

// 10 log10(255^2 / mean squared error) over `samples` values; infinity when the error is 0.
double psnr(uint64_t squaredError, uint64_t samples);

}  // namespace pelvanox
