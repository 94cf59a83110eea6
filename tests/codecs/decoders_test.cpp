/*
 * Checks the decoders that read raw palettes and rasters from a DictionaryFile into a Palette or a
 * Bitmap that the caller has already given its format and size. The files are in-memory byte
 * lists. Besides the pixels, the tests pin down what callers depend on: where the file position
 * ends, what a short file leaves in the picture, and that a picture of the wrong format is refused
 * before anything is read.
 */
#include "codecs/decoders.h"
#include "platform/errors.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes paletteBytes()
{
    Bytes b(1024);
    // The i / 4 term adds the entry number, so entry e starts with 29 * e modulo 256 and no two
    // entries start alike. With i * 7 alone the bytes would repeat after 64 entries.
    for (size_t i = 0; i < 1024; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 4);
    return b;
}

}  // namespace

TEST(PaletteRead, ColourAndAlphaEntries)
{
    const Bytes bytes = paletteBytes();
    DictionaryFile file = memoryFile(bytes);
    // Consumes exactly 256 entries of 4 bytes and leaves the position behind them. The alpha
    // reader takes the same block, hence the seek, but copies the fourth byte of an entry into all
    // three channels.
    const Palette colour = read8bitpalette(file);
    EXPECT_EQ(file.position(), 1024);
    file.seek(0);
    const Palette alpha = read8bitalphapalette(file);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* e = &bytes[4 * i];
        EXPECT_EQ(colour[i], (PaletteEntry{e[0], e[1], e[2], 0})) << i;
        EXPECT_EQ(alpha[i], (PaletteEntry{e[3], e[3], e[3], 0})) << i;
    }
    DictionaryFile shortFile = memoryFile(Bytes(1023));
    EXPECT_THROW(read8bitpalette(shortFile), InOutError);
}

TEST(RasterRead, IndicesAndPixelsByDecoder)
{
    // 3 x 2 pixels: the 8-bit rows carry fill bytes in the bitmap, which the decoder leaves alone.
    const Bytes indices{1, 2, 3, 4, 5, 6};
    Bitmap p8(PixelFormat::Bits8, 3, 2);
    // A row of 3 pixels has a stride of 4. The marker in the fill byte must survive, which shows
    // that file rows are read unpadded, 3 bytes at a time.
    p8.scanLine(0)[3] = 0xEE;
    DictionaryFile f8 = memoryFile(indices);
    BitmapFromRaw(f8, p8);
    EXPECT_EQ(rowBytesOf(p8, 3), indices);
    EXPECT_EQ(p8.scanLine(0)[3], 0xEE);
    EXPECT_EQ(f8.position(), 6);

    const Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Bitmap colour(PixelFormat::Bits32, 2, 2);
    DictionaryFile f32 = memoryFile(pixels);
    Bitmap32FromRaw(f32, colour);
    EXPECT_EQ(rowBytesOf(colour, 8), pixels);

    // The fill of 0x77 shows that every byte is overwritten: the fourth byte of a pixel becomes
    // its grey and the alpha is set to 255.
    Bitmap alpha = pictureOf(PixelFormat::Bits32, 2, 2, Bytes(16, 0x77));
    f32.seek(0);
    Bitmap32AlphaFromRaw(f32, alpha);
    EXPECT_EQ(rowBytesOf(alpha, 8), (Bytes{4, 4, 4, 255, 8, 8, 8, 255, 12, 12, 12, 255, 16, 16, 16, 255}));
    EXPECT_EQ(f32.position(), 16);
}

TEST(RasterRead, SixteenBitGreyIsTheLowByteOfValueBy255)
{
    // The quotient is cut to 8 bits, not clamped: 65279 / 255 is 255, but 65280 / 255 is 256 and
    // wraps to 0, and 65535 / 255 is 257 and gives 1.
    const uint16_t values[] = {0, 254, 255, 510, 65279, 65280, 65534, 65535};
    const uint8_t greys[] = {0, 0, 1, 2, 255, 0, 0, 1};
    Bytes bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    Bitmap p = pictureOf(PixelFormat::Bits32, 8, 1, Bytes(32, 0x55));
    DictionaryFile file = memoryFile(bytes);
    Bitmap16FromRaw(file, p);
    for (int x = 0; x < 8; ++x) {
        const uint8_t* px = p.scanLine(0) + 4 * x;
        EXPECT_EQ(px[0], greys[x]) << values[x];
        EXPECT_EQ(px[1], greys[x]);
        EXPECT_EQ(px[2], greys[x]);
        EXPECT_EQ(px[3], 255);
    }
}

