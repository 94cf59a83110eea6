/*
 * Runs small TGA files, built in memory from a TgaSpec by buildTga, through decodeTga, and
 * pictures through encodeTga. Reading is checked by comparing the decoded rows, top row first in
 * blue, green, red, alpha order, with pixels written out by hand. Damage is checked by changing
 * one good spec per case and comparing the error text, then by flipping the bits of two good
 * files. Writing is checked byte for byte against a file from the same buildTga, and the result is
 * decoded again.
 */
#include "codecs/tga.h"
#include "tests/codecs/codec_fixtures.h"
#include "tests/support/dds_fixture.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The view points into the caller's bytes without copying them, so they have to outlive the
// decoding.
Bitmap decode(const Bytes& b) { return decodeTga(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())); }

// The test:: is needed: inside this function the plain name finds this one-argument errorOf and
// hides the fixture's, which takes the decoder as well.
std::string errorOf(const Bytes& b) { return test::errorOf(decodeTga, b); }

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(TgaRead, EveryKindReadsAsItsPixels)
{
    struct Case {
        const char* what;
        TgaSpec spec;
        Bytes bgra;  // the picture's rows, top row first
        bool hasAlpha;
    };
    // Four pixels of a 2 x 2 picture in blue, green, red, alpha, top row first.
    const Bytes a{1, 2, 3, 4}, b{5, 6, 7, 8}, c{9, 10, 11, 12}, d{13, 14, 15, 16};
    const Bytes square = join({a, b, c, d});
    // The lambda takes its pixel by value, so a to d keep their own alpha for the 32-bit cases.
    auto opaque = [](Bytes p) { p[3] = 255; return p; };
    const Bytes squareOpaque = join({opaque(a), opaque(b), opaque(c), opaque(d)});
    auto bgr = [](const Bytes& p) { return Bytes{p[0], p[1], p[2]}; };
    // In the descriptor, 0x20 means top row first, 0x10 right to left, and the low four bits count
    // the alpha bits. With 0x18 the file therefore starts at the bottom right: d, c, b, a.
    // Five-bit channels widen as (v << 3) | (v >> 2), so 1 becomes 8 and 16 becomes 132. With
    // mapFirst 256, index 0x0101 is the second entry stored. An RLE packet byte has its top bit
    // set for a run and holds the count less one below it, so 0x83 repeats one pixel four times.
    const std::vector<Case> cases = {
        {"32 bits bottom-up", {.data = join({c, d, a, b})}, square, true},
        {"32 bits top-down", {.descriptor = 0x28, .data = join({a, b, c, d})}, square, true},
        {"32 bits right to left, bottom-up", {.descriptor = 0x18, .data = join({d, c, b, a})}, square, true},
        {"32 bits right to left, top-down", {.descriptor = 0x38, .data = join({b, a, d, c})}, square, true},
        {"24 bits, an id field first", {.bits = 24, .descriptor = 0x20, .id = {'h', 'i'},
                                        .data = join({bgr(a), bgr(b), bgr(c), bgr(d)})}, squareOpaque, false},
        {"24 bits beside an unused colour map", {.bits = 24, .descriptor = 0x20, .mapType = 1, .mapLength = 2, .mapBits = 24,
                                                 .map = Bytes(6, 99), .data = join({bgr(a), bgr(b), bgr(c), bgr(d)})},
         squareOpaque, false},
        // 0x8421: alpha bit, red 1, green 1, blue 1; 0x7C00 red 31; widened by bit replication
        {"16 bits with an alpha bit", {.width = 2, .height = 1, .bits = 16, .descriptor = 0x21,
                                       .data = {0x21, 0x84, 0x00, 0x7C}}, {8, 8, 8, 255, 0, 0, 255, 0}, true},
        {"16 bits without alpha bits", {.width = 2, .height = 1, .bits = 16, .descriptor = 0x20,
                                        .data = {0x21, 0x84, 0x10, 0x00}}, {8, 8, 8, 255, 132, 0, 0, 255}, false},
        {"15 bits", {.width = 1, .height = 1, .bits = 15, .descriptor = 0x21, .data = {0x1F, 0x00}},
         {255, 0, 0, 255}, false},
        {"grey", {.type = 3, .width = 2, .height = 1, .bits = 8, .descriptor = 0, .data = {7, 200}},
         {7, 7, 7, 255, 200, 200, 200, 255}, false},
        {"grey and alpha", {.type = 3, .width = 1, .height = 1, .bits = 16, .descriptor = 8, .data = {7, 200}},
         {7, 7, 7, 200}, true},
        {"colour-mapped, 24-bit entries", {.type = 1, .width = 2, .height = 2, .bits = 8, .descriptor = 0x20, .mapType = 1,
                                           .mapLength = 3, .mapBits = 24, .map = {1, 2, 3, 4, 5, 6, 7, 8, 9},
                                           .data = {0, 1, 2, 0}},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 1, 2, 3, 255}, false},
        {"colour-mapped, 16-bit indices from entry 256, 32-bit entries",
         {.type = 1, .width = 2, .height = 1, .bits = 16, .descriptor = 0x28, .mapType = 1, .mapFirst = 256,
          .mapLength = 2, .mapBits = 32, .map = join({a, b}), .data = {0x01, 0x01, 0x00, 0x01}},
         join({b, a}), true},
        {"colour-mapped, 16-bit entries with alpha", {.type = 1, .width = 1, .height = 1, .bits = 8, .descriptor = 1,
                                                     .mapType = 1, .mapLength = 1, .mapBits = 16, .map = {0x00, 0x7C},
                                                     .data = {0}}, {0, 0, 255, 0}, true},
        {"RLE: one run over both rows", {.type = 10, .data = join({{0x83}, a})}, join({a, a, a, a}), true},
        {"RLE: a raw packet and a run across a row's end", {.type = 10, .descriptor = 0x28,
                                                            .data = join({{0x00}, a, {0x81}, b, {0x00}, c})},
         join({a, b, b, c}), true},
        {"RLE grey", {.type = 11, .width = 3, .height = 1, .bits = 8, .descriptor = 0, .data = {0x81, 50, 0x00, 60}},
         {50, 50, 50, 255, 50, 50, 50, 255, 60, 60, 60, 255}, false},
        {"RLE colour-mapped", {.type = 9, .width = 2, .height = 1, .bits = 8, .descriptor = 0, .mapType = 1,
                               .mapLength = 1, .mapBits = 24, .map = {1, 2, 3}, .data = {0x81, 0}},
         {1, 2, 3, 255, 1, 2, 3, 255}, false},
        {"a TGA 2.0 footer after the pixels", {.width = 1, .height = 1, .data = join({a, Bytes(8), {'T', 'R', 'U'}})}, a,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Bitmap p = decode(buildTga(k.spec));
        // The row comparison below counts four bytes a pixel, so another pixel format ends the
        // test here instead of giving meaningless differences.
        ASSERT_EQ(p.pixelFormat(), PixelFormat::Bits32);
        EXPECT_EQ(p.width(), k.spec.width);
        EXPECT_EQ(p.height(), k.spec.height);
        EXPECT_EQ(rowBytesOf(p, 4 * size_t{k.spec.width}), k.bgra);
        // Alpha depends on what the header declares, not on the pixel values: the 15-bit case
        // declares an alpha bit and still has none, since its depth leaves no room for one.
        EXPECT_EQ(p.hasAlpha(), k.hasAlpha);
    }
}

