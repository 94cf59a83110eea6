// Bitmap: the picture that every codec and window works on. Rows run from the top; each row is
// padded to a multiple of 4 bytes, so the bytes can be handed to a Qt image as they are:
// 32-bit rows are blue, green, red, fourth byte (QImage::Format_RGB32 / ARGB32 on little-endian),
// 24-bit rows blue, green, red (QImage::Format_BGR888), 8-bit rows palette indices
// (QImage::Format_Indexed8 with the palette as colour table).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelvanox {

// Bits1, Bits4 and Bits16 pictures come only from BMP files of those depths (16-bit as
// 5-5-5 bits of red, green, blue); Other stands for a BMP whose pixels are not kept (RLE and
// other compressions) and holds no pixel bytes.
enum class PixelFormat { Bits1, Bits4, Bits8, Bits16, Bits24, Bits32, Other };

// `flags` is 0 in pictures read from BMP files; in pictures read from PNG files it holds the
// entry's alpha (255 opaque), and the PNG writer takes it as such.
struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
    bool operator==(const PaletteEntry&) const = default;
};
using Palette = std::array<PaletteEntry, 256>;

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The largest pixel buffer a bitmap takes; a larger shape throws instead of allocating.
constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 32;

// Bytes per row of a picture of this format and width, padded to a multiple of 4.
int64_t strideOf(PixelFormat format, int64_t width);

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(PixelFormat format, int width, int height);

    PixelFormat pixelFormat() const { return format_; }
    // Setting the format or a size reshapes the buffer; the pixel bytes after a reshape are
    // unspecified (a fresh buffer is zero). A negative size counts as 0. A shape whose buffer
    // would exceed kMaxBitmapBytes throws std::length_error and leaves the bitmap as it was.
    void setPixelFormat(PixelFormat format);
    int width() const { return width_; }
    int height() const { return height_; }
    void setWidth(int width);
    void setHeight(int height);
    void setSize(int width, int height);

    int stride() const { return stride_; }
    uint8_t* scanLine(int y) { return data_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* scanLine(int y) const { return data_.data() + static_cast<size_t>(y) * stride_; }
    uint8_t* bits() { return data_.data(); }
    const uint8_t* bits() const { return data_.data(); }
    size_t byteCount() const { return data_.size(); }

    Palette& palette() { return palette_; }
    const Palette& palette() const { return palette_; }

    // Whether the picture's source carried alpha (a PNG with an alpha channel or tRNS), so that
    // a colour-and-alpha source can be told from an opaque one. False unless a reader sets it;
    // a reshape leaves it as it is.
    bool hasAlpha() const { return hasAlpha_; }
    void setHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }

    // Red, green and blue of pixel (x, y); indexed formats through the palette. The position
    // must lie inside the picture. An Other picture reports black.
    Rgb colorAt(int x, int y) const;

private:
    void reshape(PixelFormat format, int width, int height);

    PixelFormat format_ = PixelFormat::Bits24;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<uint8_t> data_;
    Palette palette_{};
    bool hasAlpha_ = false;
};

// Throws std::invalid_argument with `what` unless the picture is a 32-bit one: the input of every
// filter and encoder that reads blue, green, red, alpha straight from the rows.
void requireBits32(const Bitmap& picture, const char* what);

}  // namespace pelvanox
