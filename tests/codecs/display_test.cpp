/*
 * Builds small texture dictionaries in a temporary folder, indexes them, shows their rows through
 * displayTexture and checks the picture, the hook events and the error that come out. rowsOf turns
 * a written file into the rows to show, and Shown records what the hooks report during one call.
 * The expected pixels are worked out from the raster bytes that went into the file, either made
 * again from depth, size and seed or handed to the spec outright. Several tests claim more pixels
 * than the file holds, where the picture may grow only with the bytes that are there.
 */
#include "codecs/display.h"
#include "dictionary/header_io.h"
#include "dictionary/opening.h"
#include "platform/errors.h"
#include "tests/codecs/codec_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The hooks hold this object's address, so it has to stay in place until the display call returns.
// Events are appended and never cleared, so a recorder used for a second call would mix both
// lists; the tests make a new one for each call they record.
struct Shown {
    std::vector<TextureRecord> rows;
    std::vector<std::string> events;
    std::optional<HeaderInfo> info;
    DisplayHooks hooks()
    {
        return {[this](const HeaderInfo& i) {
                    info = i;
                    events.push_back("header");
                },
                [this](bool visible) { events.push_back(visible ? "show" : "hide"); }};
    }
};

// The rows of a dictionary; those of a damaged file as the positional model places them also past
// the damage, so that the display meets a raster the file holds in part as a row of it.
std::vector<TextureRecord> rowsOf(const std::string& path)
{
    // An error met while indexing is thrown again here, so a test stops at its cause and not later
    // on a missing row. Damage is kept apart from an error: it leads to the second walk below.
    OpenResult r = indexDictionary(path, [](int64_t) { return false; });
    if (r.error) std::rethrow_exception(r.error);
    if (!r.damage) return r.rows;
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    uint8_t count[4];
    file.seek(kTextureCountOffset);
    file.read(count, sizeof count);
    std::vector<TextureRecord> rows;
    int64_t at = kFirstTextureHeader;
    // The count comes from the file and may promise more headers than there are, so the file size
    // bounds the loop as well. Only the header has to fit: a row whose raster runs past the end is
    // still added, which is what the tests of partly held rasters need.
    for (uint32_t i = 0; i < getU32(count) && at + static_cast<int64_t>(kTextureHeaderSize) <= file.size(); ++i) {
        TextureRecord row;
        row.headerOffset = at;
        row.header = readTextureHeader(file, at);
        row.rasterOffset = at + static_cast<int64_t>(kTextureHeaderSize);
        // This is the length the header claims, not the length held. A 65535 x 65535 raster of 32
        // bits claims about 17 GB, so the next header position lies far past the end and the loop
        // stops after that row. A shape without a computable length leaves the field as it was
        // constructed.
        if (auto size = rasterLength(row.header.depth, row.header.width, row.header.height))
            row.rasterLength = static_cast<int64_t>(*size);
        at = row.end();
        rows.push_back(row);
    }
    return rows;
}

// The raster's bytes behind level_size (and the palette).
Bytes pixelsOf(const TextureSpec& t)
{
    const Bytes r = patternRaster(t.depth, t.width, t.height, t.seed);
    // An 8-bit raster starts with 256 palette entries of 4 bytes, then the 4-byte size: 1024 + 4 =
    // 1028. The other depths have the size alone.
    return Bytes(r.begin() + (t.depth == 8 ? 1028 : 4), r.end());
}

}  // namespace

