/*
 * Checks the functions that write a palette or a picture's pixels over bytes already held in a
 * file. A test builds an in-memory file with known bytes, lets an encoder write from the current
 * position, then compares the position or the whole contents, so kept bytes are checked as closely
 * as written ones. Colour writing leaves the fourth byte of an entry or pixel alone; alpha writing
 * puts red there and leaves the other three. For a large picture the expected bytes come from
 * pixelByPixel, a plain model working on a byte vector.
 */
#include "codecs/encoders.h"
#include "platform/errors.h"
#include "tests/codecs/codec_fixtures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Entry i has red i, green i + 1 and blue i + 2, wrapping past 255, so entry 255 is 255, 0, 1. The
// channels differ within an entry, which shows up swapped ones, and the 0x99 must not reach a
// file.
Palette rampPalette()
{
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0x99};
    return p;
}

// The 32-bit encoders one pixel at a time, as the file format's editor always wrote them, over
// the file's bytes held in memory: read 4 bytes; on a failed read write the buffer in place
// (the file grows) and read it back; set the own bytes; step back and write. The block encoders
// must leave exactly these bytes.
void pixelByPixel(Bytes& file, size_t position, const Bitmap& bitmap, bool flip, bool alpha)
{
    // Lives outside both loops because a short read replaces only the bytes it got, and the rest
    // stay from the pixel before. With 30, 20, 10, 4 in the buffer and 5, 6 left in the file, it
    // becomes 5, 6, 10, 4.
    std::array<uint8_t, 4> buf{};
    size_t p = position;
    for (int i = 0; i < bitmap.height(); ++i) {
        const int y = flip ? bitmap.height() - 1 - i : i;
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            // The comparison comes first because the subtraction is unsigned and would wrap to a
            // huge count once p is past the end.
            const size_t held = p < file.size() ? std::min<size_t>(4, file.size() - p) : 0;
            std::copy_n(file.begin() + static_cast<long>(std::min(p, file.size())), held, buf.begin());
            if (held < 4) {
                if (file.size() < p + 4) file.resize(p + 4, 0);
                std::copy(buf.begin(), buf.end(), file.begin() + static_cast<long>(p));
            }
            const Rgb c = bitmap.colorAt(x, y);
            if (alpha) {
                buf[3] = c.red;
            } else {
                buf[0] = c.blue;
                buf[1] = c.green;
                buf[2] = c.red;
            }
            std::copy(buf.begin(), buf.end(), file.begin() + static_cast<long>(p));
        }
    }
}

}  // namespace

TEST(PaletteWrite, ColourKeepsAlphaAndMakesEntry255White)
{
    // Three bytes more than the 256 entries take, to show that writing stops at 1024.
    Bytes before(1024 + 3, 0);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 13);
    DictionaryFile file = memoryFile(before);
    write8bitpalette(file, rampPalette());
    EXPECT_EQ(file.position(), 1024);
    const Bytes after = contents(file);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* e = &after[4 * i];
        // The ramp would give 255, 0, 1 at entry 255; the writer puts white there instead, still
        // beside the file's own fourth byte.
        const Bytes expected = i < 255 ? Bytes{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), before[4 * i + 3]}
                                       : Bytes{255, 255, 255, before[4 * i + 3]};
        EXPECT_EQ(Bytes(e, e + 4), expected) << i;
    }
    EXPECT_EQ(Bytes(after.begin() + 1024, after.end()), Bytes(before.begin() + 1024, before.end()));
}

TEST(PaletteWrite, AlphaTakesRedAndKeepsColoursEvenAt255)
{
    Bytes before(1024);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 5);
    DictionaryFile file = memoryFile(before);
    write8bitalphapalette(file, rampPalette());
    const Bytes after = contents(file);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* e = &after[4 * i];
        // The ramp's red at entry i is i. Entry 255 gets no white here: its first three bytes stay
        // as the file had them.
        EXPECT_EQ(Bytes(e, e + 4), (Bytes{before[4 * i], before[4 * i + 1], before[4 * i + 2], uint8_t(i)})) << i;
    }
}

TEST(PaletteWrite, ShortFileWritesTheEntriesItHoldsThenFails)
{
    // Ten bytes are two whole entries and half of a third. The two are written before the error,
    // and the half entry stays 0xAB.
    DictionaryFile file = memoryFile(Bytes(10, 0xAB));
    EXPECT_THROW(write8bitpalette(file, rampPalette()), InOutError);
    EXPECT_EQ(contents(file), (Bytes{0, 1, 2, 0xAB, 1, 2, 3, 0xAB, 0xAB, 0xAB}));
}

TEST(IndexWrite, RowsWithoutFillBytesInFlipOrder)
{
    const Bitmap p = pictureOf(PixelFormat::Bits8, 3, 2, {1, 2, 3, 4, 5, 6});  // stride 4
    struct Case { bool flip; Bytes expected; };
    for (const Case& c : {Case{false, {1, 2, 3, 4, 5, 6, 0xCC}}, Case{true, {4, 5, 6, 1, 2, 3, 0xCC}}}) {
        // The seventh byte follows the 2 x 3 indices and must stay 0xCC; writing the fill byte of
        // both rows would take 8 bytes and run over it.
        DictionaryFile file = memoryFile(Bytes(7, 0xCC));
        BitmapToRaw(file, p, c.flip);
        EXPECT_EQ(file.position(), 6);
        EXPECT_EQ(contents(file), c.expected);
    }
    DictionaryFile file = memoryFile({});
    EXPECT_THROW(BitmapToRaw(file, Bitmap(PixelFormat::Bits1, 40, 1), false), std::invalid_argument);
}

