/*
 * Turns a picture into the bytes of one raster level, in the layout the decoder reads back.
 * encodeLevel selects a per-pixel converter for the uncompressed formats and runs it through
 * encodePixels, while the DXT formats go to encodeDxt. Palette levels need a palette beside their
 * indices, so encodePalette4 builds both itself and also takes 8-bit pictures. No state is kept
 * between calls.
 */
#include "codecs/raster_encode.h"

#include "codecs/raster_channels.h"

#include <algorithm>
#include <stdexcept>

namespace pelvanox {

namespace {

// Low byte first, as the decoder's u16At reads it: opaque pure red in 1555 is 0xFC00 and is stored
// as 00 FC.
inline void putU16(uint8_t* out, unsigned v)
{
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
}

constexpr const char* kNeedsBits32 = "a 32-bit picture is needed to encode a raster level";

// `convert` must write exactly BytesPerPixel bytes, since the output is sized and stepped by that
// count.
template <size_t BytesPerPixel, typename Convert>
std::vector<uint8_t> encodePixels(const Bitmap& picture, Convert convert)
{
    const size_t width = static_cast<size_t>(picture.width());
    std::vector<uint8_t> out(width * static_cast<size_t>(picture.height()) * BytesPerPixel);
    uint8_t* dst = out.data();
    // The source is fetched row by row, but dst runs on without padding: the decoder finds row y
    // at y * width * BytesPerPixel.
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* src = picture.scanLine(y);
        for (size_t x = 0; x < width; ++x, src += 4, dst += BytesPerPixel)
            convert(dst, Bgra{src[0], src[1], src[2], src[3]});
    }
    return out;
}

}  // namespace

std::vector<uint8_t> encodeLevel(RasterFormat format, const Bitmap& picture, bool dxt1Alpha, DxtQuality quality,
                                 const DxtRowSpread& spread)
{
    requireBits32(picture, kNeedsBits32);
    switch (format) {
    case RasterFormat::Rgba8888:
        return encodePixels<4>(picture, [](uint8_t* o, Bgra c) { o[0] = c.b, o[1] = c.g, o[2] = c.r, o[3] = c.a; });
    // Still four bytes a pixel; the source alpha is dropped and the fourth byte is always 255.
    case RasterFormat::Rgb888:
        return encodePixels<4>(picture, [](uint8_t* o, Bgra c) { o[0] = c.b, o[1] = c.g, o[2] = c.r, o[3] = 255; });
    // Alpha shrinks to one bit here: 127 becomes 0 and 128 becomes 1.
    case RasterFormat::Rgba1555: return encodePixels<2>(picture, [](uint8_t* o, Bgra c) { putU16(o, to1555(c)); });
    case RasterFormat::Rgb565: return encodePixels<2>(picture, [](uint8_t* o, Bgra c) { putU16(o, to565(c)); });
    case RasterFormat::Rgba4444: return encodePixels<2>(picture, [](uint8_t* o, Bgra c) { putU16(o, to4444(c)); });
    case RasterFormat::Rgb555: return encodePixels<2>(picture, [](uint8_t* o, Bgra c) { putU16(o, to555(c)); });
    case RasterFormat::Luminance8: return encodePixels<1>(picture, [](uint8_t* o, Bgra c) { o[0] = lumaOf(c); });
    case RasterFormat::Alpha8: return encodePixels<1>(picture, [](uint8_t* o, Bgra c) { o[0] = c.a; });
    case RasterFormat::LumAlpha8:
        return encodePixels<2>(picture, [](uint8_t* o, Bgra c) { o[0] = lumaOf(c), o[1] = c.a; });
    case RasterFormat::Dxt1:
    case RasterFormat::Dxt3:
    // dxt1Alpha counts for DXT1 only; DXT3 and DXT5 always pass false.
    case RasterFormat::Dxt5: return encodeDxt(format, picture, {quality, format == RasterFormat::Dxt1 && dxt1Alpha}, spread);
    case RasterFormat::Palette8:
    case RasterFormat::Palette4:
    case RasterFormat::Unknown: break;
    }
    throw std::invalid_argument("this raster format is not encoded from a 32-bit picture alone");
}

// Entries are numbered in the order their colours first appear, row by row. Only colours that
// pixels use count towards the 16, so an 8-bit picture with a longer palette can still fit.
PaletteLevel encodePalette4(const Bitmap& picture)
{
    const bool indexed = picture.pixelFormat() == PixelFormat::Bits8;
    if (!indexed) requireBits32(picture, kNeedsBits32);
    // Both vectors start zeroed, so palette entries never assigned stay zero. Each index takes a
    // whole byte.
    PaletteLevel level{std::vector<uint8_t>(paletteBytes(RasterFormat::Palette4)),
                       std::vector<uint8_t>(static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()))};
    Bgra colours[16];
    int used = 0;
    // Compares all four channels, so one colour at two alphas takes two entries, while equal
    // entries of an 8-bit source merge into one.
    auto indexOf = [&](Bgra c) {
        for (int i = 0; i < used; ++i)
            if (colours[i] == c) return static_cast<uint8_t>(i);
        // Checked only after the search fails: a seventeenth distinct colour throws, but repeats
        // of the first 16 still pass.
        if (used == 16) throw std::invalid_argument("a picture of at most 16 colours is needed for a 4-bit palette texture");
        uint8_t* entry = level.palette.data() + 4 * used;
        entry[0] = c.r, entry[1] = c.g, entry[2] = c.b, entry[3] = c.a;
        colours[used] = c;
        return static_cast<uint8_t>(used++);
    };
    uint8_t* dst = level.indices.data();
    const Palette& palette = picture.palette();
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (indexed) {
                const PaletteEntry& e = palette[row[x]];
                *dst++ = indexOf(Bgra{e.blue, e.green, e.red, 255});
            } else {
                const uint8_t* p = row + 4 * x;
                *dst++ = indexOf(Bgra{p[0], p[1], p[2], p[3]});
            }
        }
    }
    return level;
}

}  // namespace pelvanox
