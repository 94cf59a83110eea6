// The blend of the alpha mix view: pure code over 24-bit pictures.
#pragma once

#include "codecs/bitmap.h"

namespace pelvanox {

// A 24-bit copy of any picture, each pixel its colour at (x, y).
Bitmap drawInto24(const Bitmap& source);
// The same into `out`, whose buffer is kept when it is already a 24-bit picture of that size.
void drawInto24(const Bitmap& source, Bitmap& out);

// A 24-bit picture of a's size whose every colour byte is (wa * a + wb * b) / (wa + wb),
// rounded down; pictures that are not 24-bit are drawn into 24 bits first. b must be at least
// as large as a (std::invalid_argument otherwise). Both weights 0 give a copy of a; a negative
// weight counts as 0.
Bitmap MixBitmaps(const Bitmap& a, int wa, const Bitmap& b, int wb);

// The same blend into `mixed`, the picture a view shows from one redraw to the next: its buffer
// is kept when it is already a 24-bit picture of a's size, and 24- and 32-bit pictures are read
// as they are, with no 24-bit copies between.
void mixInto(const Bitmap& a, int wa, const Bitmap& b, int wb, Bitmap& mixed);

// The blend of a 32-bit picture's colour (weight wc) with the grey levels of its own fourth byte
// (weight wa) into `mixed`, as mixInto of the picture and those grey levels: the mix of a level
// whose alpha picture is its colour picture's fourth byte, from the colour picture alone.
void mixWithOwnAlpha(const Bitmap& picture, int wc, int wa, Bitmap& mixed);

}  // namespace pelvanox
