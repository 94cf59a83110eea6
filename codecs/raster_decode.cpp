#include "codecs/raster_decode.h"

#include "codecs/raster_channels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

namespace {

// What a 32-bit picture shows of a decoded pixel.
enum class View { Rgba, Alpha };

template <View V>
inline void store(uint8_t* out, Bgra p)
{
    if constexpr (V == View::Rgba) {
        out[0] = p.b, out[1] = p.g, out[2] = p.r, out[3] = p.a;
    } else {
        out[0] = out[1] = out[2] = p.a, out[3] = 255;
    }
}

inline unsigned u16At(const uint8_t* p) { return p[0] | (p[1] << 8); }

void checkShape(const LevelBytes& level)
{
    if (level.format == RasterFormat::Unknown)
        throw std::invalid_argument("a raster of unknown format cannot be decoded");
    if (level.width < 0 || level.height < 0 || level.width > 65535 || level.height > 65535)
        throw std::invalid_argument("a raster level is at most 65535 pixels on a side");
}

// Feeds each row of an uncompressed level to decodeRow(y, source, pixelsHeld) and returns the
// number of rows that had any byte.
template <typename DecodeRow>
int forEachRow(const LevelBytes& level, size_t bytesPerPixel, DecodeRow decodeRow)
{
    const size_t rowBytes = static_cast<size_t>(level.width) * bytesPerPixel;
    if (rowBytes == 0) return level.height;
    const std::span<const uint8_t> bytes = level.pixels;
    int rows = 0;
    for (int y = 0; y < level.height; ++y) {
        const size_t offset = static_cast<size_t>(y) * rowBytes;
        if (offset >= bytes.size()) break;
        const size_t held = std::min(rowBytes, bytes.size() - offset);
        decodeRow(y, bytes.data() + offset, held / bytesPerPixel);
        rows = y + 1;
    }
    return rows;
}

template <View V, size_t BytesPerPixel, typename Convert>
int decodePixels(const LevelBytes& level, Bitmap& picture, Convert convert)
{
    return forEachRow(level, BytesPerPixel, [&](int y, const uint8_t* src, size_t pixels) {
        uint8_t* out = picture.scanLine(y);
        for (size_t x = 0; x < pixels; ++x, src += BytesPerPixel, out += 4) store<V>(out, convert(src));
    });
}

// The 16 pixels of a DXT colour block, row by row. DXT3 and DXT5 blocks always have four
// colours; a DXT1 block whose first colour is not above its second has three and transparent
// black.
void decodeColourBlock(const uint8_t* block, bool dxt1, Bgra pixels[16])
{
    const unsigned c0 = u16At(block), c1 = u16At(block + 2);
    Bgra colours[4] = {from565(c0), from565(c1), {}, {}};
    const Bgra &a = colours[0], &b = colours[1];
    if (!dxt1 || c0 > c1) {
        colours[2] = {static_cast<uint8_t>((2 * a.b + b.b) / 3), static_cast<uint8_t>((2 * a.g + b.g) / 3),
                      static_cast<uint8_t>((2 * a.r + b.r) / 3), 255};
        colours[3] = {static_cast<uint8_t>((a.b + 2 * b.b) / 3), static_cast<uint8_t>((a.g + 2 * b.g) / 3),
                      static_cast<uint8_t>((a.r + 2 * b.r) / 3), 255};
    } else {
        colours[2] = {static_cast<uint8_t>((a.b + b.b) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
                      static_cast<uint8_t>((a.r + b.r) / 2), 255};
        colours[3] = {0, 0, 0, 0};
    }
    uint32_t indices = block[4] | (block[5] << 8) | (block[6] << 16) | (uint32_t{block[7]} << 24);
    for (int i = 0; i < 16; ++i, indices >>= 2) pixels[i] = colours[indices & 3];
}

void decodeExplicitAlpha(const uint8_t* block, Bgra pixels[16])
{
    for (int i = 0; i < 16; ++i) pixels[i].a = static_cast<uint8_t>(((block[i / 2] >> (4 * (i & 1))) & 15) * 17);
}

void decodeInterpolatedAlpha(const uint8_t* block, Bgra pixels[16])
{
    const unsigned a0 = block[0], a1 = block[1];
    uint8_t codes[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i) codes[1 + i] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (unsigned i = 1; i < 5; ++i) codes[1 + i] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
        codes[6] = 0;
        codes[7] = 255;
    }
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) indices |= uint64_t{block[2 + i]} << (8 * i);
    for (int i = 0; i < 16; ++i, indices >>= 3) pixels[i].a = codes[indices & 7];
}