TEST(PixelWrite, ColourAndAlphaKeepTheOtherBytes)
{
    // 1 x 2 picture, top (red 10, green 20, blue 30, fourth byte 99), bottom (40, 50, 60, 99).
    const Bitmap p = pictureOf(PixelFormat::Bits32, 1, 2, {30, 20, 10, 99, 60, 50, 40, 99});
    const Bytes before{1, 2, 3, 4, 5, 6, 7, 8, 0xEE};
    struct Case { const char* what; bool alpha; bool flip; Bytes expected; };
    const Case cases[] = {
        {"colour", false, false, {30, 20, 10, 4, 60, 50, 40, 8, 0xEE}},
        {"colour flipped", false, true, {60, 50, 40, 4, 30, 20, 10, 8, 0xEE}},
        {"alpha", true, false, {1, 2, 3, 10, 5, 6, 7, 40, 0xEE}},
        {"alpha flipped", true, true, {1, 2, 3, 40, 5, 6, 7, 10, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DictionaryFile file = memoryFile(before);
        (c.alpha ? Bitmap32AlphatoRaw : Bitmap32toRaw)(file, p, c.flip);
        EXPECT_EQ(file.position(), 8);
        EXPECT_EQ(contents(file), c.expected);
    }
}

TEST(PixelWrite, EmptyPictureWritesNothing)
{
    for (const Bitmap& p : {Bitmap(PixelFormat::Bits32, 0, 5), Bitmap(PixelFormat::Bits32, 5, 0)}) {
        DictionaryFile file = memoryFile({1, 2});
        // Starting away from 0 shows that an empty picture leaves the position alone as well as
        // the bytes.
        file.seek(1);
        Bitmap32toRaw(file, p, false);
        BitmapToRaw(file, Bitmap(PixelFormat::Bits8, p.width(), p.height()), true);
        EXPECT_EQ(file.position(), 1);
        EXPECT_EQ(contents(file), (Bytes{1, 2}));
    }
}

TEST(PixelWrite, GrowsPastTheEndWithTheKeptBytesOfThePixelBefore)
{
    // Three pixels; the file holds the first and two bytes of the second.
    const Bitmap p = pictureOf(PixelFormat::Bits32, 3, 1, {30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0});
    const Bytes before{1, 2, 3, 4, 5, 6};
    DictionaryFile colour = memoryFile(before);
    Bitmap32toRaw(colour, p, false);
    EXPECT_EQ(colour.position(), 12);
    EXPECT_EQ(contents(colour), (Bytes{30, 20, 10, 4, 60, 50, 40, 4, 90, 80, 70, 4}));
    DictionaryFile alpha = memoryFile(before);
    Bitmap32AlphatoRaw(alpha, p, false);
    // Pixel two reads 5, 6 over the buffer 1, 2, 3, 10, and its red 40 then replaces the last
    // byte. Pixel three reads nothing, so only that byte changes, to 70.
    EXPECT_EQ(contents(alpha), (Bytes{1, 2, 3, 10, 5, 6, 3, 40, 5, 6, 3, 70}));
    // A first pixel that already lies past the end keeps zeros.
    DictionaryFile empty = memoryFile({});
    Bitmap32AlphatoRaw(empty, p, false);
    EXPECT_EQ(contents(empty), (Bytes{0, 0, 0, 10, 0, 0, 0, 40, 0, 0, 0, 70}));
}

TEST(PixelWrite, BlocksLeaveTheBytesOfPixelByPixelWriting)
{
    // 700 x 400 pixels (more than one block of the encoders) over a file that ends inside the
    // second block, 2 bytes into a pixel; the picture is 8-bit, so its colours come through the
    // palette.
    Bitmap p(PixelFormat::Bits8, 700, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 700; ++x) p.scanLine(y)[x] = static_cast<uint8_t>(x * 3 + y);
    for (int i = 0; i < 256; ++i) p.palette()[i] = {uint8_t(i), uint8_t(i ^ 0x5A), uint8_t(255 - i), 0};
    // Of the 400 rows, 390 lie wholly in the file and the last ten make it grow, starting with a
    // pixel of which two bytes can be read.
    Bytes before(100 + 4 * 700 * 390 + 2);
    // The product alone repeats after 256 bytes; adding i >> 9 changes the pattern from one
    // 512-byte stretch to the next, so bytes kept from a wrong offset are noticed.
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    for (bool alpha : {false, true}) {
        for (bool flip : {false, true}) {
            SCOPED_TRACE(std::to_string(alpha) + std::to_string(flip));
            Bytes expected = before;
            pixelByPixel(expected, 100, p, flip, alpha);
            DictionaryFile actual = memoryFile(before);
            actual.seek(100);
            (alpha ? Bitmap32AlphatoRaw : Bitmap32toRaw)(actual, p, flip);
            EXPECT_EQ(actual.position(), 100 + 4 * 700 * 400);
            EXPECT_TRUE(contents(actual) == expected);
        }
    }
}

TEST(PixelWrite, AFailedReadOtherThanTheEndIsNotTakenForGrowth)
{
    const Bitmap p = pictureOf(PixelFormat::Bits32, 1, 1, {30, 20, 10, 0});
    const Bytes before{1, 2, 3, 4};
    DictionaryFile file = memoryFile(before);
    faults::failCall(1);  // the read of the pixel's kept bytes
    try {
        Bitmap32toRaw(file, p, false);
        ADD_FAILURE();
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "I/O error 5");
    }
    // Cleared before contents looks at the file again and before later tests run.
    faults::reset();
    EXPECT_EQ(contents(file), before);
}