TEST(RasterRead, ShortRasterKeepsWhatWasReadThenFails)
{
    // 2 x 2 pixels of 4 bytes, the file ends 2 bytes into the fourth pixel.
    const Bytes bytes{1, 1, 1, 10, 2, 2, 2, 20, 3, 3, 3, 30, 4, 4};
    {
        Bitmap p = pictureOf(PixelFormat::Bits32, 2, 2, Bytes(16, 0));
        DictionaryFile file = memoryFile(bytes);
        EXPECT_THROW(Bitmap32FromRaw(file, p), InOutError);
        // The plain copy keeps even the two bytes of the unfinished pixel, unlike the alpha
        // decoder below, which takes whole pixels only.
        EXPECT_EQ(rowBytesOf(p, 8), (Bytes{1, 1, 1, 10, 2, 2, 2, 20, 3, 3, 3, 30, 4, 4, 0, 0}));
    }
    {
        Bitmap p = pictureOf(PixelFormat::Bits32, 2, 2, Bytes(16, 0));
        DictionaryFile file = memoryFile(bytes);
        try {
            Bitmap32AlphaFromRaw(file, p);
            ADD_FAILURE();
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
        // A pixel cut short is not taken.
        EXPECT_EQ(rowBytesOf(p, 8), (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 0, 0, 0, 0}));
    }
    {
        Bitmap p(PixelFormat::Bits8, 3, 3);
        DictionaryFile file = memoryFile({9, 8, 7, 6});
        EXPECT_THROW(BitmapFromRaw(file, p), InOutError);
        EXPECT_EQ(rowBytesOf(p, 3), (Bytes{9, 8, 7, 6, 0, 0, 0, 0, 0}));
    }
}

TEST(RasterRead, RowsAcrossManyBlocks)
{
    // 700 rows of 3000 bytes: more than one block, and rows with fill bytes.
    Bytes bytes(3000 * 700);
    // The period 251 does not divide 3000, so neighbouring rows start with different values and a
    // lost or repeated row is noticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    Bitmap p(PixelFormat::Bits8, 3000, 700);
    DictionaryFile file = memoryFile(bytes);
    BitmapFromRaw(file, p);
    EXPECT_EQ(rowBytesOf(p, 3000), bytes);

    // 1500 pixels of 2 bytes also make 3000 bytes a row, so the same file serves again.
    Bitmap g(PixelFormat::Bits32, 1500, 700);
    file.seek(0);
    Bitmap16FromRaw(file, g);
    size_t wrong = 0;
    for (size_t y = 0; y < 700; ++y)
        for (size_t x = 0; x < 1500; ++x) {
            const size_t at = 2 * (y * 1500 + x);
            const auto grey = static_cast<uint8_t>((bytes[at] | (bytes[at + 1] << 8)) / 255);
            // Repeats the cut quotient for each pixel, and counts mismatches so that a fault gives
            // one failure instead of up to 1050000.
            wrong += g.scanLine(static_cast<int>(y))[4 * x + 1] != grey;
        }
    EXPECT_EQ(wrong, 0u);
}

TEST(RasterRead, PictureOfAnotherFormatIsRefusedBeforeReading)
{
    using Decoder = void (*)(DictionaryFile&, Bitmap&);
    struct Case { Decoder decoder; PixelFormat wrong; };
    const Case cases[] = {{BitmapFromRaw, PixelFormat::Bits32}, {Bitmap32FromRaw, PixelFormat::Bits8},
                          {Bitmap32AlphaFromRaw, PixelFormat::Bits24}, {Bitmap16FromRaw, PixelFormat::Bits1}};
    for (const Case& c : cases) {
        Bitmap p(c.wrong, 9, 2);
        // 100 bytes are more than any of these decoders needs for 9 x 2 pixels (72 at most), so
        // the exception cannot come from a short file.
        DictionaryFile file = memoryFile(Bytes(100, 1));
        EXPECT_THROW(c.decoder(file, p), std::invalid_argument);
        EXPECT_EQ(file.position(), 0);
    }
}
