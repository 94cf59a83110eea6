// The picture budget as both readers apply it from a file's header, before any pixel is read.
#include "codecs/bmp.h"
#include "codecs/picture_budget.h"
#include "codecs/png.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/png_fixture.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// A one-pixel grey PNG whose header claims width x height.
Bytes pngClaiming(uint32_t width, uint32_t height)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    appendPngChunk(out, "IHDR", ihdr);
    const Bytes one = buildPng({.samples = {0}});
    out.insert(out.end(), one.begin() + 33, one.end());  // its IDAT and IEND
    return out;
}

}  // namespace

TEST(PictureBudget, BothReadersRefuseFromTheHeaderWithTheSizeNamed)
{
    const std::string tooLarge = ": at most 16384 x 16384 and 64 million pixels";
    const struct {
        int32_t width, height;
        std::string refusal;  // empty: within the budget
    } cases[] = {
        {16384, 3906, ""},  // 63,995,904 pixels
        {8000, 8000, ""},
        {1, 16384, ""},
        {16385, 1, "the picture is 16385 x 1" + tooLarge},
        {1, 16385, "the picture is 1 x 16385" + tooLarge},
        {16384, 3907, "the picture is 16384 x 3907" + tooLarge},
        {8001, 8000, "the picture is 8001 x 8000" + tooLarge},
        {20000, 20000, "the picture is 20000 x 20000" + tooLarge},
        {0, 0, "the picture is 0 x 0: it has no pixels"},
        {7, 0, "the picture is 7 x 0: it has no pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The BMP header alone: no pixel bytes follow it.
        const Bytes bmp = buildBmp({.width = c.width, .height = c.height, .bpp = 32});
        if (c.refusal.empty()) {
            const PictureHeader header = readBmpHeader(view(bmp));
            EXPECT_EQ(header.width, c.width);
            EXPECT_EQ(header.height, c.height);
            EXPECT_EQ(header.format, PixelFormat::Bits32);
            continue;
        }
        try {
            decodeBmp(view(bmp));
            ADD_FAILURE() << "BMP decoded";
        } catch (const PictureSizeRefused& e) {
            EXPECT_EQ(e.what(), c.refusal);
        }
        if (c.width == 0 || c.height == 0) continue;  // a PNG of no pixels is no PNG at all
        try {
            readPngHeader(view(pngClaiming(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height))));
            ADD_FAILURE() << "PNG header read";
        } catch (const PictureSizeRefused& e) {
            EXPECT_EQ(e.what(), c.refusal);
        }
    }
}
