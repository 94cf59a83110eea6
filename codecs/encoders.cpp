/*
 * Replaces palette and pixel bytes inside an open dictionary file, starting at its current
 * position. The palette writers and the 32-bit writers read the old bytes, set only their own
 * channels in memory, seek back and write the result. BitmapToRaw replaces whole bytes and so
 * reads nothing. A palette that the file cuts short ends in the read's exception, while a 32-bit
 * picture makes the file grow.
 */
#include "codecs/encoders.h"

#include "platform/errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace pelvanox {

namespace {

// The upper limit for a block, except that a single longer row is still handled whole. A 512-pixel
// row of 32-bit pixels takes 2048 bytes, which gives 512 rows a block.
constexpr size_t kBlockBytes = size_t{1} << 20;

// Reads up to n bytes; returns how many the file held. Only the end of the file is taken as
// a short read: any other failure is thrown.
size_t readUpTo(DictionaryFile& file, uint8_t* out, size_t n)
{
    const int64_t before = file.position();
    try {
        file.read(out, n);
        return n;
    } catch (const InOutError& e) {
        if (e.code() != 0) throw;
        // The count comes from how far the position moved, so it relies on a failed read leaving
        // the position behind the bytes it got.
        return static_cast<size_t>(std::max<int64_t>(0, file.position() - before));
    }
}

// An exception from the read is held back until the readable entries are written: if the position
// moved by 10 bytes, 10 / 4 = 2 entries go out as 8 bytes, and then the exception is thrown on.
template <typename SetEntry>
void writePalette(DictionaryFile& file, SetEntry setEntry)
{
    const int64_t start = file.position();
    std::array<uint8_t, 1024> bytes{};
    std::exception_ptr failure;
    size_t got = bytes.size();
    try {
        file.read(bytes.data(), bytes.size());
    } catch (const InOutError&) {
        failure = std::current_exception();
        got = static_cast<size_t>(std::max<int64_t>(0, file.position() - start));
    }
    // Entry by entry, the entries before the first that could not be read are written.
    const size_t entries = got / 4;
    for (size_t i = 0; i < entries; ++i) setEntry(i, &bytes[4 * i]);
    file.seek(start);
    file.write(bytes.data(), 4 * entries);
    if (failure) std::rethrow_exception(failure);
}

int rowAt(const Bitmap& bitmap, int i, bool flip) { return flip ? bitmap.height() - 1 - i : i; }

enum class Part { Colour, Alpha };

// Pixels are handled as 32-bit words: on a little-endian machine blue is the low byte and the
// fourth byte the high one.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian machine");

// The own bytes of fully held pixels of a 32-bit picture, set over the kept bytes in `out`.
template <Part part>
void setOwnBytes(uint8_t* __restrict out, const uint8_t* __restrict src, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x) {
        uint32_t kept, own;
        std::memcpy(&kept, out + 4 * x, 4);
        std::memcpy(&own, src + 4 * x, 4);
        // For alpha, the shift moves red from bits 16 to 23 up into the fourth byte: an own word
        // of 0x80402010 gives 0x40000000, its red 0x40 as the new alpha.
        const uint32_t word = part == Part::Colour ? (kept & 0xFF000000u) | (own & 0x00FFFFFFu)
                                                   : (kept & 0x00FFFFFFu) | ((own << 8) & 0xFF000000u);
        std::memcpy(out + 4 * x, &word, 4);
    }
}

template <Part part>
void setOwnBytes(uint8_t* px, Rgb c)
{
    if constexpr (part == Part::Colour) {
        px[0] = c.blue;
        px[1] = c.green;
        px[2] = c.red;
    } else {
        px[3] = c.red;
    }
}

