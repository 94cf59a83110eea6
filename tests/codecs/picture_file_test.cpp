// Which reader a picture file's bytes go to: PNG and DDS by their signatures, TGA by a header that
// makes sense or its footer, BMP otherwise; the header and the picture come from the same reader.
#include "codecs/bmp.h"
#include "codecs/dds.h"
#include "codecs/picture_file.h"
#include "codecs/png.h"
#include "codecs/tga.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/dds_fixture.h"
#include "tests/support/png_fixture.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

std::string errorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(PictureFile, EachFileGoesToItsReader)
{
    Bytes footed = buildTga({.width = 3, .height = 1, .bits = 24, .descriptor = 0, .data = Bytes(9, 7)});
    // A header no TGA has (image type 0), saved by its TGA 2.0 footer.
    footed[2] = 0;
    Bytes footer(8, 0);
    for (char c : std::string_view("TRUEVISION-XFILE.\0", 18)) footer.push_back(static_cast<uint8_t>(c));
    footed.insert(footed.end(), footer.begin(), footer.end());
    struct Case {
        const char* what;
        Bytes file;
        int width, height;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {"PNG", buildPng({.width = 2, .height = 1, .colorType = 0, .samples = {1, 2}}), 2, 1, ""},
        {"BMP", buildBmp({.width = 3, .height = 2, .bpp = 24, .rows = {Bytes(9, 1), Bytes(9, 2)}}), 3, 2, ""},
        {"DDS", buildDds({.width = 4, .height = 8, .fourCc = "DXT1", .data = Bytes(16, 0)}), 4, 8, ""},
        {"TGA", buildTga({.width = 2, .height = 3, .data = Bytes(24, 9)}), 2, 3, ""},
        {"a damaged DDS", buildDds({.width = 4, .height = 8, .fourCc = "DXT1", .data = Bytes(15, 0)}), 0, 0,
         "the DDS is cut short: its 1 level needs 16 bytes, it holds 15"},
        {"a cut TGA", buildTga({.width = 2, .height = 3, .data = Bytes(23, 9)}), 0, 0, kInvalidTgaText},
        {"a TGA whose header makes no sense, without a footer",
         [] {
             Bytes b = buildTga({.width = 3, .height = 1, .bits = 24, .descriptor = 0, .data = Bytes(9, 7)});
             b[2] = 0;
             return b;
         }(),
         0, 0, kInvalidBitmapText},
        {"a TGA with a footer", footed, 0, 0, kInvalidTgaText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { readPictureHeader(view(c.file)); }), c.error);
        EXPECT_EQ(errorOf([&] { decodePicture(view(c.file)); }), c.error);
        if (!c.error.empty()) continue;
        const PictureHeader header = readPictureHeader(view(c.file));
        const Bitmap picture = decodePicture(view(c.file));
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        EXPECT_EQ(picture.pixelFormat(), header.format);
    }
}
