// One 4 x 4 block of DXT compression: the colour half (DXT1's whole block, the second half of
// DXT3 and DXT5) and the two alpha halves. The encoders search for the block whose decode, by
// this program's decoder, is nearest the pixels in summed squared error over red, green and blue
// (or alpha), every pixel counting alike. Integer arithmetic where the result is chosen; the few
// floating-point steps (the principal axis, least squares) are plain IEEE operations compiled
// without contraction, so a block's bytes are the same on every machine and thread.
#pragma once

#include "codecs/dxt_encode.h"

#include <cstdint>

namespace pelvanox::dxt {

// A block's pixels, pixel i at row i / 4, column i % 4 (the decoder's order), channels 0 .. 255.
struct BlockPixels {
    int16_t r[16], g[16], b[16];
    uint8_t a[16];
};

// What the colour half may use. Four: the four-colour palette only (DXT3, DXT5, whose decode
// has no other). Opaque: DXT1 of an opaque picture, which may also take the three-colour
// palette when no pixel takes its transparent index 3. OneBitAlpha: DXT1 keeping alpha, where
// pixels of alpha below 128 take index 3 and no other pixel does.
enum class ColourMode { Four, Opaque, OneBitAlpha };

// How the block search measures a pair of ends (each pixel at its nearest palette entry). Every
// form gives the scalar form's results; tests compare them. The default is the widest the
// processor has.
enum class Kernel { Scalar, Sse2, Avx2 };
Kernel defaultKernel();
bool kernelAvailable(Kernel kernel);

void encodeColourBlock(const BlockPixels& pixels, ColourMode mode, DxtQuality quality, Kernel kernel, uint8_t out[8]);
void encodeAlphaBlock5(const uint8_t alpha[16], DxtQuality quality, uint8_t out[8]);
void encodeAlphaBlock3(const uint8_t alpha[16], uint8_t out[8]);

}  // namespace pelvanox::dxt
