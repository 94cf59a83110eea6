/*
 * Checks the blending of two pictures into a 24-bit one, where a channel is (wa * a + wb * b) /
 * (wa + wb) rounded down. The first tests compare MixBitmaps and drawInto24 with numbers worked
 * out by hand or by that formula. The later ones use these two as the reference: 32-bit inputs
 * must blend as their 24-bit drawings do, mixInto must give the same bytes in a picture the caller
 * supplies, and mixWithOwnAlpha must equal a mix with a grey picture made from the fourth bytes.
 */
#include "codecs/mix.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

// The position is the second picture's share out of 100. At 1 the first byte is 255 * 99 / 100 =
// 252.45, giving 252, and the second is (255 * 99 + 200) / 100 = 254.45, giving 254.
TEST(Mix, WeightedMeanRoundedDown)
{
    const Bitmap colour = pictureOf(PixelFormat::Bits24, 1, 1, {255, 255, 10});
    const Bitmap alpha = pictureOf(PixelFormat::Bits24, 1, 1, {0, 200, 11});
    struct Case { int position; Bytes expected; };
    const Case cases[] = {{0, {255, 255, 10}}, {1, {252, 254, 10}}, {50, {127, 227, 10}}, {100, {0, 200, 11}}};
    for (const Case& c : cases) {
        const Bitmap r = MixBitmaps(colour, 100 - c.position, alpha, c.position);
        EXPECT_EQ(r.pixelFormat(), PixelFormat::Bits24);
        EXPECT_EQ(rowBytesOf(r, 3), c.expected) << c.position;
    }
    // Two zero weights leave no total to divide by; the result is then the first picture.
    EXPECT_EQ(rowBytesOf(MixBitmaps(colour, 0, alpha, 0), 3), (Bytes{255, 255, 10}));
}

