/*
 * Checks the bitmap type and the BMP reader and writer: row sizes, colour lookup, decoding,
 * refusal of damaged input, exact output and file access. The decoding tests describe a file as a
 * BmpSpec, turn it into bytes with buildBmp, decode it and look at the resulting Bitmap, whose
 * rows rowBytesOf returns top row first. The writer is checked from the other side: encodeBmp must
 * give the same bytes as buildBmp, and the result is then read back. Errors are told apart by
 * exception type and, for invalid files, by their exact text, so a changed message breaks these
 * tests too.
 */
#include "codecs/bmp.h"
#include "codecs/picture_budget.h"
#include "platform/errors.h"
#include "tests/codecs/codec_fixtures.h"
#include "tests/support/bmp_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The view only borrows the bytes. Callers pass temporaries such as the result of buildBmp, which
// live just until the end of the calling statement.
Bitmap decode(const Bytes& b) { return decodeBmp(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())); }

}  // namespace

TEST(BitmapShape, StridePadsRowsToFourBytes)
{
    // Row bits are rounded up to whole bytes and then to a multiple of four: 33 pixels of 1 bit
    // need 5 bytes and take 8, and 3 pixels of 24 bits need 9 and take 12. The format Other has no
    // pixel storage, so its stride is 0 at any width.
    struct Case { PixelFormat format; int width; int stride; };
    const Case cases[] = {{PixelFormat::Bits8, 5, 8}, {PixelFormat::Bits8, 4, 4}, {PixelFormat::Bits24, 3, 12},
                          {PixelFormat::Bits24, 1, 4}, {PixelFormat::Bits32, 3, 12}, {PixelFormat::Bits1, 33, 8},
                          {PixelFormat::Bits4, 9, 8}, {PixelFormat::Bits16, 3, 8}, {PixelFormat::Other, 100, 0}};
    for (const Case& c : cases) {
        Bitmap b;
        b.setPixelFormat(c.format);
        b.setWidth(c.width);
        b.setHeight(3);
        EXPECT_EQ(b.stride(), c.stride) << c.width;
        EXPECT_EQ(b.byteCount(), static_cast<size_t>(3 * c.stride));
    }
}

TEST(BitmapShape, TooLargeThrowsAndKeepsThePicture)
{
    // The picture starts at 2 x 2 so that the failed resize has a state to preserve: setSize must
    // refuse the new size before it changes either dimension.
    Bitmap b(PixelFormat::Bits32, 2, 2);
    // At 4 bytes a pixel this would be 1048560 * 4 * 65535 bytes, about 275 GB, which no 32-bit
    // byte count can hold.
    EXPECT_THROW(b.setSize(65535 * 16, 65535), std::length_error);
    EXPECT_EQ(b.width(), 2);
    EXPECT_EQ(b.height(), 2);
    // A negative width is not an error like the oversized one above; it is taken as 0.
    b.setSize(-4, 3);
    EXPECT_EQ(b.width(), 0);
}

