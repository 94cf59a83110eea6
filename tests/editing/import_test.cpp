// Import of a BMP file over a texture, and export: whole files compared with the bytes the
// import sequence gives, each refusal, and a failure at every file call.
#include "codecs/bmp.h"
#include "editing/import_export.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/bmp_fixture.h"

#include <functional>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

const Bytes kMark = {'p', 'e', 'l', 'v', 'a', 'n', 'o', 'x', ' ', '2', '.', '8', 'a'};

// A picture whose every pixel differs from its neighbours, so a misplaced row or byte shows.
Bitmap picture32(int w, int h, uint8_t seed = 0)
{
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
    Bitmap b(PixelFormat::Bits8, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.scanLine(y)[x] = static_cast<uint8_t>(31 * y + 5 * x + 1);
    for (int i = 0; i < 256; ++i)
        b.palette()[i] = {static_cast<uint8_t>(i ^ 0x55), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
    return b;
}

// The bytes an import gives, built from the layout it describes: the file cut at the content end;
// from the texture's start the new raster, then the tail that followed the old raster, then
// whatever of the cut file lies beyond; dict_size for that length; the mark.
struct Expectation {
    Bytes cut;  // the dictionary cut at its content end
    int64_t start, end;
    uint16_t width, height;

    // A 32-bit raster: level_size and per pixel the bitmap's colour (or in alpha mode its red as
    // the alpha) over the 4 bytes the cut file holds there; past its end, those of the pixel before.
    Bytes raster32(const Bitmap& b, bool alpha, bool flip) const
    {
        Bytes r(4);
        put32(r, 0, uint32_t(width) * height * 4);
        uint8_t carry[4] = {0, 0, 0, 0};
        for (int i = 0; i < height; ++i) {
            const int y = flip ? height - 1 - i : i;
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(start) + r.size();
                uint8_t px[4];
                for (size_t k = 0; k < 4; ++k) px[k] = at + k < cut.size() ? cut[at + k] : carry[k];
                const uint8_t* s = b.scanLine(y) + 4 * x;
                if (alpha) px[3] = s[2];
                else std::copy(s, s + 3, px);
                std::copy(px, px + 4, carry);
                r.insert(r.end(), px, px + 4);
            }
        }
        return r;
    }
    // An 8-bit raster: the palette over the old one (colours with entry 255 white, or the red as
    // alpha), level_size, the index rows.
    Bytes raster8(const Bitmap& b, bool alpha, bool flip) const
    {
        Bytes r = slice(cut, start, start + 1024);
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = b.palette()[i];
            if (alpha) r[4 * i + 3] = e.red;
            else if (i < 255) r[4 * i] = e.red, r[4 * i + 1] = e.green, r[4 * i + 2] = e.blue;
            else r[4 * i] = r[4 * i + 1] = r[4 * i + 2] = 255;
        }
        r.resize(1028);
        put32(r, 1024, uint32_t(width) * height);
        for (int i = 0; i < height; ++i) {
            const uint8_t* row = b.scanLine(flip ? height - 1 - i : i);
            r.insert(r.end(), row, row + width);
        }
        return r;
    }
    Bytes file(const Bytes& raster) const
    {
        Bytes header = slice(cut, start - 124, start);
        header[116] = uint8_t(width), header[117] = uint8_t(width >> 8);
        header[118] = uint8_t(height), header[119] = uint8_t(height >> 8);
        Bytes f = concat(concat(concat(slice(cut, 0, start - 124), header), raster), slice(cut, end, static_cast<int64_t>(cut.size())));
        if (f.size() < cut.size()) f = concat(f, slice(cut, static_cast<int64_t>(f.size()), static_cast<int64_t>(cut.size())));
        put32(f, 4, static_cast<uint32_t>(f.size() + 12));
        return concat(f, kMark);
    }
};