TEST(Display, FillsThePictureByDepthAndMode)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "p8", .depth = 8, .width = 3, .height = 2, .seed = 3},
                     {.name = "p32", .depth = 32, .width = 2, .height = 2, .hasAlpha = 0, .rasterFormat = 0x0500, .seed = 4},
                     {.name = "p16", .depth = 16, .width = 2, .height = 1, .hasAlpha = 7, .seed = 5}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const auto rows = rowsOf(dir.file("t.txd"));
    const Bytes raster8 = patternRaster(8, 3, 2, 3);
    const Bytes pixels8 = pixelsOf(spec.textures[0]);
    const Bytes pixels32 = pixelsOf(spec.textures[1]);
    const Bytes values16 = pixelsOf(spec.textures[2]);

    // One picture takes all three textures in turn within a mode, so each display must also
    // replace the format and size left by the one before: 3 x 2 in 8 bits, then 2 x 2 and 2 x 1 in
    // 32 bits.
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "alpha mode" : "colour mode");
        Bitmap picture;
        Shown s;
        ASSERT_TRUE(displayTexture(dir.file("t.txd"), rows[0], alpha, picture, s.hooks()));
        EXPECT_EQ(s.events, (std::vector<std::string>{"header"}));
        EXPECT_EQ(nameText(s.info->header.texture_name), "p8");
        EXPECT_EQ(s.info->alphaUsed, std::optional<bool>(true));
        EXPECT_EQ(picture.pixelFormat(), PixelFormat::Bits8);
        EXPECT_EQ(picture.width(), 3);
        // The pixels of an 8-bit texture are palette indices and are the same in both modes; only
        // the palette below changes.
        EXPECT_EQ(rowBytesOf(picture, 3), pixels8);
        for (size_t i = 0; i < 256; ++i) {
            const uint8_t* e = &raster8[4 * i];
            // the colour palette carries the entries' alpha in its flags
            const PaletteEntry want = alpha ? PaletteEntry{e[3], e[3], e[3], 0} : PaletteEntry{e[0], e[1], e[2], e[3]};
            EXPECT_EQ(picture.palette()[i], want) << i;
        }

        Shown s32;
        ASSERT_TRUE(displayTexture(dir.file("t.txd"), rows[1], alpha, picture, s32.hooks()));
        // Only the 32-bit texture hides the picture and shows it again here; the 8-bit and 16-bit
        // ones report the header and nothing else.
        EXPECT_EQ(s32.events, (std::vector<std::string>{"header", "hide", "show"}));
        EXPECT_EQ(s32.info->alphaUsed, std::optional<bool>(false));
        EXPECT_EQ(picture.pixelFormat(), PixelFormat::Bits32);
        const Bytes got = rowBytesOf(picture, 8);
        // Alpha mode repeats the fourth byte in the first three: a pixel 10, 20, 30, 200 starts
        // with 200, 200, 200. The fourth byte of the result is not compared here; later tests
        // expect 255 in it.
        for (size_t i = 0; i < 16; i += 4) {
            if (alpha)
                EXPECT_EQ(Bytes(got.begin() + i, got.begin() + i + 3), Bytes(3, pixels32[i + 3]));
            else
                EXPECT_EQ(Bytes(got.begin() + i, got.begin() + i + 4), Bytes(pixels32.begin() + i, pixels32.begin() + i + 4));
        }

        Shown s16;
        ASSERT_TRUE(displayTexture(dir.file("t.txd"), rows[2], alpha, picture, s16.hooks()));
        EXPECT_EQ(s16.events, (std::vector<std::string>{"header"}));
        // A has-alpha value of 7 is neither yes nor no, so alphaUsed stays empty, while the header
        // text still gives the number as stored.
        EXPECT_EQ(s16.info->alphaUsed, std::nullopt);
        EXPECT_EQ(s16.info->texts[12], "7");
        EXPECT_EQ(picture.pixelFormat(), PixelFormat::Bits32);
        EXPECT_EQ(picture.height(), 1);
        // Each 16-bit value is read low byte first and divided by 255, in both modes alike: bytes
        // 0x34, 0x12 make 4660, which gives 18. The cast keeps the low eight bits, so 65535 / 255
        // = 257 becomes 1.
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(picture.scanLine(0)[4 * x + 1], static_cast<uint8_t>((values16[2 * x] | (values16[2 * x + 1] << 8)) / 255));
    }
}

TEST(Display, OtherDepthKeepsThePictureButReportsTheHeader)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "odd", .depth = 24, .width = 1, .height = 1, .hasAlpha = 0}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const auto rows = rowsOf(dir.file("t.txd"));
    // The picture starts with a known pixel, so that a display which cleared or resized it before
    // finding the depth unsupported would be noticed. The result is false and not an exception,
    // and the header hook has already run by then.
    Bitmap picture = pictureOf(PixelFormat::Bits8, 1, 1, {42});
    Shown s;
    EXPECT_FALSE(displayTexture(dir.file("t.txd"), rows[0], false, picture, s.hooks()));
    EXPECT_EQ(s.events, (std::vector<std::string>{"header"}));
    EXPECT_EQ(s.info->alphaUsed, std::optional<bool>(false));
    EXPECT_EQ(picture.pixelFormat(), PixelFormat::Bits8);
    EXPECT_EQ(picture.scanLine(0)[0], 42);
}

TEST(Display, EmptyTextureShowsAnEmptyPicture)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.depth = 32, .width = 0, .height = 5}, {.depth = 8, .width = 7, .height = 0}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const auto rows = rowsOf(dir.file("t.txd"));
    for (const TextureRecord& row : rows) {
        // The picture begins with 4 x 4 pixels, so a zero byte count proves that the old contents
        // were dropped. A width or a height of zero counts as a successful display, not as a
        // failure.
        Bitmap picture(PixelFormat::Bits24, 4, 4);
        EXPECT_TRUE(displayTexture(dir.file("t.txd"), row, false, picture));
        EXPECT_EQ(picture.byteCount(), 0u);
    }
}

