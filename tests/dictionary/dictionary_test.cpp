/*
 * Builds texture dictionaries from a DictionarySpec, writes them to a temporary folder and checks
 * what indexDictionary makes of them. The result carries a row per texture found, an error or a
 * damage text, and whether bytes behind the content were found and cut. Textures are located in
 * one of two ways: by the file's chunks when it is a well-formed stream, or by position, where
 * each raster's length is worked out from its header. Many cases take the same file with
 * closingBytes on and off to reach both. The remaining tests pin the byte layout of headers, names
 * and raster lengths that the positional way rests on.
 */
#include "dictionary/layout.h"
#include "dictionary/opening.h"
#include "dictionary/header_io.h"
#include "tests/support/txd_builder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Gives the text of the stored exception, or "" when there is none. An exception_ptr cannot be
// looked into directly, so it is thrown again and caught here.
std::string errorOf(const OpenResult& r)
{
    if (!r.error) return "";
    try {
        std::rethrow_exception(r.error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Bundles what a row says about its raster so that one comparison covers it. The size is optional
// because a depth such as 24 has no length by position.
struct Place {
    std::string name;
    int64_t start;
    std::optional<int64_t> size;
    bool operator==(const Place&) const = default;
};

Place placeOf(const TextureRecord& r) { return {nameText(r.header.texture_name), r.rasterOffset, r.rasterLength}; }

// Writes the bytes to t.txd, indexes the file and answers the offer to remove trailing bytes with
// the given answer. asked is set only when the offer is made, so an empty value afterwards means
// that no question was put. With answer true the file on disk may be shortened, and tests read it
// back to see.
OpenResult openBytes(const TempDir& dir, const Bytes& bytes, bool answer = false, std::optional<int64_t>* asked = nullptr)
{
    writeFile(dir.file("t.txd"), bytes);
    // The callback refers to this function's locals, so it may be called only while
    // indexDictionary runs.
    return indexDictionary(dir.file("t.txd"), [&](int64_t n) {
        if (asked) *asked = n;
        return answer;
    });
}

}  // namespace

TEST(Layout, TextureHeaderRoundTripsEveryByte)
{
    uint8_t bytes[124];
    // 7 is odd, so i * 7 + 3 takes a different value modulo 256 for each of the 124 bytes. Two
    // fields swapped or read from the wrong offset therefore show; byte 120, the depth, is 75.
    for (int i = 0; i < 124; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    TextureHeader h = TextureHeader::unpack(bytes);
    EXPECT_EQ(h.native_type, getU32(bytes + 12));
    EXPECT_EQ(h.width, getU16(bytes + 116));
    EXPECT_EQ(h.depth, bytes[120]);
    uint8_t out[124];
    h.pack(out);
    // Bytes that belong to no checked field have to survive as well, because a header that is read
    // and written back must not alter the file.
    EXPECT_EQ(0, std::memcmp(bytes, out, 124));
}

TEST(Layout, NamesAndRasterLengths)
{
    NameField f = nameField("abc");
    EXPECT_EQ(nameText(f), "abc");
    // A name fills its 32-byte field with zeros behind it. A longer name is cut at 32 and then has
    // no NUL at all, so the length of the field must bound the reading.
    EXPECT_EQ(storedName(f), std::string("abc") + std::string(29, '\0'));
    NameField full = nameField(std::string(40, 'q'));
    EXPECT_EQ(nameText(full), std::string(32, 'q'));
    // By position a raster is a 4-byte size and the pixels, and at depth 8 a 1024-byte palette as
    // well. Depth 24 has no length, so nothing stored behind such a texture can be found this way.
    EXPECT_EQ(rasterLength(8, 64, 64), 1028u + 4096u);
    EXPECT_EQ(rasterLength(16, 3, 5), 4u + 30u);
    EXPECT_EQ(rasterLength(32, 64, 64), 16388u);
    EXPECT_EQ(rasterLength(24, 64, 64), std::nullopt);
    // the products are 32-bit: 65535 * 65535 * 4 wraps
    EXPECT_EQ(rasterLength(32, 65535, 65535), 4ull + static_cast<uint32_t>(65535u * 65535u * 4u));
}

// The largest sides: the 16- and 32-bit products wrap in 32 bits.
TEST(Layout, RasterLengthsOfTheLargestSides)
{
    // Unlike levelBytes, which counts in 64 bits, this length keeps only the low 32 bits of the
    // product. At depth 16, 2 x 4294836225 is 8589672450, less 2^32 gives 4294705154, and the 4
    // bytes of the size field come on top.
    const struct {
        uint8_t depth;
        uint64_t length;
    } cases[] = {
        {8, 1028ull + 4294836225ull},       // 65535 * 65535 fits in 32 bits
        {16, 4ull + 4294705154ull},         // 2 * 4294836225 mod 2^32
        {32, 4ull + 4294443012ull},         // 4 * 4294836225 mod 2^32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.depth});
        EXPECT_EQ(rasterLength(c.depth, 65535, 65535), c.length);
    }
}

TEST(Opening, GameWrittenDictionaryRows)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm", .depth = 8, .width = 4, .height = 2},
                     {.name = "sky", .alphaName = "", .depth = 32, .width = 3, .height = 3},
                     {.name = "grey", .depth = 16, .width = 2, .height = 2}};
    Bytes bytes = buildDictionary(spec);
    std::optional<int64_t> asked;
    OpenResult r = openBytes(dir, bytes, false, &asked);
    EXPECT_EQ(errorOf(r), "");
    ASSERT_EQ(r.rows.size(), 3u);
    const int64_t s0 = rasterStart(spec, 0), s1 = rasterStart(spec, 1), s2 = rasterStart(spec, 2);
    // The first texture header starts at 16 and takes 124 bytes, so its raster starts at 140.
    EXPECT_EQ(s0, 140);
    // Depth 8 at 4 x 2 gives 1028 + 8 = 1036 bytes. The other two are 4 + 36 and 4 + 8.
    EXPECT_EQ(placeOf(r.rows[0]), (Place{"road", 140, 1036}));
    EXPECT_EQ(placeOf(r.rows[1]), (Place{"sky", s1, 40}));
    EXPECT_EQ(placeOf(r.rows[2]), (Place{"grey", s2, 12}));
    EXPECT_EQ(r.rows[1].headerOffset, s1 - 124);
    EXPECT_EQ(nameText(r.rows[0].header.alpha_name), "roadm");
    // the last texture's end is the content end; the file is dict_size + 12 long
    EXPECT_EQ(s2 + 12, static_cast<int64_t>(r.header.contentEnd()));
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), static_cast<int64_t>(r.header.dict_size) + 12);
    EXPECT_FALSE(asked);
}

