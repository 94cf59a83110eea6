// Helpers of the format, size and mip chain tests: textures of known pixels, what a row shows, and
// the level shapes the strict reader should find.
#pragma once

#include "codecs/bitmap.h"
#include "editing/document.h"
#include "tests/support/strict_reader.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pelvanox::test {

inline constexpr PcFormat kPcFormats[] = {PcFormat::R8888, PcFormat::R888,  PcFormat::R1555, PcFormat::R565,
                                          PcFormat::R4444, PcFormat::R555,  PcFormat::Lum8,  PcFormat::Pal8,
                                          PcFormat::Pal4,  PcFormat::Dxt1,  PcFormat::Dxt3,  PcFormat::Dxt5};

inline Document openedDocument(const std::string& path)
{
    Document d;
    if (auto error = d.open(path)) std::rethrow_exception(error);
    return d;
}

// Fields of a texture's 88 struct bytes.
inline uint32_t fieldAt(const StrictTexture& t, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(t.header.at(at + i)) << (8 * i);
    return v;
}
inline uint32_t rasterFormatField(const StrictTexture& t) { return fieldAt(t, 72); }
inline uint32_t hasAlphaField(const StrictTexture& t) { return fieldAt(t, 76); }

// A smooth picture with a varying alpha (all 255 when `opaque`), blue, green, red, alpha.
inline Bitmap smoothPicture(int w, int h, bool opaque = false)
{
    Bitmap b(PixelFormat::Bits32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.scanLine(y) + 4 * x;
            const int v = 40 + 160 * (x + y) / std::max(1, w + h - 2);
            p[0] = static_cast<uint8_t>(255 - v), p[1] = static_cast<uint8_t>(v), p[2] = static_cast<uint8_t>(v / 2 + 60);
            p[3] = static_cast<uint8_t>(opaque ? 255 : 80 + 170 * x / std::max(1, w - 1));
        }
    return b;
}

// A picture of `colours` distinct colours (alpha among what differs), each repeated in a pattern.
inline Bitmap fewColours(int w, int h, int colours)
{
    Bitmap b(PixelFormat::Bits32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = (x * 7 + y * 3) % colours;
            uint8_t* p = b.scanLine(y) + 4 * x;
            p[0] = static_cast<uint8_t>(c * 13), p[1] = static_cast<uint8_t>(255 - c * 5), p[2] = static_cast<uint8_t>(c * 29);
            p[3] = static_cast<uint8_t>(c % 3 == 0 ? 255 : 100 + c);
        }
    return b;
}

// An 8888 texture whose level 0 is the picture, its chain of `levels` filled with a pattern.
inline TextureSpec pictureTexture(const std::string& name, const Bitmap& picture, uint32_t hasAlpha = 1,
                                  uint8_t levels = 1)
{
    TextureSpec t = pcTexture(PcFormat::R8888, name, static_cast<uint16_t>(picture.width()),
                              static_cast<uint16_t>(picture.height()), levels);
    t.hasAlpha = hasAlpha;
    t.levels[0].bytes.assign(picture.bits(), picture.bits() + picture.byteCount());
    return t;
}

// The row's level 0 as the window shows it, blue, green, red, alpha.
inline Bitmap shownPicture(const Document& d, size_t row)
{
    Bitmap colour, alpha;
    EXPECT_TRUE(d.picture(row, PictureMode::Colour, colour));
    EXPECT_TRUE(d.picture(row, PictureMode::Alpha, alpha));
    Bitmap out(PixelFormat::Bits32, colour.width(), colour.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const Rgb c = colour.colorAt(x, y);
            uint8_t* p = out.scanLine(y) + 4 * x;
            p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = alpha.colorAt(x, y).red;
        }
    return out;
}

struct Difference {
    int worst = 0;
    double mean = 0;  // per channel
};

// How far two pictures of one size lie apart over the colour channels, and the alpha when asked.
inline Difference differenceOf(const Bitmap& a, const Bitmap& b, bool alpha = true)
{
    Difference d;
    if (a.width() != b.width() || a.height() != b.height()) {
        ADD_FAILURE() << "sizes differ";
        return d;
    }
    uint64_t total = 0, count = 0;
    for (size_t i = 0; i < a.byteCount(); ++i) {
        if (!alpha && i % 4 == 3) continue;
        const int diff = std::abs(a.bits()[i] - b.bits()[i]);
        d.worst = std::max(d.worst, diff);
        total += static_cast<uint64_t>(diff);
        ++count;
    }
    d.mean = count ? static_cast<double>(total) / static_cast<double>(count) : 0;
    return d;
}

// Each level of the texture has the bytes its format takes at its size, and there are `count`.
inline void expectLevelShapes(const StrictTexture& t, PcFormat format, uint32_t width, uint32_t height, size_t count)
{
    ASSERT_EQ(t.levels.size(), count);
    EXPECT_EQ(t.palette.size(), pcFormatInfo(format).paletteBytes);
    for (size_t n = 0; n < count; ++n)
        EXPECT_EQ(t.levels[n].size(), pcLevelBytes(format, width, height, static_cast<unsigned>(n))) << "level " << n;
}

// The struct bytes of every texture but `except`.
inline std::vector<Bytes> othersOf(const StrictDictionary& d, size_t except)
{
    std::vector<Bytes> out;
    for (size_t i = 0; i < d.textures.size(); ++i)
        if (i != except) out.push_back(d.textures[i].structData);
    return out;
}

}  // namespace pelvanox::test