TEST(Display, RasterClaimedLargerThanTheFileIsReadAsFarAsItGoes)
{
    // 65535 x 65535 pixels claimed, two and a half rows held.
    struct Case { uint8_t depth; size_t bytesPerPixel; PixelFormat format; };
    for (const Case& c : {Case{32, 4, PixelFormat::Bits32}, Case{8, 1, PixelFormat::Bits8}, Case{16, 2, PixelFormat::Bits32}}) {
        SCOPED_TRACE(int(c.depth));
        TempDir dir;
        const size_t rowBytes = 65535 * c.bytesPerPixel;
        // Half a row is 131070 bytes at 32 bits, 65535 at 16 and 32767 at 8, so at 16 and 32 bits
        // the data also breaks off inside a pixel.
        Bytes raster((c.depth == 8 ? 1028 : 4) + 2 * rowBytes + rowBytes / 2, 0);
        // The values run from 1 to 253, so a held byte is never mistaken for a zero left in the
        // picture. As 253 does not divide the row length, neighbouring rows start at different
        // values and a row put in the wrong place is seen.
        for (size_t i = 0; i < raster.size(); ++i) raster[i] = static_cast<uint8_t>(i % 253 + 1);
        DictionarySpec spec;
        spec.textures = {{.depth = c.depth, .width = 65535, .height = 65535, .raster = raster}};
        // Nothing follows the raster in the file, so no later bytes can pass for further pixels.
        spec.closingBytes = false;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        const auto rows = rowsOf(dir.file("t.txd"));
        Bitmap picture;
        Shown s;
        try {
            // The call has to throw, and the picture is examined after the catch: rows already
            // read must survive the error.
            displayTexture(dir.file("t.txd"), rows[0], false, picture, s.hooks());
            ADD_FAILURE();
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
        EXPECT_EQ(picture.pixelFormat(), c.format);
        EXPECT_EQ(picture.width(), 65535);
        // Two and a half rows round up to three; the claimed 65535 rows are never allocated.
        EXPECT_EQ(picture.height(), 3);
        const Bytes held(raster.begin() + (c.depth == 8 ? 1028 : 4), raster.end());
        if (c.depth == 16) {
            // Half a 16-bit row is 65535 bytes, which is 32767 whole pixels and one spare byte.
            // The last whole pixel is therefore number 131070 + 32767 - 1 = 163836, in column
            // 32766 of the third row.
            const size_t last = 2 * 65535 + 65535 / 2 - 1;  // the last whole pixel held
            EXPECT_EQ(picture.scanLine(2)[4 * (last - 2 * 65535)],
                      static_cast<uint8_t>((held[2 * last] | (held[2 * last + 1] << 8)) / 255));
        } else {
            const Bytes got = rowBytesOf(picture, rowBytes);
            // The picture's rows are longer than the held bytes, so the comparison runs over the
            // held ones and says nothing about the rest of the third row.
            EXPECT_TRUE(std::equal(held.begin(), held.end(), got.begin()));
        }
        if (c.depth == 32) {
            // The missing "show" marks a display that broke off after hiding the picture.
            EXPECT_EQ(s.events, (std::vector<std::string>{"header", "hide"}));
        }
    }
}

TEST(Display, RasterEndingOnARowBoundaryStillFails)
{
    TempDir dir;
    DictionarySpec spec;
    // Two pixels of 4 bytes make a row of 8, so the raster holds exactly three of the nine rows
    // claimed. With no partly read row to give the shortage away, the error has to come from the
    // missing rows themselves.
    spec.textures = {{.depth = 32, .width = 2, .height = 9, .raster = Bytes(4 + 8 * 3, 1)}};
    spec.closingBytes = false;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const auto rows = rowsOf(dir.file("t.txd"));
    Bitmap picture;
    EXPECT_THROW(displayTexture(dir.file("t.txd"), rows[0], true, picture), InOutError);
    EXPECT_EQ(picture.height(), 3);
}

TEST(Display, FailuresBeforeAnyPixelKeepThePicture)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.depth = 32, .width = 1, .height = 1}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const TextureRecord good = rowsOf(dir.file("t.txd"))[0];
    TextureRecord beforeFile = good;
    // Only the header offset lies before the file; the raster offset stays positive, so the
    // failure has to come from reaching the header.
    beforeFile.headerOffset = -24;
    beforeFile.rasterOffset = 100;
    struct Case { const char* what; std::string path; TextureRecord row; std::string error; };
    // The two failures may differ in type, so they are caught as std::exception and told apart by
    // their text.
    const Case cases[] = {
        {"missing file", dir.file("none.txd"), good, "File not found"},
        {"header before the file", dir.file("t.txd"), beforeFile, "I/O error 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap picture = pictureOf(PixelFormat::Bits8, 1, 1, {42});
        try {
            displayTexture(c.path, c.row, false, picture);
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_EQ(picture.pixelFormat(), PixelFormat::Bits8);
        EXPECT_EQ(picture.scanLine(0)[0], 42);
    }
}

TEST(Display, EveryFlippedByteOfADictionaryOpensAndShowsCleanly)
{
    DictionarySpec spec;
    spec.textures = {{.name = "a", .depth = 8, .width = 2, .height = 2},
                     {.name = "b", .depth = 32, .width = 2, .height = 1},
                     {.name = "c", .depth = 16, .width = 1, .height = 2}};
    const Bytes valid = buildDictionary(spec);
    TempDir dir;
    const std::string path = dir.file("t.txd");
    size_t shown = 0, failed = 0;
    for (size_t i = 0; i < valid.size(); ++i) {
        // Each byte is changed in two ways: inverted whole, which makes large jumps in sizes and
        // offsets, and in its lowest bit, which gives values just beside the valid one.
        for (uint8_t v : {uint8_t(valid[i] ^ 0xFF), uint8_t(valid[i] ^ 0x01)}) {
            Bytes b = valid;
            b[i] = v;
            writeFile(path, b);
            OpenResult opened = indexDictionary(path, [](int64_t) { return false; });
            // The result's error and damage are not looked at: whatever rows indexing returned are
            // shown, in both modes.
            for (const TextureRecord& row : opened.rows) {
                for (bool alpha : {false, true}) {
                    Bitmap picture;
                    try {
                        displayTexture(path, row, alpha, picture);
                        ++shown;
                    } catch (const std::exception&) {
                        ++failed;
                    }
                    // The bound follows the real file size, not the sizes in the header: four
                    // picture bytes for each file byte, plus 262144 for one row of the greatest
                    // width at 4 bytes a pixel.
                    EXPECT_LE(picture.byteCount(), 4 * b.size() + 4 * 65536);
                }
            }
            // Neither indexing nor showing may write to the file.
            EXPECT_EQ(readFile(path), b);
        }
    }
    // Both outcomes have to occur, or the loop would have tested only one path.
    EXPECT_GT(shown, 0u);
    EXPECT_GT(failed, 0u);
}

// A texture read by its chunks whose header claims far more pixels than its raster holds: the
// rows its bytes reach are shown, the picture costs no more than they do, and the error says why.
TEST(Display, ChunkedLevelLargerThanItsRasterCostsOnlyWhatItHolds)
{
    for (const PcFormat format : {PcFormat::Dxt1, PcFormat::R565, PcFormat::Pal4}) {
        SCOPED_TRACE(std::string(pcFormatInfo(format).name));
        TempDir dir;
        DictionarySpec spec;
        TextureSpec t = pcTexture(format, "big", 4, 4);
        // The size is raised after pcTexture has made the 4 x 4 level, so the header claims 65535
        // x 65535 while the raster keeps its few bytes.
        t.width = 65535;
        t.height = 65535;
        spec.textures = {t};
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        const auto rows = rowsOf(dir.file("t.txd"));
        ASSERT_TRUE(rows[0].chunks);
        for (bool alpha : {false, true}) {
            Bitmap picture;
            try {
                displayTexture(dir.file("t.txd"), rows[0], alpha, picture);
                ADD_FAILURE() << "shown whole";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), kLevelPastRasterText);
            }
            // The bound is 1048576 bytes, four rows of 65536 pixels at 4 bytes. A row of DXT1
            // blocks needs that much, since it covers four pixel rows: 4 x 65535 x 4 = 1048560.
            EXPECT_LE(picture.byteCount(), size_t{16} * 65536);
        }
    }
}

