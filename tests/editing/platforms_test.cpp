// San Andreas and console dictionaries another RenderWare library wrote: every texture lists, shows
// and exports level 0 with that library's pixels (or, where it has none, the pixels its texels give);
// damaged console and D3D9 structs are refused with their reason or fail with a clear error.
#include "codecs/png.h"
#include "editing/document.h"
#include "editing/row_texts.h"
#include "tests/support/console_natives.h"
#include "tests/support/platform_fixtures.h"
#include "tests/support/strict_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Little-endian: 74 40 00 00 reads as 0x4074 = 16500. at() throws on a read past the end, and the
// top byte is made unsigned before its shift, since 0x80 or more moved up by 24 does not fit an
// int.
uint32_t u32At(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | uint32_t{b.at(at + 3)} << 24; }
unsigned u16At(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }

// Level 0 of a PC or D3D9 native that holds no palette, found by walking the file's chunks.
Bytes levelZeroOf(const Bytes& file, int row)
{
    // A chunk header is 12 bytes, with the size of its body at offset 4. The dictionary's header,
    // its struct's header and that struct's 4 bytes put the first native at 12 + 12 + 4 = 28.
    size_t native = 28;
    // The row counts from 1, as in the manifest: row 1 skips nothing, row 3 steps over two
    // natives, header and body.
    for (int i = 1; i < row; ++i) native += 12 + u32At(file, native + 4);
    // Behind the two chunk headers of the native and its struct (24) and 88 bytes of fields comes
    // level 0's size. A palette would lie in between, which is why natives that hold one can't be
    // read this way.
    const size_t level = native + 24 + 88;
    const uint32_t size = u32At(file, level);
    return Bytes(file.begin() + static_cast<long>(level + 4), file.begin() + static_cast<long>(level + 4 + size));
}

// Repeats the high bits in the low ones so that the range ends at 255: of 5 bits, 31 gives 248 | 7
// = 255 and 16 gives 128 | 4 = 132; of 6 bits, 63 gives 252 | 3 = 255. Any width but 5 is taken as
// 6.
uint8_t widen(unsigned v, unsigned bits) { return static_cast<uint8_t>(bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4)); }

// Red, green, blue, alpha of each texel of the formats the other library does not decode, by the
// Direct3D formats' texel layouts. A8 has no colour: it shows as black.
Bytes pixelsOfTexels(const std::string& format, const Bytes& texels)
{
    Bytes out;
    // A8 and L8 take one byte a texel, the other formats handled below two, low byte first.
    const size_t step = format == "A8" || format == "L8" ? 1 : 2;
    for (size_t i = 0; i + step <= texels.size(); i += step) {
        const unsigned v = step == 2 ? u16At(texels, i) : texels[i];
        // 0xF800 as R5G6B5 has 31 in red and nothing else: 255, 0, 0, 255. Channels of four bits
        // are multiplied by 17, which takes 15 to 255, so 0x8F00 as A4R4G4B4 is alpha 136 and red
        // 255. A8L8 has its grey in the low byte and its alpha in the high one. A format without a
        // branch throws, so that it can't pass with made-up pixels.
        if (format == "R5G6B5")
            out.insert(out.end(), {widen(v >> 11, 5), widen((v >> 5) & 63, 6), widen(v & 31, 5), 255});
        else if (format == "A4R4G4B4")
            out.insert(out.end(), {uint8_t((v >> 8 & 15) * 17), uint8_t((v >> 4 & 15) * 17), uint8_t((v & 15) * 17),
                                   uint8_t((v >> 12) * 17)});
        else if (format == "A8") out.insert(out.end(), {0, 0, 0, uint8_t(v)});
        else if (format == "L8") out.insert(out.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
        else if (format == "A8L8") out.insert(out.end(), {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(v >> 8)});
        else throw std::runtime_error("no texel rule for " + format);
    }
    return out;
}

// Red, green, blue, alpha of a picture read from a PNG file (a palette one through its entries,
// whose flags hold their alpha).
Bytes rgbaOf(const Bitmap& picture)
{
    Bytes out;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelFormat() == PixelFormat::Bits8) {
                const PaletteEntry e = picture.palette()[picture.scanLine(y)[x]];
                out.insert(out.end(), {e.red, e.green, e.blue, e.flags});
            } else {
                // Any picture that is not 8-bit is read as 32 bits a pixel, stored blue, green,
                // red, alpha; the output puts red first, as the pixels it is compared with do.
                const uint8_t* p = picture.scanLine(y) + 4 * x;
                out.insert(out.end(), {p[2], p[1], p[0], p[3]});
            }
        }
    }
    return out;
}