TEST(TgaRead, DamagedFilesAreNotValid)
{
    // The 16 data bytes are exactly the four 32-bit pixels of a 2 x 2 picture, so a single byte
    // less is already a cut file.
    const TgaSpec good{.width = 2, .height = 2, .data = Bytes(16, 1)};
    // Each case changes its own copy of the good spec, so cases cannot affect one another and
    // their order does not matter.
    auto with = [&](auto change) {
        TgaSpec s = good;
        change(s);
        return buildTga(s);
    };
    // Nearly every refusal shares this text. Only a picture over the size budget gets a message
    // with its measurements.
    const std::string invalid = "TGA image is not valid";
    const Bytes valid = buildTga(good);
    struct Case { const char* what; Bytes bytes; std::string error; };
    // The header is 18 bytes, so 17 cut it. 16384 x 3900 is 63897600 pixels, just within the 64
    // million, so only comparing with the file's length can refuse it. 20000 x 20000 is also far
    // longer than its data, yet reports the budget, so that test has to come first. RLE counts are
    // less one: 0x84 is a run of five in a picture of four, while 0x81 fills two and leaves the
    // rest without packets. The last case refuses a map's entry size even though the pixels are
    // not indices.
    const std::vector<Case> cases = {
        {"empty", {}, invalid},
        {"cut in the header", Bytes(valid.begin(), valid.begin() + 17), invalid},
        {"cut in the pixels", with([](TgaSpec& s) { s.data.pop_back(); }), invalid},
        {"no image", with([](TgaSpec& s) { s.type = 0; }), invalid},
        {"Huffman coding", with([](TgaSpec& s) { s.type = 32; }), invalid},
        {"depth 12", with([](TgaSpec& s) { s.bits = 12; }), invalid},
        {"grey of 24 bits", with([](TgaSpec& s) { s.type = 3, s.bits = 24; }), invalid},
        {"interleaved rows", with([](TgaSpec& s) { s.descriptor = 0x48; }), invalid},
        {"width 0", with([](TgaSpec& s) { s.width = 0; }), invalid},
        {"a size far beyond the file", with([](TgaSpec& s) { s.width = 16384, s.height = 3900; }), invalid},
        {"an RLE size far beyond the file", with([](TgaSpec& s) { s.type = 10, s.width = 16384, s.height = 3900; }), invalid},
        {"over the budget", with([](TgaSpec& s) { s.width = 20000, s.height = 20000; }),
         "the picture is 20000 x 20000: at most 16384 x 16384 and 64 million pixels"},
        {"RLE run past the picture's end", with([](TgaSpec& s) { s.type = 10, s.data = {0x84, 1, 2, 3, 4}; }), invalid},
        {"RLE raw packet past the picture's end", with([](TgaSpec& s) { s.type = 10, s.data = join({{0x04}, Bytes(20)}); }),
         invalid},
        {"RLE packets past the file's end", with([](TgaSpec& s) { s.type = 10, s.data = {0x81, 1, 2, 3, 4}; }), invalid},
        {"RLE raw packet cut", with([](TgaSpec& s) { s.type = 10, s.data = {0x03, 1, 2, 3, 4}; }), invalid},
        {"colour map beyond the file", with([](TgaSpec& s) { s.type = 1, s.bits = 8, s.mapType = 1, s.mapLength = 300,
                                                             s.mapBits = 24, s.map = Bytes(6), s.data = Bytes(4); }),
         invalid},
        {"an index past the colour map", with([](TgaSpec& s) { s.type = 1, s.bits = 8, s.mapType = 1, s.mapLength = 2,
                                                               s.mapBits = 24, s.map = Bytes(6), s.data = {0, 1, 2, 0}; }),
         invalid},
        {"an index before the colour map's first entry",
         with([](TgaSpec& s) { s.type = 1, s.bits = 8, s.mapType = 1, s.mapFirst = 1, s.mapLength = 2, s.mapBits = 24,
                               s.map = Bytes(6), s.data = {1, 2, 0, 1}; }), invalid},
        {"colour-mapped without a map", with([](TgaSpec& s) { s.type = 1, s.bits = 8, s.data = Bytes(4); }), invalid},
        {"colour map of 8-bit entries", with([](TgaSpec& s) { s.mapType = 1, s.mapLength = 1, s.mapBits = 8, s.map = {0}; }),
         invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.bytes), c.error) << c.what;
}