// A well-formed file is offered exactly the bytes behind its dictionary chunk; a file read by the
// positional walk keeps the positional test, whose cut is at dict_size - 12.
TEST(Opening, TrailingBytesTable)
{
    DictionarySpec base;
    base.textures = {{.name = "a", .depth = 32, .width = 2, .height = 2}};
    const Bytes game = buildDictionary(base);
    DictionarySpec positional = base;
    positional.closingBytes = false;  // as an earlier version of the editor left it
    const Bytes earlier = buildDictionary(positional);
    // The file is held by reference, so game and earlier have to live as long as the table.
    // lengthAfterCut is read only where an offer is expected.
    struct Case {
        const char* what;
        const Bytes& file;
        int64_t extra;  // bytes appended (negative: cut)
        std::optional<int64_t> offered;
        size_t lengthAfterCut;
    } cases[] = {
        {"game-written", game, 0, std::nullopt, 0},
        {"2048 fill bytes", game, 2048, 2048, game.size()},
        {"one byte", game, 1, 1, game.size()},
        {"two bytes", game, 2, 2, game.size()},
        {"ends with the mark (dict_size + 1)", game, -11, std::nullopt, 0},
        {"positional, 2048 fill bytes", earlier, 2048, 2048, earlier.size()},
        {"positional, dict_size + 14", earlier, 2, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Bytes bytes = c.file;
        // A negative extra shortens the file, and the fill value 0xAA is never taken for closing
        // bytes, so even one added byte is offered in the well-formed file.
        if (c.extra >= 0) bytes.insert(bytes.end(), static_cast<size_t>(c.extra), 0xAA);
        else bytes.resize(bytes.size() - static_cast<size_t>(-c.extra));
        std::optional<int64_t> asked;
        OpenResult r = openBytes(dir, bytes, true, &asked);
        // Comparing the optionals checks the amount and also whether the question was put at all.
        EXPECT_EQ(asked, c.offered);
        if (c.offered) {
            EXPECT_TRUE(r.trimmed);
            // The file itself is read back, since the cut has to reach the disk and leave the
            // bytes before it as they were.
            EXPECT_EQ(readFile(dir.file("t.txd")), Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.lengthAfterCut)));
        } else {
            EXPECT_EQ(readFile(dir.file("t.txd")), bytes);
        }
    }
}