struct Dictionary {
    TempDir dir;
    std::string path = dir.file("t.txd");
    std::string bmp = dir.file("in.bmp");
    Bytes original;
    OpenResult opened;

    explicit Dictionary(const DictionarySpec& spec) : Dictionary(buildDictionary(spec)) {}
    explicit Dictionary(Bytes bytes) : original(std::move(bytes))
    {
        writeFile(path, original);
        opened = indexDictionary(path, [](int64_t) { return false; });
    }
    ImportRequest request(size_t row, bool alpha = false, bool flip = false) const
    {
        return {.path = path, .row = opened.rows.at(row), .bitmapPath = bmp, .alphaMode = alpha, .flip = flip,
                .dictSize = opened.header.dict_size};
    }
    Expectation expect(size_t row, const Bitmap& b) const
    {
        const uint32_t contentEnd = opened.header.dict_size - 12;
        const auto& r = opened.rows.at(row);
        return {slice(original, 0, std::min<int64_t>(contentEnd, static_cast<int64_t>(original.size()))),
                r.rasterOffset, r.end(), static_cast<uint16_t>(b.width()),
                static_cast<uint16_t>(b.height())};
    }
};

DictionarySpec fourTextures()
{
    DictionarySpec spec = threeTextures();
    spec.textures.push_back({.name = "last8", .depth = 8, .width = 3, .height = 2, .seed = 4});
    return spec;
}

}  // namespace

