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

// The colour picture laid by its alpha over a grey checkerboard of 8 x 8 texel squares (light
// grey at the top left): every channel (colour * a + board * (255 - a) + 127) / 255, where a is
// the alpha picture's grey at the texel (255 where the alpha picture has none).
QImage overCheckerboard(const Bitmap& colour, const Bitmap& alpha);

inline constexpr int kCheckerSquare = 8;
inline constexpr int kCheckerLight = 0xCC;
inline constexpr int kCheckerDark = 0x99;

}  // namespace pelvanox