// The list's words for the manifest's formats and platforms.
std::string listedFormat(const std::string& manifest)
{
    // A word that is not in the table is expected in the list as the manifest has it. The list has
    // one word for DXT1, with alpha or without.
    static const std::map<std::string, std::string> words = {
        {"A8R8G8B8", "8888"}, {"X8R8G8B8", "888"}, {"R5G6B5", "565"},  {"X1R5G5B5", "555"},  {"A1R5G5B5", "1555"},
        {"A4R4G4B4", "4444"}, {"P8", "PAL8"},      {"L8", "LUM8"},     {"DXT1+alpha", "DXT1"}};
    const auto it = words.find(manifest);
    return it == words.end() ? manifest : it->second;
}

std::string listedPlatform(const std::string& manifest)
{
    if (manifest == "D3D8") return "PC";
    if (manifest == "XBOX") return "Xbox";
    return manifest;
}

}  // namespace

TEST(PlatformDictionaries, EveryTextureListsShowsAndExportsItsLevelZero)
{
    SKIP_WITHOUT_PLATFORM_FIXTURES();
    const std::vector<PlatformManifestRow> rows = readPlatformManifest();
    // The count is fixed so that a manifest cut short fails here and does not pass with fewer
    // textures checked.
    ASSERT_EQ(rows.size(), 43u);
    TempDir dir;
    for (const PlatformManifestRow& m : rows) {
        SCOPED_TRACE(m.file + " row " + std::to_string(m.row) + " " + m.name + " " + m.format);
        const std::string path = platformFixturesDir() + "/" + m.file;
        Document d;
        // open() gives something true when it fails, so false is the good case.
        ASSERT_FALSE(d.open(path));
        ASSERT_TRUE(d.stream());
        // The manifest counts rows from 1, the document from 0; levelZeroOf below takes the
        // manifest's number.
        const size_t row = static_cast<size_t>(m.row - 1);
        const auto texts = rowTexts(d.row(row));
        EXPECT_EQ(texts[kNameColumn], m.name);
        EXPECT_EQ(texts[kAlphaNameColumn], m.mask);
        EXPECT_EQ(texts[kWidthColumn], std::to_string(m.width));
        EXPECT_EQ(texts[kHeightColumn], std::to_string(m.height));
        const RowKind kind = rowKind(d.row(row));
        EXPECT_EQ(kind.format, listedFormat(m.format));
        EXPECT_EQ(kind.levels, std::to_string(m.levels));
        EXPECT_EQ(kind.platform, listedPlatform(m.platform));

        Bitmap colour, alpha;
        ASSERT_TRUE(d.picture(row, PictureMode::Colour, colour));
        ASSERT_TRUE(d.picture(row, PictureMode::Alpha, alpha));
        ASSERT_EQ(colour.width(), m.width);
        ASSERT_EQ(colour.height(), m.height);
        ASSERT_EQ(alpha.width(), m.width);
        // The export returns the path it wrote, and the picture is read back from there. PNG is
        // lossless, so the pixels can be compared exactly.
        const std::optional<std::string> written = d.exportRow(row, PictureMode::Colour, dir.file("out.png"));
        ASSERT_TRUE(written);
        const Bytes got = rgbaOf(loadPng(*written));
        // A level0 of "-" means that the other library gave no pixels, so they are worked out from
        // the file's own texels; otherwise it names a file of raw red, green, blue, alpha bytes.
        const Bytes want = m.level0 == "-" ? pixelsOfTexels(m.format, levelZeroOf(readFile(path), m.row))
                                           : readFile(platformFixturesDir() + "/" + m.level0);
        ASSERT_EQ(got.size(), size_t{4} * m.width * m.height);
        EXPECT_EQ(got, want);
        // The alpha view is the grey of the same alpha.
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                // Four bytes a pixel, alpha last: in a picture 8 wide, pixel (1, 2) starts at 4 *
                // 17 = 68 and its alpha is byte 71. ASSERT stops at the first wrong pixel, which
                // the message names.
                const size_t at = 4 * static_cast<size_t>(y * m.width + x);
                ASSERT_EQ(alpha.colorAt(x, y).red, want[at + 3]) << x << "," << y;
            }
    }
}