template <Part part>
void write32(DictionaryFile& file, const Bitmap& bitmap, bool flip)
{
    const size_t width = static_cast<size_t>(bitmap.width());
    const int height = bitmap.height();
    if (width == 0 || height == 0) return;
    const size_t rowBytes = 4 * width;
    const size_t rowsPerBlock = std::max<size_t>(1, kBlockBytes / rowBytes);
    std::vector<uint8_t> block(std::min<size_t>(rowsPerBlock, static_cast<size_t>(height)) * rowBytes);
    std::array<uint8_t, 4> carry{};  // the pixel written last; zeros before the first
    bool pastEnd = false;
    const bool direct = bitmap.pixelFormat() == PixelFormat::Bits32;
    for (int i = 0; i < height;) {
        const int rows = static_cast<int>(std::min<size_t>(rowsPerBlock, static_cast<size_t>(height - i)));
        const size_t bytes = static_cast<size_t>(rows) * rowBytes;
        const int64_t start = file.position();
        const size_t held = pastEnd ? 0 : readUpTo(file, block.data(), bytes);
        // After a short read this block is written up to the new end of the file, so later blocks
        // start there and have nothing to read.
        if (held < bytes) pastEnd = true;
        for (int r = 0; r < rows; ++r) {
            const int y = rowAt(bitmap, i + r, flip);
            uint8_t* out = block.data() + static_cast<size_t>(r) * rowBytes;
            const size_t rowStart = static_cast<size_t>(r) * rowBytes;
            // The part of this row that the file held: with rows of 16 bytes and 22 held, row 0
            // has 16 and row 1 has 6, which is one full pixel and 2 bytes of the next.
            const size_t rowHeld = held > rowStart ? std::min(held - rowStart, rowBytes) : 0;
            // Pixels whose 4 bytes the file holds keep those bytes.
            size_t x = 0;
            const size_t full = rowHeld / 4;
            if (direct) {
                setOwnBytes<part>(out, bitmap.scanLine(y), full);
                x = full;
            } else {
                for (; x < full; ++x) setOwnBytes<part>(out + 4 * x, bitmap.colorAt(static_cast<int>(x), y));
            }
            // Taken after the own bytes are set, so carry is the pixel as written, not as read.
            if (full > 0) std::memcpy(carry.data(), out + 4 * (full - 1), 4);
            // Where the file ends, the missing kept bytes are those of the pixel before.
            for (; x < width; ++x) {
                uint8_t* px = out + 4 * x;
                const size_t have = x == full ? rowHeld % 4 : 0;
                // Only the first missing pixel can have some bytes of its own; with 2 held, bytes
                // 2 and 3 come from carry. The copy also replaces what an earlier block left in
                // the buffer.
                std::memcpy(px + have, carry.data() + have, 4 - have);
                setOwnBytes<part>(px, bitmap.colorAt(static_cast<int>(x), y));
                std::memcpy(carry.data(), px, 4);
            }
        }
        // The read moved the position, so it must go back to the block's start, or the pixels
        // would land behind the ones they replace.
        file.seek(start);
        file.write(block.data(), bytes);
        i += rows;
    }
}

}  // namespace

void write8bitpalette(DictionaryFile& file, const Palette& palette)
{
    writePalette(file, [&](size_t i, uint8_t* e) {
        if (i < 255) {
            e[0] = palette[i].red;
            e[1] = palette[i].green;
            e[2] = palette[i].blue;
        } else {
            e[0] = e[1] = e[2] = 255;
        }
    });
}

void write8bitalphapalette(DictionaryFile& file, const Palette& palette)
{
    writePalette(file, [&](size_t i, uint8_t* e) { e[3] = palette[i].red; });
}

void BitmapToRaw(DictionaryFile& file, const Bitmap& bitmap, bool flip)
{
    if (bitmap.pixelFormat() != PixelFormat::Bits8) throw std::invalid_argument("the picture is not 8-bit");
    const size_t width = static_cast<size_t>(bitmap.width());
    const int height = bitmap.height();
    if (width == 0 || height == 0) return;
    // Unpadded rows in file order lie in one run of memory and go out in a single write; otherwise
    // each row is copied, to drop its padding or reverse the order.
    if (!flip && static_cast<size_t>(bitmap.stride()) == width) {
        file.write(bitmap.bits(), width * static_cast<size_t>(height));
        return;
    }
    const size_t rowsPerBlock = std::max<size_t>(1, kBlockBytes / width);
    std::vector<uint8_t> block(std::min<size_t>(rowsPerBlock, static_cast<size_t>(height)) * width);
    for (int i = 0; i < height;) {
        const int rows = static_cast<int>(std::min<size_t>(rowsPerBlock, static_cast<size_t>(height - i)));
        for (int r = 0; r < rows; ++r)
            std::memcpy(block.data() + static_cast<size_t>(r) * width, bitmap.scanLine(rowAt(bitmap, i + r, flip)),
                        width);
        file.write(block.data(), static_cast<size_t>(rows) * width);
        i += rows;
    }
}

void Bitmap32toRaw(DictionaryFile& file, const Bitmap& bitmap, bool flip)
{
    write32<Part::Colour>(file, bitmap, flip);
}

void Bitmap32AlphatoRaw(DictionaryFile& file, const Bitmap& bitmap, bool flip)
{
    write32<Part::Alpha>(file, bitmap, flip);
}

}  // namespace pelvanox