TEST(Import, WholeFilesAfterAnImport)
{
    DictionarySpec marked = fourTextures();
    marked.closingBytes = false;
    marked.editorMark = true;
    DictionarySpec trailing = fourTextures();
    trailing.trailing = Bytes(50, 0xEE);
    // damaged size fields whose content end lies past the end of the file: nothing is cut
    DictionarySpec sizePastEnd = fourTextures();
    sizePastEnd.dictSizeOverride = 1000000;
    DictionarySpec sizeBelow12 = fourTextures();
    sizeBelow12.dictSizeOverride = 5;
    const struct {
        const char* what;
        DictionarySpec spec;
        size_t row;
        Bitmap bitmap;
        bool alpha, flip;
        std::optional<int64_t> lengthChange;  // when the case pins it
    } cases[] = {
        {"same size into a file ending with the mark", marked, 1, picture32(3, 3), false, false, 0},
        {"same size into a game-written file", fourTextures(), 1, picture32(3, 3), false, false, 13 - 24},
        {"trailing bytes go with the cut", trailing, 1, picture32(3, 3), false, false, 13 - 24 - 50},
        {"larger: later textures move", fourTextures(), 1, picture32(5, 4), false, false, 13 - 24 + 4 * (20 - 9)},
        {"smaller: the file keeps its length", fourTextures(), 1, picture32(2, 1), false, false, 13 - 24},
        {"alpha mode over 32 bits", fourTextures(), 1, picture32(3, 3, 9), true, false, {}},
        {"flip over 32 bits", fourTextures(), 1, picture32(3, 3), false, true, {}},
        {"8 bits, colours", fourTextures(), 0, picture8(4, 2), false, false, {}},
        {"8 bits, alpha mode", fourTextures(), 0, picture8(4, 2), true, false, {}},
        {"8 bits, flipped and larger", fourTextures(), 0, picture8(6, 5), false, true, {}},
        {"last texture, tail empty", fourTextures(), 3, picture8(3, 2), false, false, 13 - 24},
        {"a raster that grows past the end of the file", marked, 1, picture32(40, 30), false, false, {}},
        {"empty picture", fourTextures(), 1, picture32(0, 0), false, false, {}},
        {"content end past the end of the file", sizePastEnd, 1, picture32(3, 3), false, false, 13},
        {"content end wrapped by a size field below 12", sizeBelow12, 3, picture8(3, 2), false, false, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary d(c.spec);
        saveBmp(c.bitmap, d.bmp);
        const Bitmap loaded = loadBmp(d.bmp);
        const Expectation e = d.expect(c.row, loaded);
        const bool eight = c.bitmap.pixelFormat() == PixelFormat::Bits8;
        const Bytes expected = e.file(eight ? e.raster8(loaded, c.alpha, c.flip) : e.raster32(loaded, c.alpha, c.flip));

        const ImportResult r = importBitmap(d.request(c.row, c.alpha, c.flip));
        EXPECT_TRUE(r.imported);
        EXPECT_EQ(r.refusal, "");
        const Bytes after = readFile(d.path);
        EXPECT_EQ(after, expected);
        if (c.lengthChange) {
            EXPECT_EQ(static_cast<int64_t>(after.size()) - static_cast<int64_t>(d.original.size()), *c.lengthChange);
        }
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
        const int64_t start = d.opened.rows[0].rasterOffset;
        // the game-written file loses its 24 closing bytes and gets the mark
        Bytes expected = slice(d.original, 0, static_cast<int64_t>(d.original.size()) - 24);
        for (size_t i = 0; i < 256; ++i) {
            uint8_t* e = &expected[static_cast<size_t>(start) + 4 * i];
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
        const Bytes indices = {0, 1, 1, 0, 1, 0, 0, 1};
        put32(expected, static_cast<size_t>(start) + 1024, 8);  // level_size
        std::copy(indices.begin(), indices.end(), expected.begin() + start + 1028);
        put32(expected, 4, static_cast<uint32_t>(expected.size() + 12));
        expected = concat(expected, kMark);

        ASSERT_TRUE(importBitmap(d.request(0, alpha)).imported);
        EXPECT_EQ(readFile(d.path), expected);
    }
}

TEST(Import, ReopenedListShowsTheMovedTextures)
{
    Dictionary d(fourTextures());
    saveBmp(picture32(5, 4), d.bmp);
    ASSERT_TRUE(importBitmap(d.request(1)).imported);
    const auto rows = rowsOf(d.path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].header.width, 5);
    EXPECT_EQ(rows[1].header.height, 4);
    EXPECT_EQ(rows[1].rasterLength, 84);
    const int64_t growth = 4 * (20 - 9);
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(rows[i].rasterOffset, d.opened.rows[i].rasterOffset + growth);
        EXPECT_EQ(nameText(rows[i].header.texture_name), nameText(d.opened.rows[i].header.texture_name));
    }
    // the file ends at its content end plus the mark: no trailing-bytes offer
    EXPECT_EQ(readFile(d.path).size(), get32(readFile(d.path), 4) + 1);
}

TEST(Import, ColourModeKeepsAlphaAndAlphaModeKeepsColour)
{
    Dictionary d(fourTextures());
    const int64_t start = d.opened.rows[1].rasterOffset;
    const Bitmap pic = picture32(3, 3);
    saveBmp(pic, d.bmp);
    ASSERT_TRUE(importBitmap(d.request(1, true)).imported);
    Bytes after = readFile(d.path);
    for (int i = 0; i < 9; ++i) {
        const size_t p = static_cast<size_t>(start + 4 + 4 * i);
        EXPECT_EQ(slice(after, p, p + 3), slice(d.original, p, p + 3));
        EXPECT_EQ(after[p + 3], pic.scanLine(i / 3)[4 * (i % 3) + 2]);
    }
}

