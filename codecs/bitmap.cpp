/*
 * Computes row strides, sizes the pixel buffer and reads single colours out of it. The constructor
 * and the setters all go through reshape, which keeps format, size, stride and buffer in step;
 * colorAt then relies on that stride to find a row.
 */
#include "codecs/bitmap.h"

#include "codecs/raster_channels.h"

#include <stdexcept>
#include <string>

namespace pelvanox {

int64_t strideOf(PixelFormat format, int64_t width)
{
    int64_t bitsPerPixel = 0;
    switch (format) {
    case PixelFormat::Bits1: bitsPerPixel = 1; break;
    case PixelFormat::Bits4: bitsPerPixel = 4; break;
    case PixelFormat::Bits8: bitsPerPixel = 8; break;
    case PixelFormat::Bits16: bitsPerPixel = 16; break;
    case PixelFormat::Bits24: bitsPerPixel = 24; break;
    case PixelFormat::Bits32: bitsPerPixel = 32; break;
    case PixelFormat::Other: return 0;
    }
    // Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

Bitmap::Bitmap(PixelFormat format, int width, int height) { reshape(format, width, height); }

void Bitmap::setPixelFormat(PixelFormat format) { reshape(format, width_, height_); }
void Bitmap::setWidth(int width) { reshape(format_, width, height_); }
void Bitmap::setHeight(int height) { reshape(format_, width_, height); }
void Bitmap::setSize(int width, int height) { reshape(format_, width, height); }

void Bitmap::reshape(PixelFormat format, int width, int height)
{
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    const int64_t stride = strideOf(format, width);
    // Even two sides of 2^31 - 1 at 32 bits give a product that fits 64 bits, so the limit below
    // is tested on the true size.
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
    if (bytes > kMaxBitmapBytes)
        throw std::length_error("a bitmap of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels is too large");
    // The resize comes before the fields are set: if it throws, the old shape still stands.
    data_.resize(bytes);
    format_ = format;
    width_ = width;
    height_ = height;
    stride_ = static_cast<int>(stride);
}

void requireBits32(const Bitmap& picture, const char* what)
{
    if (picture.pixelFormat() != PixelFormat::Bits32) throw std::invalid_argument(what);
}

Rgb Bitmap::colorAt(int x, int y) const
{
    const uint8_t* row = scanLine(y);
    auto fromPalette = [this](uint8_t index) {
        const PaletteEntry& e = palette_[index];
        return Rgb{e.red, e.green, e.blue};
    };
    switch (format_) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case PixelFormat::Bits1: return fromPalette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case PixelFormat::Bits4: return fromPalette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
    case PixelFormat::Bits8: return fromPalette(row[x]);
    case PixelFormat::Bits16: {
        const Bgra c = from1555(row[2 * x] | (row[2 * x + 1] << 8));
        return Rgb{c.r, c.g, c.b};
    }
    case PixelFormat::Bits24: return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case PixelFormat::Bits32: return Rgb{row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    case PixelFormat::Other: break;
    }
    return Rgb{0, 0, 0};
}

}  // namespace pelvanox
