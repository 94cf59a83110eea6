#include "codecs/raster_decode.h"

#include "codecs/raster_channels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

namespace {

// What a 32-bit picture shows of a decoded pixel.
enum class View { Rgba, Alpha };

// Pixels travel packed as blue | green << 8 | red << 16 | alpha << 24, the picture's byte order
// when read as a little-endian word.
constexpr uint32_t pack(Bgra c)
{
    return c.b | (uint32_t{c.g} << 8) | (uint32_t{c.r} << 16) | (uint32_t{c.a} << 24);
}

template <View V>
inline void store(uint8_t* out, uint32_t pixel)
{
    if constexpr (V == View::Alpha) pixel = (pixel >> 24) * 0x010101u | 0xFF000000u;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &pixel, 4);
    } else {
        out[0] = static_cast<uint8_t>(pixel), out[1] = static_cast<uint8_t>(pixel >> 8);
        out[2] = static_cast<uint8_t>(pixel >> 16), out[3] = static_cast<uint8_t>(pixel >> 24);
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
        for (size_t x = 0; x < pixels; ++x) store<V>(out + 4 * x, convert(src + BytesPerPixel * x));
    });
}

constexpr uint8_t third(unsigned near, unsigned far) { return static_cast<uint8_t>((2 * near + far) / 3); }

// The four colours of a DXT colour block and its 2-bit indices. DXT3 and DXT5 blocks always have
// four colours; a DXT1 block whose first colour is not above its second has three and
// transparent black. The colours of DXT3 and DXT5 leave the alpha byte 0 for their alpha block.
struct ColourBlock {
    uint32_t colours[4];
    uint32_t indices;
};

template <RasterFormat F>
ColourBlock colourBlockOf(const uint8_t* block)
{
    const unsigned c0 = u16At(block), c1 = u16At(block + 2);
    const Bgra a = from565(c0), b = from565(c1);
    const uint8_t opaque = F == RasterFormat::Dxt1 ? 255 : 0;
    ColourBlock out{{pack({a.b, a.g, a.r, opaque}), pack({b.b, b.g, b.r, opaque}), 0, 0},
                    block[4] | (block[5] << 8) | (block[6] << 16) | (uint32_t{block[7]} << 24)};
    const uint32_t thirds2 = pack({third(a.b, b.b), third(a.g, b.g), third(a.r, b.r), opaque});
    const uint32_t thirds3 = pack({third(b.b, a.b), third(b.g, a.g), third(b.r, a.r), opaque});
    if constexpr (F != RasterFormat::Dxt1) {
        out.colours[2] = thirds2, out.colours[3] = thirds3;
    } else {
        // Chosen without a branch: the order of the two colours is as good as random.
        const uint32_t half = pack({static_cast<uint8_t>((a.b + b.b) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
                                    static_cast<uint8_t>((a.r + b.r) / 2), 255});
        const uint32_t four = 0u - static_cast<uint32_t>(c0 > c1);
        out.colours[2] = (thirds2 & four) | (half & ~four);
        out.colours[3] = thirds3 & four;
    }
    return out;
}

// DXT5's eight alpha values, each already in the alpha byte's place: six between the two ends
// when the first is above the second, else four between them, 0 and 255. Both sets are made and
// one is kept without a branch, the order of the ends being as good as random.
void interpolatedAlphaCodes(unsigned a0, unsigned a1, uint32_t codes[8])
{
    const uint32_t seven = 0u - static_cast<uint32_t>(a0 > a1);
    codes[0] = a0 << 24, codes[1] = a1 << 24;
    for (unsigned i = 1; i < 7; ++i) {
        const uint32_t sevenths = (((7 - i) * a0 + i * a1) / 7) << 24;
        const uint32_t fifths = i < 5 ? (((5 - i) * a0 + i * a1) / 5) << 24 : i == 5 ? 0 : 255u << 24;
        codes[1 + i] = (sevenths & seven) | (fifths & ~seven);
    }
}

// Writes the rows x columns pixels of one block that lie inside the picture.
template <RasterFormat F, View V>
void decodeBlock(const uint8_t* block, uint8_t* const* rows, int rowCount, int columns)
{
    uint64_t alphaBits = 0;
    uint32_t alphaCodes[8];
    if constexpr (F != RasterFormat::Dxt1) {
        for (int i = 0; i < 8; ++i) alphaBits |= uint64_t{block[i]} << (8 * i);
        if constexpr (F == RasterFormat::Dxt5) {
            interpolatedAlphaCodes(block[0], block[1], alphaCodes);
            alphaBits >>= 16;
        }
        block += 8;
    }
    const ColourBlock colour = colourBlockOf<F>(block);
    auto pixel = [&](int i) {
        uint32_t p = colour.colours[(colour.indices >> (2 * i)) & 3];
        if constexpr (F == RasterFormat::Dxt3) p |= static_cast<uint32_t>(((alphaBits >> (4 * i)) & 15) * 17) << 24;
        if constexpr (F == RasterFormat::Dxt5) p |= alphaCodes[(alphaBits >> (3 * i)) & 7];
        return p;
    };
    if (rowCount == 4 && columns == 4) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) store<V>(rows[r] + 4 * c, pixel(4 * r + c));
        return;
    }
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columns; ++c) store<V>(rows[r] + 4 * c, pixel(4 * r + c));
}