TEST(Import, RefusalsLeaveTheFileAlone)
{
    DictionarySpec spec = fourTextures();
    const struct {
        const char* what;
        size_t row;
        Bitmap bitmap;
        std::optional<uint32_t> dictSize;
        const char* message;
    } cases[] = {
        {"16-bit texture", 2, picture32(2, 2), {}, kImportDepthRefusal},
        {"24-bit bitmap over 32", 1, Bitmap(PixelFormat::Bits24, 3, 3), {}, kImportNeeds32Refusal},
        {"8-bit bitmap over 32", 1, picture8(3, 3), {}, kImportNeeds32Refusal},
        {"32-bit bitmap over 8", 0, picture32(4, 2), {}, kImportNeeds8Refusal},
        {"wider than 65535", 1, picture32(65536, 1), {}, kImportTooBigRefusal},
        {"taller than 65535", 1, picture32(1, 65536), {}, kImportTooBigRefusal},
        {"size field ends inside the texture", 1, picture32(3, 3), 200, kImportDamagedRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary d(spec);
        saveBmp(c.bitmap, d.bmp);
        ImportRequest req = d.request(c.row);
        if (c.dictSize) req.dictSize = *c.dictSize;
        const ImportResult r = importBitmap(req);
        EXPECT_FALSE(r.imported);
        EXPECT_EQ(r.refusal, c.message);
        EXPECT_EQ(readFile(d.path), d.original);
        EXPECT_EQ(d.dir.entries(), (std::vector<std::string>{"in.bmp", "t.txd"}));
    }
    EXPECT_STREQ(kImportDepthRefusal, "import works only on 8 and 32 bit textures");
    EXPECT_STREQ(kImportNeeds8Refusal, "you need a 8 bit image...");
    EXPECT_STREQ(kImportNeeds32Refusal, "not a 32 bit image, please convert it to 32 bit!");
    EXPECT_STREQ(kImportTooBigRefusal, "image is too big, 65535 x 65535 pixels at most");
    EXPECT_STREQ(kImportDamagedRefusal, "this txd is damaged, its size field ends inside the texture");
}

TEST(Import, BitmapThatCannotBeLoadedChangesNothing)
{
    Dictionary d(fourTextures());
    writeFile(d.dir.file("junk.bmp"), Bytes(100, 'x'));
    const struct {
        std::string bitmap;
        std::string error;
    } cases[] = {{d.dir.file("missing.bmp"), "File not found"}, {d.dir.file("junk.bmp"), kInvalidBitmapText}};
    for (const auto& c : cases) {
        ImportRequest req = d.request(1);
        req.bitmapPath = c.bitmap;
        try {
            importBitmap(req);
            ADD_FAILURE() << "imported " << c.bitmap;
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        EXPECT_EQ(readFile(d.path), d.original);
    }
}

TEST(Import, EveryFailingCallLeavesTheDictionaryAsItWas)
{
    const struct {
        size_t row;
        Bitmap bitmap;
        bool alpha;
    } cases[] = {{1, picture32(5, 4), false}, {0, picture8(4, 2), true}};
    for (const auto& c : cases) {
        Dictionary d(fourTextures());
        saveBmp(c.bitmap, d.bmp);
        faults::reset();
        ASSERT_TRUE(importBitmap(d.request(c.row, c.alpha)).imported);
        const long calls = faults::callsSinceReset();
        ASSERT_GT(calls, 5);
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE(n);
            writeFile(d.path, d.original);
            faults::failCall(n);
            EXPECT_THROW(importBitmap(d.request(c.row, c.alpha)), InOutError);
            faults::reset();
            EXPECT_EQ(readFile(d.path), d.original);
            EXPECT_EQ(d.dir.entries(), (std::vector<std::string>{"in.bmp", "t.txd"}));
        }
    }
}

TEST(Export, PresetNameAndExtension)
{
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
    const struct {
        std::string chosen, written;
    } saves[] = {{"a", "a.bmp"}, {"b.png", "b.bmp"}, {"c.bmp", "c.bmp"}};
    for (const auto& s : saves) {
        EXPECT_EQ(exportBitmap(pic, dir.file(s.chosen)), dir.file(s.written));
        const Bitmap back = loadBmp(dir.file(s.written));
        EXPECT_EQ(back.pixelFormat(), PixelFormat::Bits32);
        EXPECT_EQ(back.colorAt(2, 1), pic.colorAt(2, 1));
    }
}