template <View V>
int decodeBlocks(const LevelBytes& level, Bitmap& picture)
{
    const size_t blockBytes = level.format == RasterFormat::Dxt1 ? 8 : 16;
    const size_t blocksWide = std::max<size_t>(1, (static_cast<size_t>(level.width) + 3) / 4);
    const size_t blocksHigh = std::max<size_t>(1, (static_cast<size_t>(level.height) + 3) / 4);
    const size_t rowBytes = blocksWide * blockBytes;
    const std::span<const uint8_t> bytes = level.pixels;
    int rows = 0;
    for (size_t by = 0; by < blocksHigh; ++by) {
        const size_t offset = by * rowBytes;
        if (offset >= bytes.size()) break;
        const size_t held = std::min(blocksWide, (bytes.size() - offset) / blockBytes);
        const int top = static_cast<int>(by * 4);
        const int blockRows = std::clamp(level.height - top, 0, 4);
        for (size_t bx = 0; bx < held; ++bx) {
            const uint8_t* block = bytes.data() + offset + bx * blockBytes;
            Bgra pixels[16];
            switch (level.format) {
            case RasterFormat::Dxt1: decodeColourBlock(block, true, pixels); break;
            case RasterFormat::Dxt3:
                decodeColourBlock(block + 8, false, pixels);
                decodeExplicitAlpha(block, pixels);
                break;
            default:
                decodeColourBlock(block + 8, false, pixels);
                decodeInterpolatedAlpha(block, pixels);
                break;
            }
            const int left = static_cast<int>(bx * 4);
            const int blockColumns = std::clamp(level.width - left, 0, 4);
            for (int r = 0; r < blockRows; ++r) {
                uint8_t* out = picture.scanLine(top + r) + 4 * left;
                for (int c = 0; c < blockColumns; ++c, out += 4) store<V>(out, pixels[4 * r + c]);
            }
        }
        rows = std::min(level.height, top + 4);
    }
    return rows;
}

// The palette entries as blue, green, red, alpha; entries the format or the bytes lack are zero.
std::array<Bgra, 256> paletteOf(const LevelBytes& level)
{
    std::array<Bgra, 256> entries{};
    const size_t count = std::min<size_t>(paletteBytes(level.format) / 4, level.palette.size() / 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = level.palette.data() + 4 * i;
        entries[i] = {e[2], e[1], e[0], e[3]};
    }
    return entries;
}

bool isPalette(RasterFormat format)
{
    return format == RasterFormat::Palette8 || format == RasterFormat::Palette4;
}

DecodedLevel decodeIndices(const LevelBytes& level, bool alpha)
{
    DecodedLevel decoded{Bitmap(PixelFormat::Bits8, level.width, level.height)};
    const std::array<Bgra, 256> entries = paletteOf(level);
    Palette& palette = decoded.picture.palette();
    for (size_t i = 0; i < palette.size(); ++i) {
        const Bgra e = entries[i];
        palette[i] = alpha ? PaletteEntry{e.a, e.a, e.a, 0} : PaletteEntry{e.r, e.g, e.b, 0};
    }
    decoded.rowsFilled = forEachRow(level, 1, [&](int y, const uint8_t* src, size_t pixels) {
        std::memcpy(decoded.picture.scanLine(y), src, pixels);
    });
    return decoded;
}

template <View V>
DecodedLevel decodeBgra(const LevelBytes& level)
{
    DecodedLevel decoded{Bitmap(PixelFormat::Bits32, level.width, level.height)};
    Bitmap& picture = decoded.picture;
    int& rows = decoded.rowsFilled;
    switch (level.format) {
    case RasterFormat::Rgba8888:
        rows = decodePixels<V, 4>(level, picture, [](const uint8_t* p) { return Bgra{p[0], p[1], p[2], p[3]}; });
        break;
    case RasterFormat::Rgb888:
        rows = decodePixels<V, 4>(level, picture, [](const uint8_t* p) { return Bgra{p[0], p[1], p[2], 255}; });
        break;
    case RasterFormat::Rgba1555:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return from1555(u16At(p)); });
        break;
    case RasterFormat::Rgb565:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return from565(u16At(p)); });
        break;
    case RasterFormat::Rgba4444:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return from4444(u16At(p)); });
        break;
    case RasterFormat::Rgb555:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) {
            Bgra c = from1555(u16At(p));
            c.a = 255;
            return c;
        });
        break;
    case RasterFormat::Luminance8:
        rows = decodePixels<V, 1>(level, picture, [](const uint8_t* p) { return Bgra{p[0], p[0], p[0], 255}; });
        break;
    case RasterFormat::Palette8:
    case RasterFormat::Palette4: {
        const std::array<Bgra, 256> entries = paletteOf(level);
        rows = decodePixels<V, 1>(level, picture, [&entries](const uint8_t* p) { return entries[*p]; });
        break;
    }
    case RasterFormat::Dxt1:
    case RasterFormat::Dxt3:
    case RasterFormat::Dxt5: rows = decodeBlocks<V>(level, picture); break;
    case RasterFormat::Unknown: break;
    }
    return decoded;
}

}  // namespace

DecodedLevel decodeColorLevel(const LevelBytes& level)
{
    checkShape(level);
    return isPalette(level.format) ? decodeIndices(level, false) : decodeBgra<View::Rgba>(level);
}

DecodedLevel decodeAlphaLevel(const LevelBytes& level)
{
    checkShape(level);
    return isPalette(level.format) ? decodeIndices(level, true) : decodeBgra<View::Alpha>(level);
}

DecodedLevel decodeRgbaLevel(const LevelBytes& level)
{
    checkShape(level);
    return decodeBgra<View::Rgba>(level);
}

}  // namespace pelvanox
