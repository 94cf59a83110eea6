// Import of a picture over a texture, and export: whole files compared with the builder's
// well-formed file of the imported texture, each refusal, and a failure at every file call.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "editing/export.h"
#include "editing/import.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/png_fixture.h"
#include "tests/support/strict_reader.h"

#include <functional>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// A picture whose every pixel differs from its neighbours, so a misplaced row or byte shows.
Bitmap picture32(int w, int h, uint8_t seed = 0)
{
    // The channels step differently by row and column, so swapped channels show as well. With seed
    // 0, pixel (2, 1) is blue 12, green 109 and red 205. Values wrap at 256, so the very wide
    // pictures used for refusals repeat themselves.
    Bitmap b(PixelFormat::Bits32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.scanLine(y) + 4 * x;
            p[0] = static_cast<uint8_t>(seed + 10 * y + x);       // blue
            p[1] = static_cast<uint8_t>(seed + 100 + 7 * y + x);  // green
            p[2] = static_cast<uint8_t>(seed + 200 + 3 * y + x);  // red
            p[3] = 0x5A;                                           // never reaches a texture
        }
    return b;
}

Bitmap picture8(int w, int h)
{
    // Indices stay far from 255 in the sizes used here: the last pixel of 6 x 5 is 31 * 4 + 5 * 5
    // + 1 = 150. Palette entry 255 holds 170, 0 and 127, not white, so the white that colour mode
    // puts there can be told from a plain copy.
    Bitmap b(PixelFormat::Bits8, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.scanLine(y)[x] = static_cast<uint8_t>(31 * y + 5 * x + 1);
    for (int i = 0; i < 256; ++i)
        b.palette()[i] = {static_cast<uint8_t>(i ^ 0x55), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
    return b;
}

// A 32-bit raster: level_size and per pixel the picture's colour (or in alpha mode its red as the
// alpha) over the 4 bytes the texture held there; at a new size the alpha is opaque.
Bytes raster32(const Bytes& oldRaster, const Bitmap& b, bool alpha, bool flip)
{
    const int width = b.width(), height = b.height();
    Bytes r(4);
    put32(r, 0, uint32_t(width) * height * 4);
    // Equal size is judged by the byte count alone: 3 x 3 needs 4 + 36 = 40 bytes. That is enough
    // for the pairs of sizes used in these tests, but 2 x 6 and 3 x 4 would count as the same.
    const bool same = oldRaster.size() == 4 + 4 * size_t(width) * height;
    for (int i = 0; i < height; ++i) {
        const int y = flip ? height - 1 - i : i;
        for (int x = 0; x < width; ++x) {
            // The output starts with the 4 bytes of level_size just as the old raster does, so the
            // length so far is also the offset of this pixel's old bytes. A flip changes which
            // picture row is read, not which old pixel is kept: the old alpha stays where it was.
            const size_t at = r.size();
            uint8_t px[4] = {0, 0, 0, 255};
            if (same) std::copy(oldRaster.begin() + static_cast<long>(at), oldRaster.begin() + static_cast<long>(at) + 4, px);
            const uint8_t* s = b.scanLine(y) + 4 * x;
            if (alpha) px[3] = s[2];
            else std::copy(s, s + 3, px);
            r.insert(r.end(), px, px + 4);
        }
    }
    return r;
}

// An 8-bit raster: the palette over the old one (colours with entry 255 white, or the red as
// alpha), level_size, the index rows.
Bytes raster8(const Bytes& oldRaster, const Bitmap& b, bool alpha, bool flip)
{
    const int width = b.width(), height = b.height();
    // The old raster must hold at least the 1024 bytes of 256 four-byte entries. Starting from
    // them keeps what the mode does not replace: the alpha bytes in colour mode, the colours in
    // alpha mode.
    Bytes r(oldRaster.begin(), oldRaster.begin() + 1024);
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = b.palette()[i];
        // The raster stores an entry as red, green, blue, alpha, so each channel is placed by
        // name. Alpha mode comes first because entry 255 has no special value there.
        if (alpha) r[4 * i + 3] = e.red;
        else if (i < 255) r[4 * i] = e.red, r[4 * i + 1] = e.green, r[4 * i + 2] = e.blue;
        else r[4 * i] = r[4 * i + 1] = r[4 * i + 2] = 255;
    }
    r.resize(1028);
    put32(r, 1024, uint32_t(width) * height);
    for (int i = 0; i < height; ++i) {
        // Index rows are joined without padding: a row 3 pixels wide adds 3 bytes, where a BMP
        // file would pad it to 4.
        const uint8_t* row = b.scanLine(flip ? height - 1 - i : i);
        r.insert(r.end(), row, row + width);
    }
    return r;
}

DictionarySpec fourTextures()
{
    // The cases rely on this layout: row 0 is 8-bit and 4 x 2, row 1 is 32-bit and 3 x 3, row 2 is
    // 16-bit. The added row 3 gives an 8-bit target with no texture after it.
    DictionarySpec spec = threeTextures();
    spec.textures.push_back({.name = "last8", .depth = 8, .width = 3, .height = 2, .seed = 4});
    return spec;
}

// The builder's well-formed file of `spec`'s textures with texture `row` holding `raster`.
Bytes importedFile(DictionarySpec spec, size_t row, const Bitmap& picture, const Bytes& raster)
{
    // An import is expected to leave a well-formed file whatever state it started from, so the
    // marks, trailing bytes and damaged size of the source are cleared. The spec is a copy, which
    // leaves the caller's untouched. The picture gives only its width and height; the pixels come
    // from the raster.
    spec.closingBytes = true;
    spec.trailing.clear();
    spec.editorMark = false;
    spec.dictSizeOverride.reset();
    spec.textures[row].width = static_cast<uint16_t>(picture.width());
    spec.textures[row].height = static_cast<uint16_t>(picture.height());
    spec.textures[row].raster = raster;
    return buildDictionary(spec);
}

// Member order matters: path and bmp are built from dir, so dir must come first, and document
// comes last so that it is destroyed before the directory. The file named by bmp does not exist
// until a test writes it.
struct Dictionary {
    TempDir dir;
    std::string path = dir.file("t.txd");
    std::string bmp = dir.file("in.bmp");
    Bytes original;
    Document document;

    explicit Dictionary(const DictionarySpec& spec) : original(buildDictionary(spec))
    {
        writeFile(path, original);
        document.open(path);
    }
    Bytes rasterOf(size_t row) const
    {
        // Offsets from the open document are applied to the bytes the file had at the start, so
        // this must be called before an import: a larger picture moves the textures behind it.
        const TextureRecord& r = document.row(row);
        return slice(original, r.rasterOffset, r.end());
    }
    void import(size_t row, bool alpha = false, bool flip = false)
    {
        document.importPicture(row, bmp, {.mode = alpha ? ImportMode::Alpha : ImportMode::Colour, .flip = flip});
    }
};

}  // namespace