// The test's arithmetic: the length as a signed 32-bit value, dict_size + 12 in 32 bits, the
// number in 64 bits; and only a cut that removes bytes behind the textures is offered.
TEST(Opening, TrailingBytesTestInThirtyTwoBits)
{
    // The offer is the length less the content end, dictSize - 12: 212 - 88 = 124, and 113 - 88 =
    // 25. A length of exactly dictSize + 14 gets none, though one byte less does. With 0xFFFFFFF8
    // the sum wraps to 4 and the length passes that test, but the content end 0xFFFFFFEC lies past
    // the file. A content end of 89 - 1 = 88 would cut into textures that end at 89, so it is
    // refused.
    const struct {
        const char* what;
        int64_t length;
        uint32_t dictSize;
        int64_t texturesEnd;
        std::optional<int64_t> offered;
    } cases[] = {
        {"100 bytes more than dict_size + 12", 212, 100, 88, 124},
        {"exactly dict_size + 12", 112, 100, 88, std::nullopt},
        {"dict_size + 13", 113, 100, 88, 25},
        {"dict_size + 14", 114, 100, 88, std::nullopt},
        {"a length of 2^31 or more is negative in 32 bits", (int64_t{1} << 31) + 200, 100, 88, std::nullopt},
        {"dict_size + 12 wraps to 4", 200, 0xFFFFFFF8u, 88, std::nullopt},
        {"dict_size below 12: the content end wraps past the file's end", 200, 5, 16, std::nullopt},
        {"content end at the end of the textures", 300, 100, 88, 212},
        {"content end behind the textures (after a shrinking import)", 300, 100, 50, 212},
        {"content end inside the textures", 300, 100, 89, std::nullopt},
        {"content end inside the dictionary header", 300, 20, 16, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unneededBytes(c.length, c.dictSize, c.texturesEnd), c.offered);
    }
}

TEST(Opening, SizeFieldEndingInsideTheTexturesGetsNoOffer)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "a", .depth = 32, .width = 2, .height = 2}, {.name = "b", .depth = 8, .width = 4, .height = 4}};
    spec.trailing = Bytes(300, 0xEE);
    // the content end 10 bytes before the end of the last raster
    spec.dictSizeOverride = static_cast<uint32_t>(rasterStart(spec, 1) + 1028 + 16 - 10 + 12);
    const Bytes bytes = buildDictionary(spec);
    std::optional<int64_t> asked;
    OpenResult r = openBytes(dir, bytes, true, &asked);
    EXPECT_EQ(errorOf(r), "");
    // Rows come from the headers and the count, not from dict_size, so both textures are read
    // although the size field ends too early.
    EXPECT_EQ(r.rows.size(), 2u);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(r.trimmed);
    // The answer was yes, so only the missing offer protects the last 10 bytes of the raster.
    EXPECT_EQ(readFile(dir.file("t.txd")), bytes);
}

