// Scaling a picture to another size, for textures that change size in place: per axis a box
// filter when the side shrinks and a bilinear one when it grows, colours weighted by their alpha
// as the mip filter weighs them.
#pragma once

#include "codecs/bitmap.h"

namespace pelvanox {

// A 32-bit blue, green, red, alpha picture scaled to width x height (each at least 1). Shrinking
// a side, an output pixel is the mean of the input it covers, each input pixel weighted by how
// much of it lies inside; growing one, it is the linear blend of the two input pixels whose
// centres lie either side of its own (the picture's edge pixels extend beyond it). Colours are
// weighted by their alpha while they are filtered, so a transparent pixel gives none of its colour
// to its neighbours; where every weight has no alpha the plain mean is taken. A side kept is
// copied. Another picture format, or a size below 1, throws std::invalid_argument.
Bitmap resizePicture(const Bitmap& picture, int width, int height);

}  // namespace pelvanox
