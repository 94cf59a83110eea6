// The picture type as a Qt image: the one place that knows how a Bitmap's rows map onto QImage
// formats, for the pane, the mix view and the checkerboard composition.
#pragma once

#include "codecs/bitmap.h"

#include <QImage>

namespace pelvanox {

// An image that owns a copy of the picture's pixels; a null image for a picture of no pixels.
// 32-bit pictures come as RGB32 (the fourth byte is not taken for alpha), 8-bit ones with their
// palette as the colour table.
QImage imageOf(const Bitmap& picture);

}  // namespace pelvanox
