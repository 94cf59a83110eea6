// The texture doctor's checks: small dictionaries that each carry one fault, found with its code,
// beside a twin without it, on which nothing is found.
#include "editing/texture_check.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Runs the path the table cases share: bytes, in-memory dictionary, index walk, check. The walk's
// result goes to the checker unexamined, so a dictionary that can't be fully read still yields
// findings here. The string_view only borrows the bytes, which is enough because file and walk end
// with this call.
std::vector<Finding> findingsOf(const Bytes& bytes)
{
    DictionaryFile file = DictionaryFile::openMemory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const OpenResult walk = indexDictionary(file, IndexOptions{});
    return checkDictionary(file, walk);
}

// Keeps order and repeats, so comparing the result with a list also fails on an extra, missing or
// misplaced finding.
std::vector<std::string> codesOf(const std::vector<Finding>& findings)
{
    std::vector<std::string> codes;
    for (const Finding& f : findings) codes.push_back(f.code);
    return codes;
}

// An 8888 texture of `levels` levels whose every alpha byte is `alpha`, flagged as having alpha or not.
TextureSpec rgba(const std::string& name, uint16_t w, uint16_t h, uint8_t levels, uint8_t alpha, bool flagged)
{
    TextureSpec t = pcTexture(PcFormat::R8888, name, w, h, levels);
    // Alpha is the fourth byte of each four-byte pixel; stepping by 4 from 3 leaves the colours as
    // pcTexture made them.
    for (LevelSpec& level : t.levels)
        for (size_t i = 3; i < level.bytes.size(); i += 4) level.bytes[i] = alpha;
    // Set from the argument alone, so a case can make the flag and the pixels disagree.
    t.hasAlpha = flagged ? 1 : 0;
    return t;
}

// A DXT texture of one level whose every block is `block`.
TextureSpec dxt(PcFormat format, uint16_t w, uint16_t h, const Bytes& block, bool flagged)
{
    TextureSpec t = pcTexture(format, "d", w, h, 1);
    Bytes& bytes = t.levels[0].bytes;
    // The pattern restarts at each multiple of its own length: 8 bytes for a DXT1 block, 16 for
    // DXT3 and DXT5. A pattern of the wrong length for the format would put its bytes in the wrong
    // fields.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = block[i % block.size()];
    t.hasAlpha = flagged ? 1 : 0;
    // DXT1 alone has its raster format follow the flag; the other formats keep what pcTexture
    // chose.
    if (format == PcFormat::Dxt1) t.rasterFormat = flagged ? 0x0100u : 0x0200u;
    return t;
}

// A PAL8 2 x 2 texture whose pixels all take palette entry 1, of alpha `used`; every other entry has alpha 0.
TextureSpec palette(uint8_t used, bool flagged)
{
    TextureSpec t = pcTexture(PcFormat::Pal8, "p", 2, 2, 1);
    // With `used` 255, the other 255 entries are still transparent, so "alpha-unused" can only
    // come from a check that looks at the entries the pixels take, not at the whole palette.
    for (size_t e = 0; e < 256; ++e) t.palette[e * 4 + 3] = e == 1 ? used : 0;
    t.levels[0].bytes.assign(4, 1);
    t.hasAlpha = flagged ? 1 : 0;
    return t;
}

