// The largest picture any reader of this program decodes, checked from a file's header before a
// pixel of it is decoded: a picture file is small and its pixels are not, so what the header
// claims decides whether the memory is spent at all.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pelvanox {

constexpr int64_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 64'000'000;

// A picture refused for its size alone, with that size named.
class PictureSizeRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws PictureSizeRefused for a picture the readers do not decode: "the picture is W x H: at
// most 16384 x 16384 and 64 million pixels" past the budget, "the picture is W x H: it has no
// pixels" for one of no rows or no columns.
void checkPictureBudget(int64_t width, int64_t height);

}  // namespace pelvanox