// 8888 and 888 levels large enough to be read in several pieces, one held in part and one of which
// the file holds no pixel, shown into a fresh picture and into a picture of the same shape full of
// other bytes: the same bytes.
TEST(Display, ThirtyTwoBitLevelsShowTheSameIntoAKeptPicture)
{
    constexpr uint16_t kSide = 300;  // 360,000 bytes: more than one piece
    const size_t rowBytes = 4 * kSide;
    // After the 4-byte size come two full rows and 6 bytes more, one pixel and a half of the third
    // row.
    Bytes partial(4 + 2 * rowBytes + 6);
    for (size_t i = 0; i < partial.size(); ++i) partial[i] = static_cast<uint8_t>(i * 7 + 3);
    struct Case { const char* what; uint32_t rasterFormat; Bytes raster; };
    const Case cases[] = {
        {"8888", 0x0500, {}},
        {"888", 0x0600, {}},
        {"8888 held in part", 0x0500, partial},
        {"888 held in part", 0x0600, partial},
        {"8888 with no pixel held", 0x0500, Bytes(4)},
        {"888 with no pixel held", 0x0600, Bytes(4)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        DictionarySpec spec;
        spec.textures = {{.depth = 32, .width = kSide, .height = kSide, .rasterFormat = c.rasterFormat,
                          .raster = c.raster, .seed = 9}};
        // Levels held short end the file; complete ones get the usual closing bytes.
        spec.closingBytes = c.raster.empty();
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        const auto rows = rowsOf(dir.file("t.txd"));
        const Bytes raster = c.raster.empty() ? patternRaster(32, kSide, kSide, 9) : c.raster;
        Bytes held(raster.begin() + 4, raster.end());
        // Rounds up to whole rows: 2406 held bytes give (2406 + 1199) / 1200 = 3 rows, and none
        // give 0. The unread part of the last row is expected as zero, also where a pixel is cut
        // in half.
        const size_t shownRows = (held.size() + rowBytes - 1) / rowBytes;
        held.resize(shownRows * rowBytes, 0);
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (alpha ? " alpha" : " colour"));
            Bytes want = held;
            for (size_t i = 0; i < want.size(); i += 4) {
                uint8_t* p = &want[i];
                // 888's fourth byte is padding: its alpha is opaque.
                if (c.rasterFormat == 0x0600) p[3] = 255;
                if (alpha) {
                    p[0] = p[1] = p[2] = p[3];
                    p[3] = 255;
                }
            }
            Bitmap fresh;
            Bitmap kept(PixelFormat::Bits32, kSide, static_cast<int>(shownRows));
            // A display that reuses the picture's memory without filling all of it leaves 0xA5
            // where the expected bytes have pixels or zeros.
            std::fill_n(kept.bits(), kept.byteCount(), 0xA5);
            for (Bitmap* picture : {&fresh, &kept}) {
                try {
                    displayTexture(dir.file("t.txd"), rows[0], alpha, *picture);
                    // Reached only when nothing was thrown, which is right for the complete levels
                    // alone; the handler checks the reverse.
                    EXPECT_TRUE(c.raster.empty());
                } catch (const InOutError&) {
                    EXPECT_FALSE(c.raster.empty());
                }
                ASSERT_EQ(picture->height(), static_cast<int>(shownRows));
                EXPECT_EQ(rowBytesOf(*picture, rowBytes), want);
            }
        }
    }
}

