// The largest picture a file reader decodes, checked from the file's header before any pixel is
// allocated, so that a small file cannot make the program reserve gigabytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelvanox {

constexpr uint64_t kMaxPictureSide = 16384;
constexpr uint64_t kMaxPicturePixels = uint64_t{64} << 20;

// Throws std::runtime_error naming the size when a picture of width x height is over the budget.
inline void checkPictureBudget(uint64_t width, uint64_t height)
{
    if (width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels) return;
    throw std::runtime_error("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                             ": at most 16384 x 16384 and 64 million pixels");
}

}  // namespace pelvanox