TEST(Mix, TakesAsSizeAndDrawsOtherFormatsInto24Bits)
{
    Bitmap indexed = pictureOf(PixelFormat::Bits8, 2, 1, {1, 0});
    // Palette entries are written red first but rows hold blue first, so an equal mix with black
    // gives 10, 25, 50.
    indexed.palette()[1] = {100, 50, 20, 0};
    const Bitmap larger = pictureOf(PixelFormat::Bits32, 3, 2, Bytes(24, 0));
    const Bitmap r = MixBitmaps(indexed, 1, larger, 1);
    EXPECT_EQ(r.width(), 2);
    EXPECT_EQ(r.height(), 1);
    EXPECT_EQ(rowBytesOf(r, 6), (Bytes{10, 25, 50, 0, 0, 0}));
    // The second picture may be larger than the first but not smaller, since the result takes the
    // first one's size.
    EXPECT_THROW(MixBitmaps(larger, 1, indexed, 1), std::invalid_argument);

    const Bitmap drawn = drawInto24(pictureOf(PixelFormat::Bits32, 1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(rowBytesOf(drawn, 3), (Bytes{1, 2, 3}));
}

// Every pair of bytes at every weighting that the bar can give, and at totals on both sides of
// the point where the blend stops multiplying and starts dividing.
TEST(Mix, EveryBytePairAtEveryWeightingIsTheRoundedDownMean)
{
    // Pixel (x, y) pairs byte x of one picture with byte y of the other, so a single mix covers
    // the 65,536 pairs.
    Bitmap a(PixelFormat::Bits24, 256, 256), b(PixelFormat::Bits24, 256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int k = 0; k < 3; ++k) {
                a.scanLine(y)[3 * x + k] = static_cast<uint8_t>(x);
                b.scanLine(y)[3 * x + k] = static_cast<uint8_t>(y);
            }
    std::vector<std::pair<int, int>> weights;
    for (int p = 0; p <= 100; ++p) weights.push_back({100 - p, p});
    // The second weight is the remainder, so the sum is exactly the total: 1 splits into 0 and 1,
    // and 70000 into 23333 and 46667.
    for (int total : {1, 3, 127, 128, 129, 256, 257, 258, 1000, 70000}) weights.push_back({total / 3, total - total / 3});
    for (const auto& [wa, wb] : weights) {
        const Bitmap r = MixBitmaps(a, wa, b, wb);
        // Counted and checked once for a weighting, so that a failure gives one message and not
        // thousands.
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += r.scanLine(y)[3 * x] != (int64_t{wa} * x + int64_t{wb} * y) / (wa + wb);
        EXPECT_EQ(wrong, 0) << wa << " : " << wb;
    }
}

TEST(Mix, ThirtyTwoBitPicturesDrawIntoExactRows)
{
    for (int width : {1, 3, 4, 5}) {
        Bytes pixels;
        // At most 40 bytes, with no value repeated, so a pixel taken from the wrong place cannot
        // match by chance.
        for (int i = 0; i < 4 * width * 2; ++i) pixels.push_back(static_cast<uint8_t>(i + 1));
        const Bitmap drawn = drawInto24(pictureOf(PixelFormat::Bits32, width, 2, pixels));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(drawn.scanLine(y)[3 * x + k], pixels[4 * (y * width + x) + k]) << width << " " << x << " " << y;
    }
}

namespace {

// Fills whole strides, fill bytes and fourth bytes included, so a blend that let them into the
// result would differ. The i >> 3 keeps a long row from repeating after 256 bytes.
Bitmap patterned(PixelFormat format, int width, int height, unsigned seed)
{
    Bitmap b(format, width, height);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < b.stride(); ++i) b.scanLine(y)[i] = static_cast<uint8_t>((seed + 37 * y + 11 * i) ^ (i >> 3));
    return b;
}

}  // namespace

// 24- and 32-bit pictures in every pairing, at widths around the vector steps and the blocks of
// a row, give the mean of their 24-bit drawings byte for byte.
TEST(Mix, ThirtyTwoBitPicturesBlendAsTheir24BitDrawings)
{
    for (int width : {1, 4, 5, 15, 16, 17, 21, 255, 256, 257, 600})
        for (PixelFormat fa : {PixelFormat::Bits24, PixelFormat::Bits32})
            for (PixelFormat fb : {PixelFormat::Bits24, PixelFormat::Bits32})
                for (auto [wa, wb] : {std::pair{50, 50}, std::pair{97, 3}, std::pair{600, 1}}) {
                    SCOPED_TRACE(testing::Message() << width << " " << int(fa) << " " << int(fb) << " " << wa << ":" << wb);
                    // The second picture is two columns wider and one row taller; what lies
                    // outside the first one's area must not affect the result.
                    const Bitmap a = patterned(fa, width, 3, 1), b = patterned(fb, width + 2, 4, 2);
                    const Bitmap a24 = drawInto24(a), b24 = drawInto24(b);
                    const Bitmap mixed = MixBitmaps(a, wa, b, wb);
                    ASSERT_EQ(mixed.pixelFormat(), PixelFormat::Bits24);
                    ASSERT_EQ(mixed.width(), width);
                    for (int y = 0; y < 3; ++y)
                        for (int i = 0; i < 3 * width; ++i)
                            ASSERT_EQ(mixed.scanLine(y)[i], (wa * a24.scanLine(y)[i] + wb * b24.scanLine(y)[i]) / (wa + wb))
                                << y << " " << i;
                }
}

TEST(Mix, MixIntoKeepsTheBufferOfAPictureOfTheSameShape)
{
    const Bitmap a = patterned(PixelFormat::Bits32, 9, 2, 3), b = patterned(PixelFormat::Bits32, 9, 2, 4);
    Bitmap mixed(PixelFormat::Bits24, 9, 2);
    // Taken before mixing, so that a reallocation inside mixInto would show as a changed address.
    const uint8_t* buffer = mixed.bits();
    mixInto(a, 60, b, 40, mixed);
    EXPECT_EQ(mixed.bits(), buffer);
    EXPECT_EQ(rowBytesOf(mixed, 27), rowBytesOf(MixBitmaps(a, 60, b, 40), 27));
    mixInto(a, 0, b, 0, mixed);
    EXPECT_EQ(mixed.bits(), buffer);
    EXPECT_EQ(rowBytesOf(mixed, 27), rowBytesOf(drawInto24(a), 27));

    // A picture of another shape is reshaped; one that is also an input is replaced whole.
    Bitmap other(PixelFormat::Bits8, 3, 3);
    mixInto(a, 1, b, 1, other);
    EXPECT_EQ(other.pixelFormat(), PixelFormat::Bits24);
    EXPECT_EQ(rowBytesOf(other, 27), rowBytesOf(MixBitmaps(a, 1, b, 1), 27));
    // The output is also the first input here, and its format changes from 32 to 24 bits in the
    // call. The reference is therefore mixed from a.
    Bitmap self = a;
    mixInto(self, 1, b, 1, self);
    EXPECT_EQ(rowBytesOf(self, 27), rowBytesOf(MixBitmaps(a, 1, b, 1), 27));
}

TEST(Mix, OwnAlphaIsTheMixWithTheGreyLevelsOfTheFourthByte)
{
    for (int width : {1, 5, 16, 17, 300})
        for (auto [wc, wa] : {std::pair{50, 50}, std::pair{100, 0}, std::pair{0, 0}, std::pair{-4, 9}, std::pair{70000, 3}}) {
            SCOPED_TRACE(testing::Message() << width << " " << wc << ":" << wa);
            const Bitmap picture = patterned(PixelFormat::Bits32, width, 3, 5);
            Bitmap grey = picture;
            for (size_t i = 0; i < grey.byteCount(); i += 4) {
                uint8_t* p = grey.bits() + i;
                // Repeating the fourth byte in the three colour channels turns the alpha into a
                // grey level that MixBitmaps can blend like a colour.
                p[0] = p[1] = p[2] = p[3];
                p[3] = 255;
            }
            Bitmap mixed(PixelFormat::Bits24, width, 3);
            mixWithOwnAlpha(picture, wc, wa, mixed);
            EXPECT_EQ(rowBytesOf(mixed, 3 * width), rowBytesOf(MixBitmaps(picture, wc, grey, wa), 3 * width));
        }
    Bitmap out;
    // A 24-bit picture has no fourth byte to take the alpha from, so it is refused.
    EXPECT_THROW(mixWithOwnAlpha(Bitmap(PixelFormat::Bits24, 2, 2), 1, 1, out), std::invalid_argument);
}
