#include "codecs/picture_budget.h"

namespace pelvanox {

void checkPictureBudget(int64_t width, int64_t height)
{
    const std::string size = "the picture is " + std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) throw PictureSizeRefused(size + ": it has no pixels");
    // Each side is checked before the product, which then cannot overflow.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        throw PictureSizeRefused(size + ": at most 16384 x 16384 and 64 million pixels");
}

}  // namespace pelvanox
