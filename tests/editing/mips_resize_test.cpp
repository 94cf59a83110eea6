// Mip chains made and dropped, textures resized in place, the refusals of the format, size and
// chain changes, and the guarantee that a failing file call leaves the old bytes or the new.
#include "codecs/mipmaps.h"
#include "codecs/resize.h"
#include "editing/import.h"
#include "editing/transform.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/editing/transform_fixtures.h"

#include <functional>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// A texture of `format` showing a smooth picture (opaque when asked): an 8888 texture of it
// converted by the document.
void writeSmoothTexture(const std::string& path, PcFormat format, int side, uint8_t levels, bool opaque)
{
    // Goes in as 8888 so that the document's own conversion makes the bytes of the asked format.
    // The neighbours, of other formats and sizes, show up an edit of row 1 that spills over either
    // side.
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R565, "before", 4, 4),
                     pictureTexture("it", smoothPicture(side, side, opaque), opaque ? 0 : 1, levels),
                     pcTexture(PcFormat::Dxt3, "after", 8, 8, 3)};
    writeFile(path, buildDictionary(spec));
    Document d = openedDocument(path);
    // The conversion writes the file itself, and callers read the texture back from the path. The
    // raster format is looked up by the PC format's name, so both tables must know that name.
    d.convertTexture(1, rasterFormatNamed(pcFormatInfo(format).name).value());
}

}  // namespace

// On: a full chain below level 0, which stays byte for byte with its palette; off: level 0 alone.
TEST(MipChain, OnMakesAFullChainAndOffKeepsLevelZero)
{
    for (const PcFormat format : kPcFormats) {
        SCOPED_TRACE(pcFormatInfo(format).name);
        DictionarySpec spec;
        // 16 x 8 gives levels of 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1: five, the short side
        // staying at 1 once it gets there.
        spec.textures = {pcTexture(PcFormat::R8888, "before", 2, 2), pcTexture(format, "it", 16, 8, 1, 5),
                         pcTexture(PcFormat::Pal4, "after", 4, 4, 3)};
        TempDir dir;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        const StrictDictionary before = readStrict(readFile(dir.file("t.txd")));
        Document d = openedDocument(dir.file("t.txd"));

        d.setMipChain(1, true);
        const StrictDictionary on = readStrict(readFile(dir.file("t.txd")));
        EXPECT_EQ(othersOf(on, 1), othersOf(before, 1));
        const StrictTexture& it = on.textures[1];
        expectLevelShapes(it, format, 16, 8, 5);
        EXPECT_EQ(it.levels[0], before.textures[1].levels[0]);
        EXPECT_EQ(it.palette, before.textures[1].palette);
        // Turning the chain on sets the mip flag 0x8000 and leaves the other bits alone, so 0x0500
        // becomes 0x8500.
        EXPECT_EQ(rasterFormatField(it), rasterFormatField(before.textures[1]) | 0x8000);
        // Byte 85 of the struct's header is the level count, right behind the depth.
        EXPECT_EQ(it.header[85], 5);
        // An 8888 level has the byte layout of a 32-bit Bitmap, so its 16 * 8 * 4 = 512 bytes can
        // be copied in and level 1 (8 x 4, 128 bytes) worked out here. For the other formats the
        // lower levels are checked by shape.
        if (format == PcFormat::R8888) {
            Bitmap top(PixelFormat::Bits32, 16, 8);
            std::copy(it.levels[0].begin(), it.levels[0].end(), top.bits());
            const Bitmap next = nextMipLevel(top);
            EXPECT_EQ(it.levels[1], Bytes(next.bits(), next.bits() + next.byteCount()));
        }

        d.setMipChain(1, false);
        const StrictDictionary off = readStrict(readFile(dir.file("t.txd")));
        EXPECT_EQ(othersOf(off, 1), othersOf(before, 1));
        // The whole struct is compared, so the flag, the count and the sizes must all return to
        // what they were.
        EXPECT_EQ(off.textures[1].structData, before.textures[1].structData);
    }
}