TEST(Opening, NoAnswerLeavesTheFile)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "a"}};
    spec.trailing = Bytes(2048, 0);
    Bytes bytes = buildDictionary(spec);
    OpenResult r = openBytes(dir, bytes, false);
    // The amount is reported even when the user declines, so a caller can still show it; only
    // trimmed tells whether the file was changed.
    EXPECT_EQ(r.trailingBytes, 2048);
    EXPECT_FALSE(r.trimmed);
    EXPECT_EQ(readFile(dir.file("t.txd")), bytes);
    // The prompt is compared letter for letter, its spelling and line breaks included, with the
    // number put in as it was passed.
    EXPECT_EQ(trailingBytesPrompt(2072),
              "this file contains some unneeded bytes after end\nthey are probably there because txd was in img "
              "file\ndo you want to remove them? this makes file smaller for 2072 bytes\nthis will not affect "
              "textures, if you import any image into this txd they will be automaticly removed!");
}

TEST(Opening, HostileFiles)
{
    DictionarySpec one;
    one.textures = {{.name = "a", .depth = 32, .width = 2, .height = 2}};
    struct Case {
        const char* what;
        Bytes bytes;
        size_t rows;
        const char* error;
        const char* damage;  // "" when the file reads
    };
    Bytes huge = buildDictionary(one);
    huge.resize(200, 0);
    // The texture count is the 32-bit value at offset 24. Rows must come from what the file holds,
    // so 200 bytes with a count of 2000000000 give one row and no attempt to make room for the
    // rest.
    putU32(huge.data() + 24, 2000000000u);
    DictionarySpec positional = one;
    positional.closingBytes = false;
    Bytes topBit = buildDictionary(positional);
    // 0x80000001 is 2147483649 unsigned. The damage text shows that number, so the count must not
    // pass through a signed 32-bit value.
    putU32(topBit.data() + 24, 0x80000001u);
    Bytes far = buildDictionary(one);
    // Offsets 116 and 118 in the first header are its width and height. Sides of 65535 ask for far
    // more than the file holds, while the chunk sizes still describe the small raster. The count
    // of 2 then sends the reader on to a texture that is not there.
    putU16(far.data() + 16 + 116, 65535);
    putU16(far.data() + 16 + 118, 65535);
    putU32(far.data() + 24, 2);
    Bytes odd;
    {
        DictionarySpec s;
        s.textures = {{.name = "odd", .depth = 24, .width = 8, .height = 8}, {.name = "next", .depth = 32, .width = 1, .height = 1}};
        odd = buildDictionary(s);
    }
    // An error means that nothing could be read, as for a file shorter than the 28 bytes that end
    // with the count. Damage means that reading stopped partway, and the rows found before it are
    // kept.
    Case cases[] = {
        {"count 2,000,000,000 in 200 bytes", huge, 1, "",
         "this dictionary is damaged: it holds 1 of the 2000000000 textures its count says"},
        {"count with its top bit set", topBit, 1, "",
         "this dictionary is damaged: it holds 1 of the 2147483649 textures its count says"},
        {"shorter than 28 bytes", Bytes(27, 0), 0, "Read beyond end of file", ""},
        // by position the first raster runs past the end; by its chunks the first texture is whole
        {"raster far past the end", far, 1, "", "this dictionary is damaged: texture 2's chunks are not a texture's"},
        {"odd depth in a stream: its chunks give its size", odd, 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        OpenResult r = openBytes(dir, c.bytes);
        EXPECT_EQ(r.rows.size(), c.rows);
        EXPECT_EQ(errorOf(r), c.error);
        EXPECT_EQ(r.damage.value_or(""), c.damage);
    }
}

// By position, a block is a texture only when its depth is one the layout gives a size: a depth of
// 24 is where the damage begins, and the rows stop before it.
TEST(Opening, OddDepthEndsThePositionalRows)
{
    TempDir dir;
    DictionarySpec s;
    s.textures = {{.name = "first", .depth = 32, .width = 1, .height = 1},
                  {.name = "odd", .depth = 24, .width = 8, .height = 8},
                  {.name = "next", .depth = 32, .width = 1, .height = 1}};
    s.closingBytes = false;  // read by the positional walk
    OpenResult r = openBytes(dir, buildDictionary(s));
    // The rows stop before the second texture, and the third, though sound, is not listed: without
    // a length for the odd raster its start is unknown.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_FALSE(r.stream);
    EXPECT_EQ(placeOf(r.rows[0]), (Place{"first", 140, 8}));
    EXPECT_EQ(r.damage, "this dictionary is damaged: texture 2 has a depth of 24 bits, which no texture has");
    // The end of the textures is not known in a damaged file, so nothing behind them may be
    // counted as removable.
    EXPECT_FALSE(r.trailingBytes);
}

TEST(Opening, ThirtyTwoByteNamesWithoutNul)
{
    TempDir dir;
    DictionarySpec s;
    // Both names fill their fields completely, leaving no room for a NUL. Reading on to the next
    // zero byte would run into the field behind.
    s.textures = {{.name = std::string(32, 'N'), .alphaName = std::string(32, 'A')}};
    OpenResult r = openBytes(dir, buildDictionary(s));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(nameText(r.rows[0].header.texture_name), std::string(32, 'N'));
    EXPECT_EQ(nameText(r.rows[0].header.alpha_name), std::string(32, 'A'));
}

TEST(Opening, MissingFileThrows)
{
    TempDir dir;
    // A file that cannot be opened throws straight to the caller, whereas one that is too short
    // comes back with the exception stored in its result. The empty callback is never reached.
    EXPECT_THROW(indexDictionary(dir.file("none.txd"), {}), std::exception);
}

TEST(HeaderIo, HeadersAndTheCountReadBack)
{
    DictionaryFile f = DictionaryFile::openMemory(std::string(200, 'x'));
    const uint8_t bytes[16] = {0x16, 0, 0, 0, 62, 0, 0, 0, 0xFF, 0xFF, 0, 8, 1, 0, 0, 0};
    f.seek(0);
    f.write(bytes, sizeof bytes);
    // The write left the position at 16, so readDictionaryLead has to go back to the start by
    // itself.
    EXPECT_EQ(DictionaryHeader::unpack(readDictionaryLead(f).bytes.data()).dict_size, 62u);
    TextureHeader h;
    h.width = 300;
    // The first header starts at 16 and lead_version lies 8 bytes into it, which is where the
    // texture count is stored. Writing the first header thus writes the count too: code that
    // changes that header has to carry the right count in lead_version or it damages the
    // dictionary.
    h.lead_version = 7;  // at offset 24 for the first header
    writeTextureHeader(f, kFirstTextureHeader, h);
    EXPECT_EQ(readTextureHeader(f, kFirstTextureHeader).width, 300);
    // The 7 comes back as the texture count, which proves the overlap.
    EXPECT_EQ(getU32(readDictionaryLead(f).bytes.data() + kTextureCountOffset), 7u);
}

// More textures than a 16-bit count holds, in what would otherwise be a well-formed stream: the
// chunk walk gives up, and the rows are those of the positional walk, read once.
TEST(Opening, MoreTexturesThanASixteenBitCountReadByPosition)
{
    DictionarySpec spec;
    spec.textures.assign(70000, TextureSpec{.name = "t", .depth = 32, .width = 1, .height = 1});
    spec.textures[69999].name = "last";
    TempDir dir;
    OpenResult withChunks = openBytes(dir, buildDictionary(spec));
    spec.closingBytes = false;
    TempDir other;
    OpenResult positional = openBytes(other, buildDictionary(spec));
    EXPECT_FALSE(withChunks.stream);
    // The sizes are asserted because the loop below indexes up to row 69999.
    ASSERT_EQ(withChunks.rows.size(), 70000u);
    ASSERT_EQ(positional.rows.size(), 70000u);
    // 70000 in 16 bits is 4464, so rows 4463 and 4464 lie on either side of where a truncated
    // count would stop. The first and last rows cover the ends.
    for (size_t i : {size_t{0}, size_t{4463}, size_t{4464}, size_t{69999}}) {
        EXPECT_EQ(withChunks.rows[i].headerOffset, positional.rows[i].headerOffset) << i;
        EXPECT_EQ(withChunks.rows[i].rasterLength, positional.rows[i].rasterLength) << i;
        // No row may keep chunk details from the walk that was given up, and the size check above
        // shows that its rows were not added to those of the second walk.
        EXPECT_FALSE(withChunks.rows[i].chunks) << i;
    }
    EXPECT_EQ(nameText(withChunks.rows[69999].header.texture_name), "last");
}