TEST(TgaRead, EveryFlippedBitOrByteGivesAPictureOrTheError)
{
    // Six pixels come from two packets: 0x82 repeats index 1 three times, and 0x02 is followed by
    // the three raw indices 2, 0 and 1. Flips in this file thus reach the header, the map, the
    // packet bytes and the indices.
    const Bytes rle = buildTga({.type = 9, .width = 3, .height = 2, .bits = 8, .descriptor = 0x21, .mapType = 1,
                                .mapLength = 3, .mapBits = 16, .map = {1, 0x80, 2, 0, 3, 0x7C}, .data = {0x82, 1, 0x02, 2, 0, 1}});
    // The one-byte id moves the pixels along, so a flip in the id length shifts where they are
    // read from.
    const Bytes plain = buildTga({.width = 2, .height = 2, .bits = 24, .descriptor = 0x20, .id = {9}, .data = Bytes(12, 7)});
    for (const Bytes& base : {rle, plain}) {
        // If the unchanged file did not decode, the flips below would hit the same error each time
        // and prove nothing.
        ASSERT_NO_THROW(decode(base));
        for (size_t i = 0; i < base.size(); ++i) {
            // Flips 0 to 7 turn over one bit and flip 8 the whole byte: 0x21 becomes 0x20 with
            // flip 0 and 0xDE with flip 8.
            for (int flip = 0; flip < 9; ++flip) {
                Bytes b = base;
                b[i] = static_cast<uint8_t>(flip == 8 ? b[i] ^ 0xFF : b[i] ^ (1 << flip));
                try {
                    const Bitmap p = decode(b);
                    // One RLE packet yields at most 128 pixels and takes at least two bytes, so an
                    // accepted picture can never have more than 128 pixels per byte of file. This
                    // keeps a short file from claiming a huge allocation. The casts make the
                    // product 64-bit.
                    EXPECT_LE(uint64_t(p.width()) * uint64_t(p.height()), 128 * b.size()) << i;
                } catch (const std::runtime_error& e) {
                    const std::string text = e.what();
                    // Flipping the top bit of a width of 3 makes it 32771, over the budget's
                    // 16384, so that message is allowed too. Only std::runtime_error is caught;
                    // another exception type fails the test.
                    EXPECT_TRUE(text == "TGA image is not valid" || text.starts_with("the picture is ")) << i << text;
                }
            }
        }
    }
}