// The mix view blends a 32-bit level's colour picture with its own fourth byte; for every other
// row it reads the alpha picture.
TEST(Display, AlphaPictureOfThirtyTwoBitLevelsIsTheColourPicturesFourthByte)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.depth = 32, .width = 5, .height = 3, .rasterFormat = 0x0500, .seed = 2},
                     {.depth = 32, .width = 5, .height = 3, .rasterFormat = 0x0600, .seed = 3},
                     {.depth = 8, .width = 5, .height = 3},
                     {.depth = 16, .width = 5, .height = 3, .rasterFormat = 0x0100}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const auto rows = rowsOf(dir.file("t.txd"));
    const bool expected[] = {true, true, false, false};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(alphaInColourPicture(rowFormat(rows[i])), expected[i]);
        // For 8-bit and 16-bit rows only the answer false is checked, since their alpha picture
        // has to be read separately.
        if (!expected[i]) continue;
        Bitmap colour, alpha;
        ASSERT_TRUE(displayTexture(dir.file("t.txd"), rows[i], false, colour));
        ASSERT_TRUE(displayTexture(dir.file("t.txd"), rows[i], true, alpha));
        for (size_t p = 0; p < colour.byteCount(); p += 4) {
            // For the second row, an 888 level, this byte is 255 throughout, so its alpha picture
            // is expected all white.
            const uint8_t a = colour.bits()[p + 3];
            EXPECT_EQ(Bytes(alpha.bits() + p, alpha.bits() + p + 4), (Bytes{a, a, a, 255})) << p;
        }
    }
}