// Console and D3D9 structs whose fields don't fit their data: each is refused with its reason (its
// export says "nothing to export: ..."), or its display fails with a clear error; the file is left
// as it was.
TEST(PlatformDictionaries, DamagedStructsAreRefusedWithTheirReason)
{
    // The cases start from one of these textures, or from a new D3D9 one, and spoil a field or
    // two, so that the answer can be put down to that damage.
    const ConsoleTexture pal8 = ps2Texture({.texels = Ps2Texels::Pal8, .width = 32, .height = 32, .levels = 3});
    const ConsoleTexture rgba = ps2Texture({.texels = Ps2Texels::Rgba8888, .width = 16, .height = 8});
    const ConsoleTexture xbox = xboxTexture(PcFormat::R8888, "x", 16, 8, 2);
    // Writes one 32-bit field, low byte first, at an offset from the start of the PS2 raster
    // header: 2048 = 0x800 goes in as 00 08 00 00. The size 0x7FFFFFF0 is near the end of the
    // signed range, where adding 16 already leaves it.
    const auto ps2Header = [](TextureSpec t, size_t field, uint32_t value) {
        const size_t at = ps2RasterHeaderAt(t) + field;
        for (int i = 0; i < 4; ++i) t.nativeChildren->at(at + i) = static_cast<uint8_t>(value >> (8 * i));
        return t;
    };
    // Reads a field as the fixture made it, for the cases that change it a little: 16 taken off
    // the size at 48, or layout bits set in the raster format at 12.
    const auto u32Of = [](const TextureSpec& t, size_t at) {
        const Bytes& c = *t.nativeChildren;
        return c[at] | c[at + 1] << 8 | c[at + 2] << 16 | uint32_t{c[at + 3]} << 24;
    };
    const size_t pal8Header = ps2RasterHeaderAt(pal8.native);
    // The spec's fields have their PC names, but other platforms use the same places differently:
    // hasAlpha takes the D3D format of a D3D9 texture, and compression takes the Xbox DXT code or
    // the D3D9 flags, of which 2 marks a cube.
    const auto xboxWith = [&](const std::function<void(TextureSpec&)>& change) {
        TextureSpec t = xbox.native;
        change(t);
        return t;
    };
    // Level 0 holds 8 * 8 * 4 = 256 bytes. The case that sets the width to 64 asks for 64 * 8 * 4
    // = 2048, which runs past the raster.
    const auto d3d9With = [](const std::function<void(TextureSpec&)>& change) {
        TextureSpec t = d3d9Texture(D3d9Format::A8R8G8B8, "d", 8, 8, 2);
        change(t);
        return t;
    };
    // A case has a refusal, known before a picture is asked for, or an error, which comes when the
    // picture is read; the other text is empty. The Xbox levels take 512 + 128 = 640 = 0x280
    // bytes: a first byte of 4 makes the total 0x204 = 516, too little, and a third byte of 1
    // makes it 0x10280, past the struct.
    const struct {
        const char* what;
        TextureSpec texture;
        std::string refusal;  // nothing to export: ...
        std::string error;    // or what showing it says
    } cases[] = {
        {"PS2 of layout 3", ps2Header(pal8.native, 12, u32Of(pal8.native, pal8Header + 12) | 0x30000u),
         "PS2 texture of an unknown layout", ""},
        {"PS2 of depth 24", ps2Header(rgba.native, 8, 24), "PS2 texture of an unknown layout", ""},
        {"PS2 whose PSM is not its depth's", ps2Header(pal8.native, 16, 0), "PS2 texture of an unknown layout", ""},
        {"PS2 of no pixels", ps2Header(rgba.native, 0, 0), "PS2 texture of 0 x 8 pixels", ""},
        {"PS2 wider than the GS", ps2Header(rgba.native, 0, 2048), "PS2 texture of 2048 x 8 pixels", ""},
        {"PS2 of 8 levels", ps2Header(pal8.native, 28, 7 << 2), "PS2 texture of more than 7 levels", ""},
        {"PS2 levels smaller than the swizzle's minimum",
         ps2Header(pal8.native, 48, u32Of(pal8.native, pal8Header + 48) - 16), "PS2 texture whose sizes disagree with its data", ""},
        {"PS2 palette smaller than its CLUT", ps2Header(pal8.native, 52, 1024),
         "PS2 texture whose sizes disagree with its data", ""},
        {"PS2 sizes past its data", ps2Header(rgba.native, 48, 0x7FFFFFF0), "PS2 texture whose sizes disagree with its data", ""},
        {"PS2 transfer header that disagrees", ps2Header(rgba.native, 64 + 12 + 32, 3), "",
         "this PS2 texture's transfer headers disagree with its levels"},
        {"Xbox total below its levels", xboxWith([](TextureSpec& t) { t.raster[0] = 4; }), "",
         "this Xbox texture's pixel data size disagrees with its levels"},
        {"Xbox total past its struct", xboxWith([](TextureSpec& t) { t.raster[2] = 1; }), "",
         "this Xbox texture's pixel data size disagrees with its levels"},
        {"Xbox cube", xboxWith([](TextureSpec& t) { t.hasAlpha = 0x10001; }), "Xbox cube texture", ""},
        {"Xbox DXT code 0x0D", xboxWith([](TextureSpec& t) { t.compression = 0x0D; }), "Xbox texture of an unknown layout", ""},
        {"Xbox of 255 levels", xboxWith([](TextureSpec& t) { t.mipCount = 255; }),
         "Xbox texture of more levels than its size holds", ""},
        {"Xbox of a side not a power of two", xboxWith([](TextureSpec& t) { t.width = 12; }),
         "Xbox texture whose sides are not powers of two", ""},
        {"Xbox levels past its data", xboxWith([](TextureSpec& t) { t.height = 64; }),
         "Xbox texture whose levels run past its data", ""},
        {"D3D9 of an unknown format", d3d9With([](TextureSpec& t) { t.hasAlpha = 99, t.rasterFormat = 0x0700; }),
         "D3D9 texture of an unknown format", ""},
        {"D3D9 cube", d3d9With([](TextureSpec& t) { t.compression |= 2; }), "D3D9 cube texture", ""},
        {"D3D9 level past its raster", d3d9With([](TextureSpec& t) { t.width = 64; }), "",
         "this texture's level 0 runs past the end of its raster"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.version = kSaStamp;
        spec.textures = {c.texture};
        const Bytes bytes = buildDictionary(spec);
        const std::string path = dir.file("t.txd");
        writeFile(path, bytes);
        Document d;
        // Damage inside a texture does not keep the dictionary from opening: the row is there and
        // gives its own reason.
        ASSERT_FALSE(d.open(path));
        ASSERT_TRUE(d.stream());
        Bitmap picture;
        // The four ways of asking must agree: no picture to be had, none shown, the reason in
        // words, and no file exported.
        if (!c.refusal.empty()) {
            EXPECT_FALSE(d.hasPicture(0));
            EXPECT_FALSE(d.picture(0, PictureMode::Colour, picture));
            EXPECT_EQ(d.nothingToExport(0), "nothing to export: " + c.refusal);
            EXPECT_FALSE(d.exportRow(0, PictureMode::Colour, dir.file("out.png")));
        } else {
            // Here the row counts as having a picture, and the damage is found while it is
            // decoded.
            EXPECT_TRUE(d.hasPicture(0));
            try {
                d.picture(0, PictureMode::Colour, picture);
                ADD_FAILURE() << "shown";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
        // A damaged side must not lead to a huge bitmap. A one-byte texel becomes a 32-bit pixel,
        // hence four times the file's size as the bound.
        EXPECT_LE(picture.byteCount(), 4 * bytes.size());
        EXPECT_EQ(readFile(path), bytes);
    }
}

// The header window's fields by platform: a D3D9 struct's own two fields are labelled by what they
// hold, a PS2 texture shows its raster header's fields, read-only.
TEST(PlatformDictionaries, HeaderFieldsAreLabelledByPlatform)
{
    DictionarySpec spec;
    spec.version = kSaStamp;
    spec.textures = {d3d9Texture(D3d9Format::Dxt5, "d", 8, 8),
                     ps2Texture({.texels = Ps2Texels::Pal8, .width = 32, .height = 16, .name = "p"}).native};
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    Document d;
    ASSERT_FALSE(d.open(dir.file("t.txd")));
    std::vector<RowHeaderInfo> seen;
    Bitmap picture;
    // The callback gets the header's fields while a picture is made. They are copied for the
    // checks below, which expect one call for each row.
    for (size_t row : {0u, 1u}) d.picture(row, PictureMode::Colour, picture, {[&](const RowHeaderInfo& i) { seen.push_back(i); }});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].labels[12], "D3D format");
    // The code for DXT5 is its four characters read as a little-endian number, which the window
    // shows in decimal: 894720068.
    EXPECT_EQ(seen[0].texts[12], std::to_string(0x35545844));
    EXPECT_EQ(seen[0].labels[15], "D3D flags");
    // 8 for a compressed format and 1 for alpha.
    EXPECT_EQ(seen[0].texts[15], "9");
    EXPECT_EQ(seen[0].alphaUsed, true);
    EXPECT_TRUE(seen[0].editable);
    EXPECT_EQ((std::vector<std::string>(seen[1].labels.begin(), seen[1].labels.begin() + 5)),
              (std::vector<std::string>{"width", "height", "depth", "raster format", "layout version"}));
    EXPECT_EQ((std::vector<std::string>(seen[1].texts.begin(), seen[1].texts.begin() + 5)),
              (std::vector<std::string>{"32", "16", "8", "0x2504", "2"}));
    EXPECT_FALSE(seen[1].editable);
    EXPECT_FALSE(seen[1].alphaUsed);
    EXPECT_EQ(d.headerTexts(1), seen[1].texts);
}

namespace {

// The struct, raster and extension of each texture the strict reader finds in a file.
std::vector<Bytes> texturesOf(const StrictDictionary& d)
{
    std::vector<Bytes> out;
    for (const StrictTexture& t : d.textures) {
        // Struct and extension are joined into one value per texture, in file order, so that whole
        // lists can be compared once the edited row is taken out by its index.
        Bytes both = t.structData;
        both.insert(both.end(), t.extension.begin(), t.extension.end());
        out.push_back(both);
    }
    return out;
}

}  // namespace

// Every edit of a PC texture, on a D3D9 row of the San Andreas dictionary and of the dictionary of
// four platforms: afterwards the strict reader (which checks a D3D9 struct's fields as San Andreas
// reads them) takes the file, the row is still D3D9 and lists what the command made, and every
// texture the command didn't touch keeps its bytes.
TEST(PlatformDictionaries, EveryEditOfAD3d9TextureWritesAD3d9Native)
{
    SKIP_WITHOUT_PLATFORM_FIXTURES();
    TempDir dir;
    Bitmap picture(PixelFormat::Bits32, 16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = picture.scanLine(y) + 4 * x;
            // Nothing wraps (15 * 16 = 240, 7 * 32 = 224), and the right half's alpha of 90 gives
            // the import values between clear and opaque.
            p[0] = static_cast<uint8_t>(x * 16), p[1] = static_cast<uint8_t>(y * 32), p[2] = 200, p[3] = static_cast<uint8_t>(x < 8 ? 255 : 90);
        }
    savePng(picture, dir.file("in.png"), {.alpha = true});
    enum class Count { Same, OneLess, OneMore };
    struct Command {
        const char* what;
        std::function<void(Document&, size_t)> run;
        std::string format;  // as the row lists afterwards ("" when the row is gone)
        Count count = Count::Same;
    };
    // The format is captured by value, since the returned lambda outlives this call.
    const auto convert = [](RasterFormat f) { return [f](Document& d, size_t r) { d.convertTexture(r, f); }; };
    // Each command gets a fresh copy of the file, so their order does not matter. For duplicate
    // and new image the format is that of the row the command was given, which stays DXT5, and not
    // of the added one.
    const std::vector<Command> commands = {
        {"convert to 8888", convert(RasterFormat::Rgba8888), "8888"},
        {"convert to 888", convert(RasterFormat::Rgb888), "888"},
        {"convert to 565", convert(RasterFormat::Rgb565), "565"},
        {"convert to 555", convert(RasterFormat::Rgb555), "555"},
        {"convert to 1555", convert(RasterFormat::Rgba1555), "1555"},
        {"convert to 4444", convert(RasterFormat::Rgba4444), "4444"},
        {"convert to LUM8", convert(RasterFormat::Luminance8), "LUM8"},
        {"convert to PAL8", convert(RasterFormat::Palette8), "PAL8"},
        {"convert to PAL4, written as P8", convert(RasterFormat::Palette4), "PAL8"},
        {"convert to DXT1", convert(RasterFormat::Dxt1), "DXT1"},
        {"convert to DXT3", convert(RasterFormat::Dxt3), "DXT3"},
        {"convert to DXT5", convert(RasterFormat::Dxt5), "DXT5"},
        {"mips on", [](Document& d, size_t r) { d.setMipChain(r, true); }, "DXT5"},
        {"mips off", [](Document& d, size_t r) { d.setMipChain(r, false); }, "DXT5"},
        {"resize", [](Document& d, size_t r) { d.resizeTexture(r, 8, 4); }, "DXT5"},
        {"import colour and alpha", [&](Document& d, size_t r) { d.importPicture(r, dir.file("in.png"), {ImportMode::ColourAndAlpha}); }, "DXT5"},
        {"rename", [](Document& d, size_t r) { d.rename(r, NameKind::Texture, "renamed"); }, "DXT5"},
        {"delete", [](Document& d, size_t r) { d.deleteTexture(r); }, "", Count::OneLess},
        {"duplicate", [](Document& d, size_t r) { d.duplicateTexture(r); }, "DXT5", Count::OneMore},
        {"new image", [](Document& d, size_t) { d.appendNewImage(); }, "DXT5", Count::OneMore},
    };
    // The DXT5 rows of both files: sa_formats_d3d9.txd's row 14 (12 x 8), mixed_platforms.txd's row 1.
    for (const auto& [file, row] : {std::pair{"sa_formats_d3d9.txd", size_t{13}}, std::pair{"mixed_platforms.txd", size_t{0}}}) {
        const Bytes original = readFile(platformFixturesDir() + "/" + file);
        const std::vector<Bytes> before = texturesOf(readStrict(original));
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(file) + ": " + c.what);
            const std::string path = dir.file("t.txd");
            writeFile(path, original);
            Document d;
            ASSERT_FALSE(d.open(path));
            ASSERT_NO_THROW(c.run(d, row));
            StrictDictionary after;
            ASSERT_NO_THROW(after = readStrict(readFile(path)));
            std::vector<Bytes> now = texturesOf(after);
            std::vector<Bytes> kept = before;
            // With the row gone the remaining list must match as it stands. The checks further
            // down read that row, so they are left out.
            if (c.count == Count::OneLess) {
                kept.erase(kept.begin() + static_cast<long>(row));
                EXPECT_EQ(now, kept);
                continue;
            }
            ASSERT_EQ(now.size(), kept.size() + (c.count == Count::OneMore ? 1 : 0));
            const Bytes added = c.count == Count::OneMore ? now.back() : Bytes{};
            // An added texture goes to the end: without it the list must be what it was, the given
            // row included.
            if (c.count == Count::OneMore) {
                now.pop_back();
                // The new texture is a D3D9 native too.
                EXPECT_EQ(after.textures.back().platformId, 9u);
            } else {
                // The edited row may change, so it is left out on both sides; the others must
                // agree in bytes and in order.
                now.erase(now.begin() + static_cast<long>(row));
                kept.erase(kept.begin() + static_cast<long>(row));
            }
            EXPECT_EQ(now, kept);
            EXPECT_EQ(after.textures[row].platformId, 9u);
            // Asked of the Document that made the change, without opening the file again, so its
            // own rows must have followed the file.
            EXPECT_EQ(rowKind(d.row(row)).format, c.format);
            EXPECT_EQ(rowKind(d.row(row)).platform, "D3D9");
            Bitmap shown;
            EXPECT_TRUE(d.picture(row, PictureMode::Colour, shown));
        }
    }
}