template <RasterFormat F, View V>
int decodeBlocks(const LevelBytes& level, Bitmap& picture)
{
    constexpr size_t blockBytes = F == RasterFormat::Dxt1 ? 8 : 16;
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
        const int rowCount = std::clamp(level.height - top, 0, 4);
        if (rowCount == 0) break;
        // Rows below the picture point at its last row; decodeBlock writes only rowCount rows.
        uint8_t* lines[4];
        for (int r = 0; r < 4; ++r) lines[r] = picture.scanLine(top + std::min(r, rowCount - 1));
        for (size_t bx = 0; bx < held; ++bx) {
            const int left = static_cast<int>(bx * 4);
            uint8_t* const at[4] = {lines[0] + 4 * left, lines[1] + 4 * left, lines[2] + 4 * left, lines[3] + 4 * left};
            decodeBlock<F, V>(bytes.data() + offset + bx * blockBytes, at, rowCount, std::clamp(level.width - left, 0, 4));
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

// The picture rows the held bytes reach (a row, or a row of blocks, held in part counts): the
// picture is made no taller, so a level that claims more than its bytes costs no more memory.
int rowsHeld(const LevelBytes& level)
{
    if (level.width == 0) return level.height;  // rows of no pixels, held whatever the bytes
    const uint64_t rowBytes = levelBytes(level.format, static_cast<uint32_t>(level.width), 1);
    if (!isDxtFormat(level.format)) return rowsReached(level.pixels.size(), rowBytes, level.height);
    // A row of blocks holds four rows of pixels.
    return std::min(level.height, 4 * rowsReached(level.pixels.size(), rowBytes, (level.height + 3) / 4));
}

DecodedLevel decodeIndices(const LevelBytes& level, bool alpha)
{
    DecodedLevel decoded{Bitmap(PixelFormat::Bits8, level.width, rowsHeld(level))};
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
    DecodedLevel decoded{Bitmap(PixelFormat::Bits32, level.width, rowsHeld(level))};
    Bitmap& picture = decoded.picture;
    int& rows = decoded.rowsFilled;
    switch (level.format) {
    case RasterFormat::Rgba8888:
        rows = decodePixels<V, 4>(level, picture, [](const uint8_t* p) { return pack({p[0], p[1], p[2], p[3]}); });
        break;
    case RasterFormat::Rgb888:
        rows = decodePixels<V, 4>(level, picture, [](const uint8_t* p) { return pack({p[0], p[1], p[2], 255}); });
        break;
    case RasterFormat::Rgba1555:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return pack(from1555(u16At(p))); });
        break;
    case RasterFormat::Rgb565:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return pack(from565(u16At(p))); });
        break;
    case RasterFormat::Rgba4444:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return pack(from4444(u16At(p))); });
        break;
    case RasterFormat::Rgb555:
        rows = decodePixels<V, 2>(level, picture,
                                  [](const uint8_t* p) { return pack(from1555(u16At(p))) | 0xFF000000u; });
        break;
    case RasterFormat::Luminance8:
        rows = decodePixels<V, 1>(level, picture, [](const uint8_t* p) { return pack({p[0], p[0], p[0], 255}); });
        break;
    case RasterFormat::Alpha8:
        // Sampled as black with the texel's alpha.
        rows = decodePixels<V, 1>(level, picture, [](const uint8_t* p) { return uint32_t{p[0]} << 24; });
        break;
    case RasterFormat::LumAlpha8:
        rows = decodePixels<V, 2>(level, picture, [](const uint8_t* p) { return pack({p[0], p[0], p[0], p[1]}); });
        break;
    case RasterFormat::Palette8:
    case RasterFormat::Palette4: {
        std::array<uint32_t, 256> entries{};
        const std::array<Bgra, 256> palette = paletteOf(level);
        for (size_t i = 0; i < entries.size(); ++i) entries[i] = pack(palette[i]);
        rows = decodePixels<V, 1>(level, picture, [&entries](const uint8_t* p) { return entries[*p]; });
        break;
    }
    case RasterFormat::Dxt1: rows = decodeBlocks<RasterFormat::Dxt1, V>(level, picture); break;
    case RasterFormat::Dxt3: rows = decodeBlocks<RasterFormat::Dxt3, V>(level, picture); break;
    case RasterFormat::Dxt5: rows = decodeBlocks<RasterFormat::Dxt5, V>(level, picture); break;
    case RasterFormat::Unknown: break;
    }
    return decoded;
}

}  // namespace

int rowsReached(uint64_t held, uint64_t rowBytes, int height)
{
    if (rowBytes == 0) return height;
    return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(height), (held + rowBytes - 1) / rowBytes));
}

DecodedLevel decodeColorLevel(const LevelBytes& level)
{
    checkShape(level);
    return isPaletteFormat(level.format) ? decodeIndices(level, false) : decodeBgra<View::Rgba>(level);
}

DecodedLevel decodeAlphaLevel(const LevelBytes& level)
{
    checkShape(level);
    return isPaletteFormat(level.format) ? decodeIndices(level, true) : decodeBgra<View::Alpha>(level);
}

DecodedLevel decodeRgbaLevel(const LevelBytes& level)
{
    checkShape(level);
    return decodeBgra<View::Rgba>(level);
}

}  // namespace pelvanox