TEST(MipChain, OffClearsBothMipFlags)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::Dxt1, "it", 16, 16, 5)};
    // 0x9200 is the two mip flags, 0x8000 and 0x1000, over the format 0x0200. If either stayed
    // behind, a texture of one level would still be marked as having mips.
    spec.textures[0].rasterFormat = 0x9200;
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    Document d = openedDocument(dir.file("t.txd"));
    d.setMipChain(0, false);
    const StrictTexture it = readStrict(readFile(dir.file("t.txd"))).textures.at(0);
    EXPECT_EQ(rasterFormatField(it), 0x0200u);
    expectLevelShapes(it, PcFormat::Dxt1, 16, 16, 1);
    EXPECT_EQ(d.row(0).header.mip_count, 1);
}

// A row the positional walk read takes a chain in the well-formed file the change writes.
TEST(MipChain, APositionalRowTakesLevels)
{
    DictionarySpec spec = threeTextures();
    spec.textures.pop_back();
    // Without the closing bytes the document has no stream and reads the rows by position; the
    // assertion below makes sure that this is the case being tested.
    spec.closingBytes = false;
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    Document d = openedDocument(dir.file("t.txd"));
    ASSERT_FALSE(d.stream());
    d.setMipChain(1, true);  // 32 bits, 3 x 3
    const StrictDictionary after = readStrict(readFile(dir.file("t.txd")));
    ASSERT_EQ(after.textures.size(), 2u);
    // 3 x 3 halves to 1 x 1, rounding down, so the full chain has two levels and the second is one
    // texel of 4 bytes.
    ASSERT_EQ(after.textures[1].levels.size(), 2u);
    EXPECT_EQ(after.textures[1].levels[1].size(), 4u);
    EXPECT_EQ(d.row(1).header.mip_count, 2);
    Bitmap shown;
    EXPECT_TRUE(d.picture(1, PictureMode::Colour, shown));
}

TEST(MipChain, OffWithoutAChainWritesNothing)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R565, "it", 8, 8)};
    TempDir dir;
    const Bytes original = buildDictionary(spec);
    writeFile(dir.file("t.txd"), original);
    Document d = openedDocument(dir.file("t.txd"));
    d.setMipChain(0, false);
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
}