// The alpha a D3D9 texture uses is in its format: 8888 and X8R8G8B8, P8's palette code, DXT1's
// raster format, the flag beside; formats that always or never hold one refuse to change it.
TEST(PlatformDictionaries, AD3d9TexturesAlphaUsedIsItsFormat)
{
    // What the struct holds after the change. 8888 without alpha has code 22 and raster format
    // 0x0600, and with it 21 and 0x0500. P8 without alpha has code 41 and raster format 0x2600.
    // DXT1 has the same code both ways, so its raster format tells them apart: 0x0100 with alpha,
    // 0x0200 without, next to bit 1 of the flags.
    const struct {
        D3d9Format format;
        bool used;
        std::string listed;  // afterwards; "" when refused
        uint32_t rasterFormat;
        uint32_t code;
        uint8_t flags;
        std::string refusal;
    } cases[] = {
        {D3d9Format::A8R8G8B8, false, "888", 0x0600, 22, 0, ""},
        {D3d9Format::X8R8G8B8, true, "8888", 0x0500, 21, 1, ""},
        {D3d9Format::P8, false, "PAL8", 0x2600, 41, 0, ""},
        {D3d9Format::Dxt1Alpha, false, "DXT1", 0x0200, 0x31545844, 8, ""},
        {D3d9Format::Dxt1, true, "DXT1", 0x0100, 0x31545844, 9, ""},
        {D3d9Format::Dxt5, false, "", 0, 0, 0, "this format always has alpha: convert it to change that"},
        {D3d9Format::A8, false, "", 0, 0, 0, "this format always has alpha: convert it to change that"},
        {D3d9Format::A1R5G5B5, false, "", 0, 0, 0, "this format always has alpha: convert it to change that"},
        {D3d9Format::R5G6B5, true, "", 0, 0, 0, "this format has no alpha: convert it to change that"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(d3d9FormatInfo(c.format).name) + (c.used ? " on" : " off"));
        DictionarySpec spec;
        spec.version = kSaStamp;
        spec.textures = {d3d9Texture(c.format, "t", 8, 8)};
        const Bytes bytes = buildDictionary(spec);
        const std::string path = dir.file("t.txd");
        writeFile(path, bytes);
        Document d;
        ASSERT_FALSE(d.open(path));
        // The refused cases are compared by message and by file; their zeros for raster format,
        // code and flags are not looked at.
        if (!c.refusal.empty()) {
            try {
                d.setAlphaUsed(0, c.used);
                ADD_FAILURE() << "changed";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()), c.refusal);
            }
            EXPECT_EQ(readFile(path), bytes);
            continue;
        }
        d.setAlphaUsed(0, c.used);
        const StrictDictionary after = readStrict(readFile(path));
        // The header has the raster format at 72, the D3D format at 76 and the flags at 87. The
        // mask drops the mip flag 0x8000, which is not what this test is about.
        EXPECT_EQ(u32At(after.textures[0].header, 72) & 0x7FFFu, c.rasterFormat);
        EXPECT_EQ(u32At(after.textures[0].header, 76), c.code);
        EXPECT_EQ(after.textures[0].header[87], c.flags);
        EXPECT_EQ(rowKind(d.row(0)).format, c.listed);
    }
}