TEST(BitmapColour, ColourAtByFormat)
{
    // Palette entries hold red first, while 24-bit and 32-bit pixels lie blue first. That is why
    // entry {10, 20, 30} comes back in the same order, but the pixel bytes 4, 5, 6 come back as 6,
    // 5, 4.
    Bitmap p8 = pictureOf(PixelFormat::Bits8, 2, 1, {0, 7});
    p8.palette()[7] = {10, 20, 30, 0};
    EXPECT_EQ(p8.colorAt(1, 0), (Rgb{10, 20, 30}));
    const Bitmap p24 = pictureOf(PixelFormat::Bits24, 1, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(p24.colorAt(0, 1), (Rgb{6, 5, 4}));
    const Bitmap p32 = pictureOf(PixelFormat::Bits32, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(p32.colorAt(1, 0), (Rgb{7, 6, 5}));
    // The leftmost pixel is the highest bit. 0x40 is 01000000 in binary, so x = 0 has index 0 and
    // x = 1 has index 1.
    Bitmap p1 = pictureOf(PixelFormat::Bits1, 8, 1, {0x40});
    p1.palette()[1] = {255, 255, 255, 0};
    EXPECT_EQ(p1.colorAt(1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(p1.colorAt(0, 0), (Rgb{0, 0, 0}));
}

TEST(BmpRead, DepthsHeadersAndRowOrders)
{
    struct Case {
        const char* what;
        BmpSpec spec;
        PixelFormat format;
        Bytes pixels;  // expected row bytes, top row first
    };
    // The bottom-up and top-down cases list the same rows and expect the same pixels, because a
    // Bitmap is read top row first whatever order the file stores. Bitfields load as Bits32 when
    // the masks describe the usual blue, green, red byte order, whether they follow a 40-byte
    // header or sit inside a longer one.
    const std::vector<Case> cases = {
        {"24 bpp bottom-up, odd width", {.width = 1, .height = 2, .bpp = 24, .rows = {{1, 2, 3}, {4, 5, 6}}},
         PixelFormat::Bits24, {1, 2, 3, 4, 5, 6}},
        {"24 bpp top-down", {.width = 1, .height = 2, .bpp = 24, .topDown = true, .rows = {{1, 2, 3}, {4, 5, 6}}},
         PixelFormat::Bits24, {1, 2, 3, 4, 5, 6}},
        {"32 bpp BI_RGB keeps the fourth byte", {.width = 2, .height = 1, .bpp = 32, .rows = {{1, 2, 3, 4, 5, 6, 7, 8}}},
         PixelFormat::Bits32, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"32 bpp bitfields after a 40-byte header",
         {.width = 1, .height = 1, .bpp = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}, .rows = {{9, 8, 7, 6}}},
         PixelFormat::Bits32, {9, 8, 7, 6}},
        {"32 bpp bitfields in a V4 header",
         {.width = 1, .height = 2, .bpp = 32, .compression = 3, .headerSize = 108,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .rows = {{1, 1, 1, 1}, {2, 2, 2, 2}}},
         PixelFormat::Bits32, {1, 1, 1, 1, 2, 2, 2, 2}},
        {"24 bpp V5 header top-down",
         {.width = 2, .height = 1, .bpp = 24, .topDown = true, .headerSize = 124, .rows = {{1, 2, 3, 4, 5, 6}}},
         PixelFormat::Bits24, {1, 2, 3, 4, 5, 6}},
        {"8 bpp", {.width = 3, .height = 2, .bpp = 8, .palette = {{0, 0, 0, 0}, {1, 2, 3, 0}}, .rows = {{0, 1, 0}, {1, 1, 0}}},
         PixelFormat::Bits8, {0, 1, 0, 1, 1, 0}},
        {"4 bpp keeps its pixel bytes", {.width = 2, .height = 1, .bpp = 4, .palette = {{0, 0, 0, 0}}, .rows = {{0x12}}},
         PixelFormat::Bits4, {0x12}},
        {"1 bpp", {.width = 8, .height = 1, .bpp = 1, .palette = {{0, 0, 0, 0}, {9, 9, 9, 0}}, .rows = {{0xA5}}},
         PixelFormat::Bits1, {0xA5}},
        {"16 bpp", {.width = 1, .height = 1, .bpp = 16, .rows = {{0x34, 0x12}}}, PixelFormat::Bits16, {0x34, 0x12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap b = decode(buildBmp(c.spec));
        EXPECT_EQ(b.pixelFormat(), c.format);
        EXPECT_EQ(b.width(), c.spec.width);
        EXPECT_EQ(b.height(), c.spec.height);
        // Dividing by the height gives the used bytes of a row, here 6 / 2 = 3 for the first case,
        // so the padding up to the stride is not compared.
        EXPECT_EQ(rowBytesOf(b, c.pixels.size() / static_cast<size_t>(c.spec.height)), c.pixels);
    }
}

TEST(BmpRead, PaletteEntriesAndMissingEntriesBlack)
{
    // The file stores blue, green, red and a fourth byte. {1, 2, 3, 99} therefore becomes {3, 2,
    // 1, 0}: the order is turned round and the fourth byte is dropped. The two stored colours
    // leave 254 entries that must be black.
    const Bitmap b = decode(buildBmp({.width = 1, .height = 1, .bpp = 8,
                                      .palette = {{1, 2, 3, 99}, {40, 50, 60, 7}}, .rows = {{1}}}));
    EXPECT_EQ(b.palette()[0], (PaletteEntry{3, 2, 1, 0}));
    EXPECT_EQ(b.palette()[1], (PaletteEntry{60, 50, 40, 0}));
    for (size_t i = 2; i < 256; ++i) EXPECT_EQ(b.palette()[i], PaletteEntry{}) << i;
    EXPECT_EQ(b.colorAt(0, 0), (Rgb{60, 50, 40}));
}

TEST(BmpRead, RunLengthEncodedPicturesAreRead)
{
    const std::vector<std::array<uint8_t, 4>> palette(16, {0, 0, 0, 0});
    struct Case {
        const char* what;
        uint32_t compression;  // 1 RLE8, 2 RLE4
        int32_t width, height;
        Bytes runs;
        Bytes pixels;  // row bytes, top row first
    };
    // Runs fill the picture from the bottom row up. In the first case 2, 1 writes 1 1, the literal
    // 2 3 4 has room for only 2 3, and after the end of the row 1, 9 starts the row above, so the
    // top row is 9 0 0 0. In the second, 0 2 1 2 moves one right and two up before 2, 7 writes 7
    // 7. With 4 bits a run alternates its two nibbles: 5, 0x12 gives 1 2 1 2 1.
    const std::vector<Case> cases = {
        {"runs, a literal cut at the end of its row, end of row, end of picture", 1, 4, 2,
         {2, 1, 0, 3, 2, 3, 4, 0, 0, 0, 1, 9, 0, 1}, {9, 0, 0, 0, 1, 1, 2, 3}},
        {"a move right and up", 1, 3, 3, {0, 2, 1, 2, 2, 7, 0, 1}, {0, 7, 7, 0, 0, 0, 0, 0, 0}},
        {"an odd literal padded to 16 bits", 1, 4, 1, {0, 3, 1, 2, 3, 0, 1, 4, 0, 1}, {1, 2, 3, 4}},
        {"runs that end without their mark", 1, 2, 1, {2, 4}, {4, 4}},
        {"a run past the last row is dropped", 1, 1, 1, {1, 5, 0, 0, 1, 6}, {5}},
        {"4 bits: a run of two nibbles", 2, 5, 1, {5, 0x12, 0, 1}, {0x12, 0x12, 0x10}},
        {"4 bits: a literal of three nibbles, padded", 2, 4, 1, {0, 3, 0xAB, 0xC0, 1, 0x50, 0, 1}, {0xAB, 0xC5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap b = decode(buildBmp({.width = c.width, .height = c.height, .bpp = uint16_t(c.compression == 1 ? 8 : 4),
                                          .compression = c.compression, .palette = palette, .encoded = c.runs}));
        EXPECT_EQ(b.pixelFormat(), c.compression == 1 ? PixelFormat::Bits8 : PixelFormat::Bits4);
        EXPECT_EQ(b.width(), c.width);
        // Two 4-bit pixels share a byte and an odd last one still needs its own: 5 pixels take (5
        // + 1) / 2 = 3 bytes.
        const size_t rowBytes = c.compression == 1 ? size_t(c.width) : (size_t(c.width) + 1) / 2;
        EXPECT_EQ(rowBytesOf(b, rowBytes), c.pixels);
    }
    // Runs that end inside a literal or a move are not a picture.
    for (const Bytes& runs : {Bytes{0, 5, 1, 2}, Bytes{0, 2, 1}}) {
        // The first input announces a literal of five indices and holds two; the second starts a
        // move but lacks its vertical step. A missing end mark alone is accepted, as the cases
        // above show.
        try {
            decode(buildBmp({.width = 4, .height = 1, .bpp = 8, .compression = 1, .palette = palette, .encoded = runs}));
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
    }
}

TEST(BmpRead, OtherEncodingsLoadAsOtherWithoutPixels)
{
    // These masks put red in the lowest byte, the reverse of the accepted 32-bit order. The
    // picture keeps its size but gets no pixels, so callers must check for Other before they touch
    // rows.
    const BmpSpec masks{.width = 1, .height = 1, .bpp = 32, .compression = 3, .masks = {0xFF, 0xFF00, 0xFF0000},
                        .rows = {{1, 2, 3, 4}}};
    const BmpSpec png{.width = 5, .height = 5, .bpp = 0, .compression = 5};
    for (const BmpSpec& spec : {masks, png}) {
        const Bitmap b = decode(buildBmp(spec));
        EXPECT_EQ(b.pixelFormat(), PixelFormat::Other);
        EXPECT_EQ(b.width(), spec.width);
        EXPECT_EQ(b.byteCount(), 0u);
    }
}

TEST(BmpRead, DamagedFilesAreNotValid)
{
    const BmpSpec good{.width = 2, .height = 2, .bpp = 24, .rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}}};
    const Bytes valid = buildBmp(good);
    // Each change works on a fresh copy, so the damage of one case never reaches the next.
    auto with = [&](auto change) {
        Bytes b = valid;
        change(b);
        return b;
    };
    // Writes little-endian at a fixed file offset. The cases use 14 for the header size, 18 for
    // the width and 30 for the compression.
    auto setU32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case { const char* what; Bytes bytes; };
    BmpSpec tall = good;
    tall.heightField = 16000;  // claims far more rows than the file holds
    BmpSpec huge = good;
    // The row count of a top-down file is the negated height, and -2^31 has no positive
    // counterpart in 32 bits.
    huge.heightField = INT32_MIN;
    // An 8-bit index can reach only 256 colours, so 300 is refused. The next spec stays below that
    // limit, but its 200 entries need 800 bytes that the file does not have.
    BmpSpec manyColours{.width = 1, .height = 1, .bpp = 8, .palette = {{0, 0, 0, 0}}, .colorsUsed = 300, .rows = {{0}}};
    BmpSpec paletteOutside{.width = 1, .height = 1, .bpp = 8, .palette = {}, .colorsUsed = 200, .rows = {{0}}};
    BmpSpec offsetOutside = good;
    // So close to 2^32 that adding the size of the rows in 32 bits would wrap round to a small
    // offset and seem to lie inside the file.
    offsetOutside.pixelOffsetField = 0xFFFFFFF0u;
    BmpSpec offsetInHeader = good;
    offsetInHeader.pixelOffsetField = 20;
    const std::vector<Case> cases = {
        {"empty", {}},
        {"signature", with([](Bytes& b) { b[0] = 'X'; })},
        {"cut in the header", Bytes(valid.begin(), valid.begin() + 30)},
        {"cut in the pixels", Bytes(valid.begin(), valid.end() - 1)},
        {"core header", with([&](Bytes& b) { setU32(b, 14, 12); })},
        {"header larger than the file", with([&](Bytes& b) { setU32(b, 14, 124); })},
        {"negative width", with([&](Bytes& b) { setU32(b, 18, 0xFFFFFFFFu); })},
        {"absurd width", with([&](Bytes& b) { setU32(b, 18, 0x7FFFFFFFu); })},
        {"depth 7", with([&](Bytes& b) { b[28] = 7; })},
        {"unknown compression", with([&](Bytes& b) { setU32(b, 30, 77); })},
        {"rows beyond the file", buildBmp(tall)},
        {"height -2^31", buildBmp(huge)},
        {"300 colours", buildBmp(manyColours)},
        {"colour table beyond the file", buildBmp(paletteOutside)},
        {"pixel offset beyond the file", buildBmp(offsetOutside)},
        {"pixels inside the header", buildBmp(offsetInHeader)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
    }
}

TEST(BmpRead, EveryFlippedByteGivesAPictureOrTheError)
{
    const Bytes valid = buildBmp({.width = 3, .height = 2, .bpp = 8, .palette = {{1, 2, 3, 0}, {4, 5, 6, 0}},
                                  .rows = {{0, 1, 0}, {1, 0, 1}}});
    const Bytes valid32 = buildBmp({.width = 2, .height = 2, .bpp = 32, .compression = 3, .headerSize = 124,
                                    .masks = {0xFF0000, 0xFF00, 0xFF}, .rows = {Bytes(8, 1), Bytes(8, 2)}});
    for (const Bytes& base : {valid, valid32}) {
        for (size_t i = 0; i < base.size(); ++i) {
            // Each byte is inverted, has its top bit flipped, and is set to zero. None of these
            // turns the compression field into a run-length code, so the pixels always come from
            // stored rows.
            for (uint8_t v : {uint8_t(base[i] ^ 0xFF), uint8_t(base[i] ^ 0x80), uint8_t(0)}) {
                Bytes b = base;
                b[i] = v;
                try {
                    const Bitmap bitmap = decode(b);
                    // Stored rows must lie inside the file, which is why the decoded size can
                    // never exceed it. Together with the catches below, this means a damaged
                    // header may give a wrong picture, but not an oversized one or some other
                    // exception.
                    EXPECT_LE(bitmap.byteCount(), b.size()) << i;
                } catch (const PictureSizeRefused&) {
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Bitmap image is not valid") << i;
                }
            }
        }
    }
}

TEST(BmpWrite, FilesAreTheStandardLayout)
{
    struct Case { const char* what; Bitmap picture; BmpSpec expected; };
    Bitmap p8 = pictureOf(PixelFormat::Bits8, 3, 2, {0, 1, 2, 255, 1, 0});
    std::vector<std::array<uint8_t, 4>> palette(256, {0, 0, 0, 0});
    for (int i = 0; i < 256; ++i) {
        // The three channels differ so that a swapped order shows: entry 10 is red 10, green 245,
        // blue 5 in memory and 5, 245, 10, 0 in the file.
        p8.palette()[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
        palette[i] = {uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0};
    }
    const std::vector<Case> cases = {
        {"8 bpp", p8, {.width = 3, .height = 2, .bpp = 8, .palette = palette, .rows = {{0, 1, 2}, {255, 1, 0}}}},
        {"24 bpp", pictureOf(PixelFormat::Bits24, 1, 2, {1, 2, 3, 4, 5, 6}),
         {.width = 1, .height = 2, .bpp = 24, .rows = {{1, 2, 3}, {4, 5, 6}}}},
        {"32 bpp keeps the fourth byte", pictureOf(PixelFormat::Bits32, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}),
         {.width = 2, .height = 1, .bpp = 32, .rows = {{1, 2, 3, 4, 5, 6, 7, 8}}}},
        {"empty", Bitmap(PixelFormat::Bits32, 0, 0), {.width = 0, .height = 0, .bpp = 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = encodeBmp(c.picture);
        // Compares the whole file, so headers, palette, row order and padding must all match, not
        // just the pixels.
        EXPECT_EQ(Bytes(written.begin(), written.end()), buildBmp(c.expected));
        if (c.picture.width() == 0) {
            // A picture of no pixels is written as it is, but no reader here takes it back.
            EXPECT_THROW(decodeBmp(written), PictureSizeRefused);
            continue;
        }
        const Bitmap back = decodeBmp(written);
        EXPECT_EQ(back.pixelFormat(), c.picture.pixelFormat());
        EXPECT_EQ(back.width(), c.picture.width());
        EXPECT_EQ(back.height(), c.picture.height());
        // Takes the full stride, so the fill bytes at the end of each row have to agree as well.
        EXPECT_EQ(rowBytesOf(back, static_cast<size_t>(back.stride())),
                  rowBytesOf(c.picture, static_cast<size_t>(c.picture.stride())));
        EXPECT_EQ(back.palette(), c.picture.palette());
    }
}

TEST(BmpFiles, SaveLoadAndTheirErrors)
{
    TempDir dir;
    const Bitmap p = pictureOf(PixelFormat::Bits32, 1, 1, {1, 2, 3, 4});
    saveBmp(p, dir.file("a.bmp"));
    EXPECT_EQ(rowBytesOf(loadBmp(dir.file("a.bmp")), 4), (Bytes{1, 2, 3, 4}));
    try {
        loadBmp(dir.file("missing.bmp"));
        ADD_FAILURE();
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // A directory exists but is no picture file. Some systems let it be opened and fail only at
    // the first read, and that must end in the same exception type.
    EXPECT_THROW(loadBmp(dir.path()), InOutError);
    EXPECT_THROW(saveBmp(p, dir.file("no/such/folder.bmp")), InOutError);
}