// Every format smaller and larger: the new size, a full chain kept full, the level shapes, PAL
// palettes kept, and what shows close to the resampled picture.
TEST(Resize, EveryFormatShrinksAndGrows)
{
    // One bit of alpha makes colours of the pixels it hides that a resampled picture shows: those
    // formats show an opaque picture.
    const struct {
        PcFormat format;
        bool opaque;
        double mean;  // per channel, the format's own rounding twice
    } cases[] = {
        {PcFormat::R8888, false, 0.01}, {PcFormat::R888, true, 0.01}, {PcFormat::R1555, true, 3},
        {PcFormat::R565, true, 3},      {PcFormat::R4444, false, 5},  {PcFormat::R555, true, 3},
        {PcFormat::Lum8, true, 1},      {PcFormat::Pal8, false, 6},   {PcFormat::Pal4, false, 12},
        {PcFormat::Dxt1, true, 6},      {PcFormat::Dxt3, false, 6},   {PcFormat::Dxt5, false, 6},
    };
    for (const auto& c : cases) {
        // 8 x 4 shrinks the sides unequally, 32 x 32 doubles them, and 12 x 1 has a side that is
        // no power of two and a height below the DXT block's 4, which the DXT formats must still
        // take. The full chains are 4, 6 and 4 levels long (the last 12, 6, 3, 1 wide).
        for (const auto& [w, h] : {std::pair{8, 4}, std::pair{32, 32}, std::pair{12, 1}}) {
            SCOPED_TRACE(std::string(pcFormatInfo(c.format).name) + " to " + std::to_string(w) + " x " + std::to_string(h));
            TempDir dir;
            // Five levels are a full chain for 16 x 16, so the result must be full at the new size
            // too, even where that takes more levels than before.
            writeSmoothTexture(dir.file("t.txd"), c.format, 16, 5, c.opaque);
            const StrictDictionary before = readStrict(readFile(dir.file("t.txd")));
            Document d = openedDocument(dir.file("t.txd"));
            // Worked out before the resize, while the document still shows the source picture.
            const Bitmap expected = resizePicture(shownPicture(d, 1), w, h);
            d.resizeTexture(1, w, h);
            const StrictDictionary after = readStrict(readFile(dir.file("t.txd")));
            EXPECT_EQ(othersOf(after, 1), othersOf(before, 1));
            const StrictTexture& it = after.textures[1];
            EXPECT_EQ(it.format, c.format);
            EXPECT_EQ(it.width, w);
            EXPECT_EQ(it.height, h);
            expectLevelShapes(it, c.format, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                              fullMipCount(static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
            EXPECT_EQ(rasterFormatField(it), rasterFormatField(before.textures[1]));
            // The palette is not rebuilt: the resampled pixels have to make do with the entries
            // there are, and PAL4, with 16 of them, has the widest allowance in the table.
            EXPECT_EQ(it.palette, before.textures[1].palette);
            EXPECT_LE(differenceOf(shownPicture(d, 1), expected).mean, c.mean);
        }
    }
}

// A chain that was not full gets the smaller of its old count and the full count of the new size.
// 32 x 32 could have six levels and has three: 64 x 64 keeps three, 2 x 2 has room for two and 1 x
// 1 for one.
TEST(Resize, AShorterChainKeepsItsCount)
{
    const struct {
        int side;
        size_t levels;
    } cases[] = {{2, 2}, {64, 3}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        DictionarySpec spec;
        spec.textures = {pictureTexture("it", smoothPicture(32, 32), 1, 3)};
        TempDir dir;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        Document d = openedDocument(dir.file("t.txd"));
        d.resizeTexture(0, c.side, c.side);
        expectLevelShapes(readStrict(readFile(dir.file("t.txd"))).textures.at(0), PcFormat::R8888,
                          static_cast<uint32_t>(c.side), static_cast<uint32_t>(c.side), c.levels);
        EXPECT_EQ(d.row(0).header.mip_count, c.levels);
    }
}

// Each refusal names what is wrong and leaves the file byte for byte.
TEST(Transform, RefusalsLeaveTheFileAsItWas)
{
    // A PC texture in all but its platform id, so the refusal has to come from the id.
    TextureSpec ps2 = pcTexture(PcFormat::R8888, "it", 8, 8);
    ps2.platformId = 0x00325350;
    TextureSpec unread = pcTexture(PcFormat::R565, "it", 8, 8);
    unread.rasterFormat = 0x0700;  // sixteen bits of no known format
    // Each case is one texture, one call on it and the exact text of the refusal. The 6 x 8 size
    // is met once by a conversion into DXT and once by a resize of a DXT texture, as both have to
    // check it.
    const struct {
        const char* what;
        TextureSpec texture;
        std::function<void(Document&)> run;
        std::string message;
    } cases[] = {
        {"DXT1 of 6 x 8", pcTexture(PcFormat::R8888, "it", 6, 8), [](Document& d) { d.convertTexture(0, RasterFormat::Dxt1); },
         kImportDxtSizeRefusal},
        {"DXT5 to 6 x 8", pcTexture(PcFormat::Dxt5, "it", 8, 8), [](Document& d) { d.resizeTexture(0, 6, 8); },
         kImportDxtSizeRefusal},
        {"a width of 0", pcTexture(PcFormat::R8888, "it", 8, 8), [](Document& d) { d.resizeTexture(0, 0, 8); },
         kResizeSideRefusal},
        {"a height of 4097", pcTexture(PcFormat::R8888, "it", 8, 8), [](Document& d) { d.resizeTexture(0, 8, 4097); },
         kResizeSideRefusal},
        {"no format", pcTexture(PcFormat::R8888, "it", 8, 8), [](Document& d) { d.convertTexture(0, RasterFormat::Unknown); },
         kConvertFormatRefusal},
        {"a format not read", unread, [](Document& d) { d.setMipChain(0, true); }, kTransformUnreadRefusal},
        {"a PS2 texture", ps2, [](Document& d) { d.resizeTexture(0, 4, 4); },
         "this is a PS2 texture: only PC textures can be changed here, this one can be deleted or duplicated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {c.texture};
        TempDir dir;
        const Bytes original = buildDictionary(spec);
        writeFile(dir.file("t.txd"), original);
        Document d = openedDocument(dir.file("t.txd"));
        // ADD_FAILURE does not end the test, so the file is still compared when no refusal came.
        try {
            c.run(d);
            ADD_FAILURE() << "written";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.what(), c.message);
        }
        EXPECT_EQ(readFile(dir.file("t.txd")), original);
    }
}

// More textures than a 16-bit count holds keep the positional layout, where a texture is one
// level of the length its depth models: 32 bits into 565 fits it, into DXT1 or a chain does not.
TEST(Transform, ThePositionalLayoutTakesOnlyWhatItModels)
{
    DictionarySpec spec;
    // One more than the 65535 a 16-bit count can hold, so a change cannot rewrite this file in the
    // well-formed layout, as it does in APositionalRowTakesLevels.
    spec.textures.assign(65536, TextureSpec{.name = "t", .depth = 32, .width = 4, .height = 4});
    spec.closingBytes = false;
    const Bytes original = buildDictionary(spec);
    TempDir dir;
    writeFile(dir.file("t.txd"), original);
    Document d = openedDocument(dir.file("t.txd"));
    ASSERT_FALSE(d.stream());
    // Both calls run on the same Document, which must stay usable after a refusal: the conversion
    // below uses it again.
    for (const auto& run : std::initializer_list<std::function<void()>>{
             [&] { d.convertTexture(1, RasterFormat::Dxt1); }, [&] { d.setMipChain(1, true); }}) {
        try {
            run();
            ADD_FAILURE() << "written";
        } catch (const Refusal& r) {
            EXPECT_STREQ(r.what(), kPositionalTransformRefusal);
        }
        EXPECT_EQ(readFile(dir.file("t.txd")), original);
    }
    d.convertTexture(1, RasterFormat::Rgb565);
    ASSERT_EQ(d.rowCount(), 65536u);
    EXPECT_FALSE(d.stream());
    EXPECT_EQ(d.row(1).header.depth, 16);
    // A 4-byte length and 16 texels of 2 bytes: 36 bytes, where 32 bits took 4 + 64 = 68. The
    // later rows move up by 32 bytes, and row 2 must still be found.
    EXPECT_EQ(d.row(1).rasterLength, 4 + 2 * 16);
    EXPECT_EQ(d.row(2).header.depth, 32);
}

// For every file call a change makes, a failure there leaves the old bytes or the new, and no copy.
TEST(Transform, EveryFailingCallLeavesTheOldBytesOrTheNew)
{
    DictionarySpec game;
    game.textures = {pcTexture(PcFormat::R8888, "a", 8, 8, 4), pcTexture(PcFormat::R565, "b", 8, 8, 4),
                     pcTexture(PcFormat::Dxt1, "c", 8, 8)};
    game.trailing = Bytes(30, 0x5A);
    DictionarySpec earlier = threeTextures();
    earlier.closingBytes = false;
    // The commands run on both files, so they keep to rows 0 and 1, which both have.
    const struct {
        const char* name;
        std::function<void(Document&)> run;
    } commands[] = {
        {"convert into DXT1", [](Document& d) { d.convertTexture(0, RasterFormat::Dxt1); }},
        {"convert into PAL8", [](Document& d) { d.convertTexture(1, RasterFormat::Palette8); }},
        {"convert into 565", [](Document& d) { d.convertTexture(0, RasterFormat::Rgb565); }},
        {"mips on", [](Document& d) { d.setMipChain(1, true); }},
        {"mips off", [](Document& d) { d.setMipChain(0, false); }},
        {"resize", [](Document& d) { d.resizeTexture(1, 4, 12); }},
    };
    for (const DictionarySpec* spec : {&game, &earlier}) {
        const Bytes original = buildDictionary(*spec);
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.name) + (spec == &game ? " game" : " positional"));
            // A directory for each run, so that a copy left behind by one command is not taken for
            // the next one's.
            TempDir dir;
            expectEachFailingCallLeavesOldOrNew(dir, original, c.run);
        }
    }
}
