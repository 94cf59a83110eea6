/*
 * Writes a picture's pixels into a raster the caller owns, whose rows are packed without gaps.
 * mergeColour leaves the raster's alpha alone and mergeAlpha leaves its colour alone, so the two
 * can fill one raster from two pictures in either order. The 32-bit merges share merge32, which
 * checks the shapes before writing and then runs mergeRow on each row with the chosen kernel.
 */
#include "codecs/pixel_merge.h"

#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelvanox {

namespace {

// What a picture pixel writes over a raster pixel: its colour, its red as the alpha, or its
// colour with an opaque alpha. Four pixels at a time by a mask of the alpha byte, the row's last
// pixels one by one.
enum class Kernel { Colour, Alpha, Opaque };

template <Kernel kernel>
void mergeRow(const uint8_t* in, uint8_t* out, size_t width)
{
    size_t x = 0;
#if defined(__SSE2__)
    // Byte 3 of each pixel: the alpha.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Both loops share x. For a width of 10 this one handles pixels 0 to 7 and the loop below does
    // 8 and 9; the bound keeps the 16-byte loads and stores inside the row.
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        __m128i r;
        if constexpr (kernel == Kernel::Opaque) {
            r = _mm_or_si128(alpha, p);
        } else {
            // With p = 0x80FF4020 over k = 0x11223344, Colour gives 0x11FF4020 and Alpha gives
            // 0xFF223344: the shift by 8 moves the red from byte 2 to byte 3. Both kernels keep
            // part of the old pixel, so the raster must be filled beforehand.
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 4 * x));
            if constexpr (kernel == Kernel::Colour)
                r = _mm_or_si128(_mm_and_si128(alpha, k), _mm_andnot_si128(alpha, p));
            else
                r = _mm_or_si128(_mm_andnot_si128(alpha, k), _mm_and_si128(alpha, _mm_slli_epi32(p, 8)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), r);
    }
#endif
    // This must give the same bytes as the vector loop, as it also does whole rows where SSE2 is
    // missing.
    for (; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        uint8_t* k = out + 4 * x;
        if constexpr (kernel == Kernel::Alpha) {
            k[3] = p[2];
        } else {
            std::memcpy(k, p, 3);
            if constexpr (kernel == Kernel::Opaque) k[3] = 255;
        }
    }
}

void checkShape(const Bitmap& picture, PixelFormat format, size_t bytesPerPixel, std::span<uint8_t> raster)
{
    if (picture.pixelFormat() != format) throw std::invalid_argument("the picture is not of the depth the merge takes");
    const size_t pixels = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height());
    // The size must match exactly; a larger raster is refused too, since the row offsets are
    // computed from the picture's width.
    if (raster.size() != bytesPerPixel * pixels) throw std::invalid_argument("the raster is not the picture's size");
}

// Flipped takes the rows from the last to the first: with a height of 4, raster row 0 comes from
// picture row 3.
int sourceRow(int i, int height, RowOrder order) { return order == RowOrder::Flipped ? height - 1 - i : i; }

template <Kernel kernel>
void merge32(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order)
{
    checkShape(picture, PixelFormat::Bits32, 4, raster);
    const size_t width = static_cast<size_t>(picture.width());
    const int height = picture.height();
    for (int i = 0; i < height; ++i)
        mergeRow<kernel>(picture.scanLine(sourceRow(i, height, order)), raster.data() + 4 * width * static_cast<size_t>(i),
                 width);
}

}  // namespace

void mergeColour(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order)
{
    merge32<Kernel::Colour>(picture, raster, order);
}

void mergeAlpha(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order)
{
    merge32<Kernel::Alpha>(picture, raster, order);
}

void writeOpaque(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order)
{
    merge32<Kernel::Opaque>(picture, raster, order);
}

void copyIndexRows(const Bitmap& picture, std::span<uint8_t> raster, RowOrder order)
{
    checkShape(picture, PixelFormat::Bits8, 1, raster);
    const size_t width = static_cast<size_t>(picture.width());
    const int height = picture.height();
    // An empty raster may have a null pointer, which memcpy must not be given even for 0 bytes.
    if (width == 0) return;
    for (int i = 0; i < height; ++i)
        std::memcpy(raster.data() + width * static_cast<size_t>(i), picture.scanLine(sourceRow(i, height, order)), width);
}

}  // namespace pelvanox
