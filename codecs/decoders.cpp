#include "codecs/decoders.h"

#include "platform/errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace pelvanox {

namespace {

constexpr size_t kBlockBytes = size_t{1} << 20;

// Reads exactly n bytes, or as many as there are: returns the number read and, when it fell
// short, the error to throw once the caller has used them.
size_t readSome(DictionaryFile& file, uint8_t* out, size_t n, std::exception_ptr& failure)
{
    const int64_t before = file.position();
    try {
        file.read(out, n);
        return n;
    } catch (const InOutError&) {
        failure = std::current_exception();
        return static_cast<size_t>(std::max<int64_t>(0, file.position() - before));
    }
}

// Feeds the raster to `convert` in blocks of whole rows: convert(row, source, bytes) gets the
// file bytes of one row, `bytes` below the full row length for a row the file cut short.
template <typename Convert>
void readRows(DictionaryFile& file, Bitmap& bitmap, size_t fileRowBytes, Convert convert)
{
    const int height = bitmap.height();
    if (fileRowBytes == 0 || height == 0) return;
    const size_t rowsPerBlock = std::max<size_t>(1, kBlockBytes / fileRowBytes);
    std::vector<uint8_t> block(std::min<size_t>(rowsPerBlock, static_cast<size_t>(height)) * fileRowBytes);
    for (int y = 0; y < height;) {
        const size_t rows = std::min<size_t>(rowsPerBlock, static_cast<size_t>(height - y));
        std::exception_ptr failure;
        const size_t got = readSome(file, block.data(), rows * fileRowBytes, failure);
        for (size_t r = 0; r * fileRowBytes < got; ++r)
            convert(y + static_cast<int>(r), block.data() + r * fileRowBytes,
                    std::min(fileRowBytes, got - r * fileRowBytes));
        if (failure) std::rethrow_exception(failure);
        y += static_cast<int>(rows);
    }
}

// Rows whose file bytes are the bitmap's own bytes: read straight into the bitmap, in one read
// when the rows have no fill bytes.
void readRowsAsIs(DictionaryFile& file, Bitmap& bitmap, size_t fileRowBytes)
{
    if (fileRowBytes == 0 || bitmap.height() == 0) return;
    if (static_cast<size_t>(bitmap.stride()) == fileRowBytes) {
        file.read(bitmap.bits(), fileRowBytes * static_cast<size_t>(bitmap.height()));
        return;
    }
    readRows(file, bitmap, fileRowBytes, [&](int y, const uint8_t* src, size_t n) {
        std::memcpy(bitmap.scanLine(y), src, n);
    });
}

Palette readPalette(DictionaryFile& file, bool alpha)
{
    std::array<uint8_t, 1024> bytes;
    file.read(bytes.data(), bytes.size());
    Palette palette{};
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* e = &bytes[4 * i];
        palette[i] = alpha ? PaletteEntry{e[3], e[3], e[3], 0} : PaletteEntry{e[0], e[1], e[2], 0};
    }
    return palette;
}

// The pixel loops work on whole 4-byte pixels as 32-bit words, which a little-endian machine
// holds as blue in the low byte up to the fourth byte in the high byte.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian machine");

uint32_t loadWord(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
void storeWord(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

// Grey pictures are opaque: their fourth byte is 255, whatever the bitmap held before, so
// that what they show and export does not depend on the picture shown earlier.
constexpr uint32_t kOpaque = 0xFF000000u;

// Blue, green and red of each pixel become its alpha byte.
void alphaToGrey(uint8_t* __restrict out, const uint8_t* __restrict src, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x) storeWord(out + 4 * x, kOpaque | ((loadWord(src + 4 * x) >> 24) * 0x010101u));
}

// Blue, green and red become the low 8 bits of the u16 value divided by 255
// ((v * 0x8081) >> 23 is v / 255 for every 16-bit v).
void sixteenToGrey(uint8_t* __restrict out, const uint8_t* __restrict src, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x) {
        const uint32_t v = src[2 * x] | (uint32_t{src[2 * x + 1]} << 8);
        const uint32_t grey = ((v * 0x8081u) >> 23) & 0xFFu;
        storeWord(out + 4 * x, kOpaque | (grey * 0x010101u));
    }
}

// The width of a picture that the decoder may fill: its rows must have the room.
size_t width(const Bitmap& bitmap, PixelFormat format)
{
    if (bitmap.pixelFormat() != format) throw std::invalid_argument("the picture's pixel format does not fit the raster");
    return static_cast<size_t>(bitmap.width());
}

}  // namespace

Palette read8bitpalette(DictionaryFile& file) { return readPalette(file, false); }
Palette read8bitalphapalette(DictionaryFile& file) { return readPalette(file, true); }

void BitmapFromRaw(DictionaryFile& file, Bitmap& bitmap) { readRowsAsIs(file, bitmap, width(bitmap, PixelFormat::Bits8)); }

void Bitmap32FromRaw(DictionaryFile& file, Bitmap& bitmap) { readRowsAsIs(file, bitmap, 4 * width(bitmap, PixelFormat::Bits32)); }

void Bitmap32AlphaFromRaw(DictionaryFile& file, Bitmap& bitmap)
{
    readRows(file, bitmap, 4 * width(bitmap, PixelFormat::Bits32), [&](int y, const uint8_t* src, size_t n) {
        alphaToGrey(bitmap.scanLine(y), src, n / 4);  // a pixel cut short is not taken
    });
}

void Bitmap16FromRaw(DictionaryFile& file, Bitmap& bitmap)
{
    readRows(file, bitmap, 2 * width(bitmap, PixelFormat::Bits32), [&](int y, const uint8_t* src, size_t n) {
        sixteenToGrey(bitmap.scanLine(y), src, n / 2);
    });
}

}  // namespace pelvanox