TEST(Import, WholeFilesAfterAnImport)
{
    DictionarySpec marked = fourTextures();
    marked.closingBytes = false;
    marked.editorMark = true;
    DictionarySpec trailing = fourTextures();
    trailing.trailing = Bytes(50, 0xEE);
    // damaged size fields whose content end lies past the end of the file: read by position
    DictionarySpec sizePastEnd = fourTextures();
    sizePastEnd.dictSizeOverride = 1000000;
    DictionarySpec sizeBelow12 = fourTextures();
    sizeBelow12.dictSizeOverride = 5;
    // Row and picture go together: picture8 for rows 0 and 3, picture32 for row 1. The alpha cases
    // keep the texture's size, since an alpha of another size is refused.
    const struct {
        const char* what;
        DictionarySpec spec;
        size_t row;
        Bitmap bitmap;
        bool alpha, flip;
    } cases[] = {
        {"same size into a file an earlier version left", marked, 1, picture32(3, 3), false, false},
        {"same size into a game-written file", fourTextures(), 1, picture32(3, 3), false, false},
        {"trailing bytes go", trailing, 1, picture32(3, 3), false, false},
        {"larger: later textures move, the alpha is opaque", fourTextures(), 1, picture32(5, 4), false, false},
        {"smaller", fourTextures(), 1, picture32(2, 1), false, false},
        {"alpha mode over 32 bits", fourTextures(), 1, picture32(3, 3, 9), true, false},
        {"flip over 32 bits", fourTextures(), 1, picture32(3, 3), false, true},
        {"8 bits, colours", fourTextures(), 0, picture8(4, 2), false, false},
        {"8 bits, alpha mode", fourTextures(), 0, picture8(4, 2), true, false},
        {"8 bits, flipped and larger", fourTextures(), 0, picture8(6, 5), false, true},
        {"last texture", fourTextures(), 3, picture8(3, 2), false, false},
        {"content end past the end of the file", sizePastEnd, 1, picture32(3, 3), false, false},
        {"content end wrapped by a size field below 12", sizeBelow12, 3, picture8(3, 2), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary d(c.spec);
        saveBmp(c.bitmap, d.bmp);
        // The expected raster is made from the picture as read back from disk, so anything the BMP
        // format itself drops is not blamed on the import.
        const Bitmap loaded = loadBmp(d.bmp);
        const bool eight = c.bitmap.pixelFormat() == PixelFormat::Bits8;
        // Built before the import, while the document's offsets still match the original bytes.
        const Bytes raster = eight ? raster8(d.rasterOf(c.row), loaded, c.alpha, c.flip)
                                   : raster32(d.rasterOf(c.row), loaded, c.alpha, c.flip);
        d.import(c.row, c.alpha, c.flip);
        const Bytes after = readFile(d.path);
        EXPECT_EQ(after, importedFile(c.spec, c.row, loaded, raster));
        EXPECT_EQ(d.document.row(c.row).header.width, loaded.width());
        // The listing shows that the import left no working file beside the dictionary.
        EXPECT_EQ(d.dir.entries(), (std::vector<std::string>{"in.bmp", "t.txd"}));
    }
}

// An 8-bit file with a colour table of two entries, written apart from the program's BMP code:
// the palette entries the table does not reach are black in colour mode and take alpha 0 in
// alpha mode; entry 255 is white in colour mode; the table's fourth bytes never reach the file.
TEST(Import, ShortColourTableOverAnEightBitPalette)
{
    BmpSpec bmp;
    bmp.bpp = 8;
    bmp.width = 4;
    bmp.height = 2;
    bmp.palette = {{0x10, 0x20, 0x30, 0x77}, {0x40, 0x50, 0x60, 0x88}};  // blue, green, red, reserved
    bmp.rows = {{0, 1, 1, 0}, {1, 0, 0, 1}};
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "alpha mode" : "colour mode");
        Dictionary d(fourTextures());
        writeFile(d.bmp, buildBmp(bmp));
        // The texture's own palette is the base, so the bytes a mode must not touch are compared
        // too.
        Bytes raster = slice(d.rasterOf(0), 0, 1024);
        for (size_t i = 0; i < 256; ++i) {
            uint8_t* e = &raster[4 * i];
            // The table stores blue first, so the red of entry 0 is its third byte, 0x30, and the
            // entry reaches the raster as 30 20 10. Entries from 2 on are outside the table and
            // give 0.
            const uint8_t red = i == 0 ? 0x30 : i == 1 ? 0x60 : 0;
            if (alpha) {
                e[3] = red;
            } else if (i == 255) {
                e[0] = e[1] = e[2] = 255;
            } else {
                e[0] = red;
                e[1] = i == 0 ? 0x20 : i == 1 ? 0x50 : 0;
                e[2] = i == 0 ? 0x10 : i == 1 ? 0x40 : 0;
            }
        }
        // The level size is 4 * 2 = 8, low byte first, followed by the two rows as listed.
        raster = concat(raster, {8, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1});  // level_size, the indices
        d.import(0, alpha);
        EXPECT_EQ(readFile(d.path), importedFile(fourTextures(), 0, loadBmp(d.bmp), raster));
    }
}