// The endpoints are little-endian 16-bit colours. Here the first, 0xFFFF, is above the second, 0,
// which selects the mode without a transparent index; the next block swaps them.
const Bytes kDxt1Opaque{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};     // four-colour block, index 0
const Bytes kDxt1Transparent{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // three-colour block, index 3
// DXT5 blocks: alpha endpoints, 48 bits of 3-bit indices, then an opaque colour block.
const Bytes kDxt5Full{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
// 0x49, 0x92, 0x24 read as a little-endian 24-bit number is 0x249249, which is 001 eight times
// over. Both halves together give all sixteen pixels index 1, the second endpoint.
const Bytes kDxt5Half{0xFF, 0x00, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};  // index 1: alpha 0
// a0 <= a1 and every index 7: the six-value mode's fixed 255.
const Bytes kDxt5SixModeFull{0x00, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
// A 2 x 2 DXT3 texture: the four pixels inside opaque, the twelve outside transparent.
const Bytes kDxt3InsideOpaque{0xFF, 0x00, 0xFF, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
// DXT3 stores 4 bits of alpha per pixel, low half first, two bytes per row. 0x0F makes the first
// pixel of the top row opaque and the second clear, so one pixel inside the 2 x 2 area has alpha.
const Bytes kDxt3InsideClear{0x0F, 0x00, 0xFF, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};

DictionarySpec one(TextureSpec t) { return DictionarySpec{.textures = {std::move(t)}}; }

// Relabels a finished texture and leaves its pixels alone. It overwrites `hasAlpha` with a format
// number, so the flag given to rgba is lost and alpha has to be declared through bit 1 of `flags`;
// bit 4 is the automatic-mip flag.
TextureSpec d3d9(TextureSpec t, uint8_t flags)
{
    t.platformId = 9;
    t.hasAlpha = 21;  // A8R8G8B8
    t.compression = flags;
    return t;
}

}  // namespace

TEST(TextureCheck, EachSeededFaultIsFoundAndItsTwinIsClean)
{
    const auto withMipCount = [](TextureSpec t, uint8_t count) {
        t.mipCount = count;
        return t;
    };
    // The lambdas take the texture by value, so `plain` stays intact for the later cases. Level 2
    // of an 8 x 8 texture is 2 x 2, or 16 bytes, so 12 is too few; level 3 is one pixel of 4
    // bytes.
    const auto withLevelBytes = [](TextureSpec t, size_t level, size_t bytes) {
        t.levels[level].bytes.resize(bytes);
        return t;
    };
    // Replaces the whole field instead of adding bits. 0x0500 and 0x8500 differ only in 0x8000,
    // the mip flag, and 0x8700 keeps that flag so that only the format is at fault.
    const auto withFlags = [](TextureSpec t, uint32_t rasterFormat) {
        t.rasterFormat = rasterFormat;
        return t;
    };
    const auto withStamp = [](TextureSpec t) {
        t.nativeVersion = 0x1803FFFF;
        return t;
    };
    const auto named = [](TextureSpec t, std::string name) {
        t.name = std::move(name);
        return t;
    };
    // Four levels take 8 x 8 down to 1 x 1 (8, 4, 2, 1), and alpha 128 with the flag set raises no
    // alpha finding, so each change made to this texture shows up alone.
    const TextureSpec plain = rgba("a", 8, 8, 4, 128, true);
    // `codes` is the complete expected list in the checker's order, so a fault that sets off two
    // checks names both: width 6 is neither a multiple of 4 nor a power of two.
    const struct Case {
        const char* what;
        DictionarySpec faulty;
        std::vector<std::string> codes;
        DictionarySpec twin;
    } cases[] = {
        {"chain stops at 4 x 4", one(rgba("a", 8, 8, 2, 128, true)), {"short-mips"}, one(plain)},
        {"a level of the wrong size", one(withLevelBytes(plain, 2, 12)), {"short-mips"}, one(plain)},
        {"a level of no bytes", one(withLevelBytes(plain, 3, 0)), {"short-mips"}, one(plain)},
        {"D3D9 short chain without the automatic-mip flag", one(d3d9(rgba("a", 8, 8, 2, 128, true), 1)),
         {"short-mips"}, one(d3d9(rgba("a", 8, 8, 2, 128, true), 1 | 4))},
        {"levels without the mip flag", one(withFlags(plain, 0x0500)), {"mip-flags"}, one(plain)},
        {"the mip flag on one level", one(withFlags(rgba("a", 8, 8, 1, 128, true), 0x8500)), {"mip-flags"},
         one(rgba("a", 8, 8, 1, 128, true))},
        {"a count past the stored levels", one(withMipCount(rgba("a", 8, 8, 3, 128, true), 4)), {"mip-flags"},
         one(plain)},
        {"a count past 1 x 1", one(withMipCount(rgba("a", 8, 8, 5, 128, true), 5)), {"mip-flags"}, one(plain)},
        {"8888 flagged, every alpha 255", one(rgba("a", 4, 4, 1, 255, true)), {"alpha-unused"},
         one(rgba("a", 4, 4, 1, 255, false))},
        {"PAL8 flagged, the used entry opaque", one(palette(255, true)), {"alpha-unused"}, one(palette(128, true))},
        {"DXT5 flagged, both endpoints 255", one(dxt(PcFormat::Dxt5, 4, 4, kDxt5Full, true)), {"alpha-unused"},
         one(dxt(PcFormat::Dxt5, 4, 4, kDxt5Half, true))},
        {"DXT5 flagged, six-value mode's 255 alone", one(dxt(PcFormat::Dxt5, 4, 4, kDxt5SixModeFull, true)),
         {"alpha-unused"}, one(dxt(PcFormat::Dxt5, 4, 4, kDxt5SixModeFull, false))},
        {"DXT3 flagged, clear only outside a 2 x 2 texture", one(dxt(PcFormat::Dxt3, 2, 2, kDxt3InsideOpaque, true)),
         {"alpha-unused"}, one(dxt(PcFormat::Dxt3, 2, 2, kDxt3InsideClear, true))},
        {"8888 unflagged with alpha 0", one(rgba("a", 4, 4, 1, 0, false)), {"alpha-unflagged"},
         one(rgba("a", 4, 4, 1, 0, true))},
        {"DXT1 unflagged with a transparent block", one(dxt(PcFormat::Dxt1, 4, 4, kDxt1Transparent, false)),
         {"alpha-unflagged"}, one(dxt(PcFormat::Dxt1, 4, 4, kDxt1Opaque, false))},
        {"DXT of 6 x 4", one(dxt(PcFormat::Dxt1, 6, 4, kDxt1Opaque, false)), {"dxt-size", "not-power-of-two"},
         one(dxt(PcFormat::Dxt1, 8, 4, kDxt1Opaque, false))},
        {"12 x 4", one(rgba("a", 12, 4, 1, 0, true)), {"not-power-of-two"}, one(rgba("a", 16, 4, 1, 0, true))},
        {"the same name in two cases", DictionarySpec{.textures = {named(plain, "road"), named(plain, "ROAD")}},
         {"duplicate-name"}, DictionarySpec{.textures = {named(plain, "road"), named(plain, "road2")}}},
        {"no name", one(named(plain, "")), {"empty-name"}, one(plain)},
        {"a texture stamped by another game", DictionarySpec{.textures = {plain, withStamp(named(plain, "b"))}},
         {"stamp-mismatch"}, DictionarySpec{.textures = {plain, named(plain, "b")}}},
        {"PC and D3D9 in one dictionary",
         DictionarySpec{.textures = {plain, d3d9(named(plain, "b"), 1)}}, {"mixed-platforms"},
         DictionarySpec{.textures = {plain, named(plain, "b")}}},
        {"a format no reader knows", one(withFlags(plain, 0x8700)), {"damaged"}, one(plain)},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures in this pass; as the expectations don't abort, the
        // remaining cases still run.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codesOf(findingsOf(buildDictionary(c.faulty))), c.codes);
        EXPECT_EQ(codesOf(findingsOf(buildDictionary(c.twin))), std::vector<std::string>{});
    }
}

// A finding names its row and the texture; one about the dictionary names neither and comes first.
TEST(TextureCheck, FindingsNameTheirRowAndTextureInRowThenCodeOrder)
{
    DictionarySpec spec;
    // Row 0 has two of four levels and opaque pixels under an alpha flag. Row 1 has a full chain,
    // but unflagged alpha and a name already used in another case. Row 2 only brings in the second
    // platform: its single level is not a short chain.
    spec.textures = {rgba("wall", 8, 8, 2, 255, true), rgba("Wall", 8, 8, 4, 0, false),
                     d3d9(rgba("x", 4, 4, 1, 0, false), 1)};
    const std::vector<Finding> found = findingsOf(buildDictionary(spec));
    // Has to stop the test on a mismatch, since the indexing below reaches found[4].
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].code, "mixed-platforms");
    EXPECT_FALSE(found[0].row);
    EXPECT_EQ(found[0].texture, "");
    // The duplicate is reported on the later row alone; row 0 gets no such finding.
    const std::vector<std::pair<size_t, std::string>> rows{{0, "alpha-unused"}, {0, "short-mips"},
                                                           {1, "alpha-unflagged"}, {1, "duplicate-name"}};
    // Shifted by one because the dictionary's own finding holds the first place.
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(found[i + 1].row, rows[i].first);
        EXPECT_EQ(found[i + 1].code, rows[i].second);
        EXPECT_EQ(found[i + 1].texture, rows[i].first == 0 ? "wall" : "Wall");
        EXPECT_FALSE(found[i + 1].message.empty());
    }
}