TEST(TgaWrite, PicturesBecome32BitFilesBottomUp)
{
    // The file ends in 26 bytes: two zero 4-byte offsets, the 16-character signature, a full stop
    // and a NUL.
    const Bytes footer = join({Bytes(8), {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0}});
    Bitmap p8 = pictureOf(PixelFormat::Bits8, 2, 1, {0, 1});
    // Palette entries are given red first while pixels are stored blue first, so {10, 20, 30, 40}
    // is expected in the file as 30, 20, 10, 40.
    p8.palette()[0] = {10, 20, 30, 40};
    p8.palette()[1] = {50, 60, 70, 255};
    struct Case { const char* what; Bitmap picture; Bytes pixels; };
    // The first picture is two rows of one pixel, and the file holds the lower row first: 5 to 8,
    // then 1 to 4. Sources without alpha get 255 as their fourth byte.
    const std::vector<Case> cases = {
        {"32 bits keep the fourth byte", pictureOf(PixelFormat::Bits32, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}),
         {5, 6, 7, 8, 1, 2, 3, 4}},
        {"24 bits opaque", pictureOf(PixelFormat::Bits24, 2, 1, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"8 bits through the palette", p8, {30, 20, 10, 40, 70, 60, 50, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = encodeTga(c.picture);
        // Comparing the whole file also pins the header fields and the absence of anything between
        // the pixels and the footer.
        const Bytes expected = join({buildTga({.width = uint16_t(c.picture.width()), .height = uint16_t(c.picture.height()),
                                               .data = c.pixels}), footer});
        EXPECT_EQ(Bytes(file.begin(), file.end()), expected);
        // The file has 32 bits whatever the source was, so even the opaque 24-bit picture reads
        // back as having alpha.
        const Bitmap back = decodeTga(file);
        EXPECT_EQ(back.width(), c.picture.width());
        EXPECT_TRUE(back.hasAlpha());
    }
    // A picture that cannot be written is the caller's mistake and throws std::invalid_argument,
    // unlike the std::runtime_error for a bad file.
    EXPECT_THROW(encodeTga(Bitmap(PixelFormat::Bits32, 0, 0)), std::invalid_argument);
    EXPECT_THROW(encodeTga(Bitmap(PixelFormat::Bits16, 1, 1)), std::invalid_argument);
}