TEST(Import, RefusalsLeaveTheFileAlone)
{
    DictionarySpec damaged = fourTextures();
    // the content end lies inside the second texture
    damaged.dictSizeOverride = static_cast<uint32_t>(rasterStart(damaged, 1) + 12);
    // Some cases break two rules and so fix which check speaks first. The damaged dictionary gets
    // a 32-bit picture over its 8-bit row 0, yet the damage is named; a width of 16385 is over
    // both limits, and the reading limit of 16384 is named before the import limit of 4096.
    const struct {
        const char* what;
        DictionarySpec spec;
        size_t row;
        Bitmap bitmap;
        bool alpha;
        const char* message;
    } cases[] = {
        {"16-bit texture", fourTextures(), 2, picture32(2, 2), false, kImportDepthRefusal},
        {"24-bit bitmap over 32", fourTextures(), 1, Bitmap(PixelFormat::Bits24, 3, 3), false, kImportNeeds32Refusal},
        {"8-bit bitmap over 32", fourTextures(), 1, picture8(3, 3), false, kImportNeeds32Refusal},
        {"32-bit bitmap over 8", fourTextures(), 0, picture32(4, 2), false, kImportNeeds8Refusal},
        {"wider than 4096", fourTextures(), 1, picture32(4097, 1), false, kImportTooBigRefusal},
        {"taller than 4096", fourTextures(), 1, picture32(1, 4097), false, kImportTooBigRefusal},
        {"wider than any picture is read", fourTextures(), 1, picture32(16385, 1), false,
         "the picture is 16385 x 1: at most 16384 x 16384 and 64 million pixels"},
        {"a picture of no pixels", fourTextures(), 1, picture32(0, 0), false, "the picture is 0 x 0: it has no pixels"},
        {"size field ends inside the texture", damaged, 0, picture32(3, 3), false,
         "this dictionary is damaged: its size field ends inside texture 2"},
        {"an alpha of another size", fourTextures(), 1, picture32(4, 3), true, kImportAlphaSizeRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary d(c.spec);
        saveBmp(c.bitmap, d.bmp);
        try {
            d.import(c.row, c.alpha);
            ADD_FAILURE() << "imported";
        } catch (const Refusal& r) {
            EXPECT_STREQ(r.what(), c.message);
        }
        EXPECT_EQ(readFile(d.path), d.original);
        EXPECT_EQ(d.dir.entries(), (std::vector<std::string>{"in.bmp", "t.txd"}));
    }
    // The loop compares with the constants themselves and would pass whatever they said. These
    // lines hold the wording that users see.
    EXPECT_STREQ(kImportDepthRefusal, "import works only on 8 and 32 bit textures");
    EXPECT_STREQ(kImportNeeds8Refusal, "you need a 8 bit image...");
    EXPECT_STREQ(kImportNeeds32Refusal, "not a 32 bit image, please convert it to 32 bit!");
    EXPECT_STREQ(kImportTooBigRefusal, "image is too big, 4096 x 4096 pixels at most");
    EXPECT_STREQ(kImportDamagedRefusal, "this txd is damaged, its size field ends inside the texture");
}

// What a picture's header settles is refused from it: none of these files has a pixel that could be
// decoded, and the bomb's rows would take 1.6 GB.
TEST(Import, TheHeaderAloneSettlesWhatItCan)
{
    Bytes brokenPalette = buildPng({.width = 3, .height = 3, .colorType = 3, .samples = std::vector<uint16_t>(9, 0),
                                    .palette = {1, 2, 3}});
    // A PNG ends with the 12 bytes of its empty IEND chunk, so the 13th byte from the end is the
    // last one of the CRC before it. One flipped bit leaves the header readable and makes the
    // pixel data invalid.
    brokenPalette.end()[-13] ^= 1;  // the CRC of IDAT
    // No rows are given, so a check that waited for the pixels would end in kInvalidBitmapText, as
    // the last case does on purpose, and not in the refusal expected.
    const auto headerOnly = [](int32_t width, int32_t height) { return buildBmp({.width = width, .height = height, .bpp = 32}); };
    const struct {
        const char* what;
        Bytes picture;
        size_t row;
        ImportMode mode;
        std::string message;
    } cases[] = {
        {"a 1-bit bomb as an alpha", buildBlankPng(20000, 20000, 3, 1), 0, ImportMode::Alpha,
         "the picture is 20000 x 20000: at most 16384 x 16384 and 64 million pixels"},
        {"a BMP palette over 32 bits", buildBmp({.width = 4, .height = 2, .bpp = 8}), 1, ImportMode::Colour,
         kImportNeeds32Refusal},
        // a PNG of any kind is converted to the texture's format: its pixels are read
        {"a PNG palette over 32 bits", brokenPalette, 1, ImportMode::Colour, "PNG image is not valid"},
        {"32 bits over a palette", headerOnly(4, 2), 0, ImportMode::Colour, kImportNeeds8Refusal},
        {"too wide", headerOnly(4097, 1), 1, ImportMode::Colour, kImportTooBigRefusal},
        {"an alpha of another size", headerOnly(4, 3), 1, ImportMode::Alpha, kImportAlphaSizeRefusal},
        {"one that fits goes on to its pixels", headerOnly(3, 3), 1, ImportMode::Colour, kInvalidBitmapText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary d(fourTextures());
        writeFile(d.bmp, c.picture);
        try {
            d.document.importPicture(c.row, d.bmp, {.mode = c.mode});
            ADD_FAILURE() << "imported";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(readFile(d.path), d.original);
    }
}

// A run-length encoded BMP is the picture its runs draw, as its uncompressed twin is.
TEST(Import, RunLengthEncodedBitmapsGoInAsTheirPixels)
{
    // BMP rows run from the bottom up. The pairs 3,0 and 1,1 draw the bottom row 0 0 0 1, and 0,0
    // ends it; 1,2 then 2,1 then 1,0 draw the top row 2 1 1 0, and 0,1 ends the picture.
    const std::vector<std::array<uint8_t, 4>> palette = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    // 4 x 2: top row 2 1 1 0, bottom row 0 0 0 1.
    const Bytes rle = buildBmp({.width = 4, .height = 2, .bpp = 8, .compression = 1, .palette = palette,
                                .encoded = {3, 0, 1, 1, 0, 0, 1, 2, 2, 1, 1, 0, 0, 1}});
    const Bytes plain = buildBmp({.width = 4, .height = 2, .bpp = 8, .palette = palette, .rows = {{2, 1, 1, 0}, {0, 0, 0, 1}}});
    Dictionary fromRuns(fourTextures()), fromRows(fourTextures());
    writeFile(fromRuns.bmp, rle);
    writeFile(fromRows.bmp, plain);
    fromRuns.import(0);
    fromRows.import(0);
    EXPECT_EQ(readFile(fromRuns.path), readFile(fromRows.path));
    // Two imports that did nothing would also give equal files; this rules that out.
    EXPECT_NE(readFile(fromRuns.path), fromRuns.original);
}

TEST(Import, BitmapThatCannotBeLoadedChangesNothing)
{
    Dictionary d(fourTextures());
    // A hundred equal letters lack the "BM" that a bitmap starts with, so the file exists and can
    // be read but is no picture.
    writeFile(d.dir.file("junk.bmp"), Bytes(100, 'x'));
    const struct {
        std::string bitmap;
        std::string error;
    } cases[] = {{d.dir.file("missing.bmp"), "File not found"}, {d.dir.file("junk.bmp"), kInvalidBitmapText}};
    for (const auto& c : cases) {
        try {
            d.document.importPicture(1, c.bitmap, {});
            ADD_FAILURE() << "imported " << c.bitmap;
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_EQ(readFile(d.path), d.original);
    }
}

TEST(Import, EveryFailingCallLeavesTheDictionaryAsItWas)
{
    // One case makes the file larger, the other rewrites a palette's alpha at the same size.
    const struct {
        size_t row;
        Bitmap bitmap;
        bool alpha;
    } cases[] = {{1, picture32(5, 4), false}, {0, picture8(4, 2), true}};
    for (const auto& c : cases) {
        Dictionary d(fourTextures());
        saveBmp(c.bitmap, d.bmp);
        // A first import without faults counts its file calls and gives the bytes of a successful
        // change. The picture is saved before the reset so that its own calls are not counted.
        faults::reset();
        d.import(c.row, c.alpha);
        const long calls = faults::callsSinceReset();
        const Bytes changed = readFile(d.path);
        // With a count of 0 the loop below would not run and the test would pass without trying a
        // failure.
        ASSERT_GT(calls, 5);
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE(n);
            // Earlier rounds may have changed the file, so it is restored and opened again. This
            // comes before the fault is set, which keeps the failure for the import itself.
            writeFile(d.path, d.original);
            d.document.open(d.path);
            faults::failCall(n);
            bool threw = false;
            try {
                d.import(c.row, c.alpha);
            } catch (const InOutError&) {
                threw = true;
            }
            // The fault is cleared before the checks, whose own reads must not fail.
            faults::reset();
            // The old bytes, or the new ones when only the reading after the change failed.
            const Bytes after = readFile(d.path);
            EXPECT_TRUE(after == d.original || after == changed);
            // An import that returns normally must have written the new bytes; the old ones are
            // accepted only together with an exception.
            EXPECT_TRUE(threw || after == changed);
            EXPECT_EQ(d.dir.entries(), (std::vector<std::string>{"in.bmp", "t.txd"}));
        }
    }
}

TEST(Export, PresetNameAndExtension)
{
    // The texture name is tried first, then the alpha name, then the last name used. Names end at
    // the first zero byte: "\0xy" counts as empty, so "ab\0c" is used and gives "ab". Those two
    // are built with a length because a plain literal would stop at the zero.
    const struct {
        std::string name, alpha, last, preset;
    } presets[] = {
        {"road", "roadm", "before", "road"},
        {"", "roadm", "before", "roadm"},
        {"", "", "before", "before"},
        {std::string("\0xy", 3), std::string("ab\0c", 4), "before", "ab"},
    };
    for (const auto& p : presets) {
        TextureRecord row;
        row.header.texture_name = nameField(p.name);
        row.header.alpha_name = nameField(p.alpha);
        EXPECT_EQ(exportPresetName(row, p.last), p.preset);
    }
    TempDir dir;
    const Bitmap pic = picture32(3, 2);
    // The extension picks the format, in either case of letters. A name without one gets .bmp, and
    // one that is neither kind has it replaced: e.jpg becomes e.bmp. The path returned is the one
    // really written.
    const struct {
        std::string chosen, written;
        bool png;
    } saves[] = {{"a", "a.bmp", false}, {"b.png", "b.png", true}, {"c.bmp", "c.bmp", false},
                 {"d.PNG", "d.PNG", true}, {"e.jpg", "e.bmp", false}};
    for (const auto& s : saves) {
        SCOPED_TRACE(s.chosen);
        EXPECT_EQ(Document::savePicture(pic, dir.file(s.chosen)), dir.file(s.written));
        const Bytes bytes = readFile(dir.file(s.written));
        // The first byte tells the formats apart whatever the name says: 0x89 opens a PNG, 'B' a
        // BMP.
        EXPECT_EQ(bytes.at(0), s.png ? 0x89 : 'B');
        const Bitmap back = loadPicture(dir.file(s.written));
        EXPECT_EQ(back.pixelFormat(), PixelFormat::Bits32);
        // The last pixel of the last row would differ if rows were turned over or channels swapped
        // on the way out and back.
        EXPECT_EQ(back.colorAt(2, 1), pic.colorAt(2, 1));
    }
}