// A file cut short is damaged; the rows read before the cut are still checked, and every cut
// gives findings rather than a crash or a throw.
TEST(TextureCheck, CutFilesAreDamagedAndTheirEarlierRowsChecked)
{
    DictionarySpec spec;
    // Apart from the first one's missing name, both textures are sound, so any other code must
    // come from the cut.
    spec.textures = {rgba("", 8, 8, 4, 128, true), rgba("b", 8, 8, 4, 128, true)};
    const Bytes whole = buildDictionary(spec);
    // Ends 40 bytes past the second texture's offset, which leaves the first one whole.
    const Bytes cut(whole.begin(), whole.begin() + nativeOffset(spec, 1) + 40);
    EXPECT_EQ(codesOf(findingsOf(cut)), (std::vector<std::string>{"damaged", "empty-name"}));
    // Tries each length from zero to one byte short of the whole. The findings are dropped; what
    // matters is that every call returns.
    for (size_t length = 0; length < whole.size(); ++length) findingsOf(Bytes(whole.begin(), whole.begin() + length));
}

TEST(TextureCheck, AFileThatCannotBeOpenedIsUnreadable)
{
    // Nothing is written to the new directory, so the name below has no file behind it.
    TempDir dir;
    const std::vector<Finding> found = checkNamed(dir.file("missing.txd"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, "unreadable");
    EXPECT_FALSE(found[0].row);
}
