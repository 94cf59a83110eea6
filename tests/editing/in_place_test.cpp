// Renaming, the alpha-used switch and the header fields: each rewrites one texture's 124-byte
// header in place and nothing else.
#include "editing/alpha_used.h"
#include "editing/header_edit.h"
#include "editing/rename.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/unprivileged.h"

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The dictionary opened for one call, as a change opens it under its lock.
struct Opened {
    DictionaryFile file;
    explicit Opened(const std::string& path) : file(DictionaryFile::open(path)) {}
    operator DictionaryFile&() { return file; }
};

struct Fixture {
    TempDir dir;
    std::string path = dir.file("t.txd");
    DictionarySpec spec;
    Bytes original;
    std::vector<TextureRecord> rows;

    explicit Fixture(DictionarySpec s) : spec(std::move(s))
    {
        original = buildDictionary(spec);
        writeFile(path, original);
        rows = rowsOf(path);
    }
    // The original file with `bytes` in place at the header of texture `index` + `offset`.
    Bytes with(size_t index, size_t offset, const Bytes& bytes) const
    {
        Bytes b = original;
        std::copy(bytes.begin(), bytes.end(), b.begin() + rasterStart(spec, index) - 124 + static_cast<long>(offset));
        return b;
    }
};

Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes field(const std::string& bytes)
{
    Bytes b(32, 0);
    std::copy_n(bytes.begin(), std::min<size_t>(32, bytes.size()), b.begin());
    return b;
}

}  // namespace

// The game reads a name up to its NUL: 31 bytes are the most a name holds. A longer answer is
// refused with nothing written, of a texture name and of an alpha name alike.
TEST(Rename, NamesHoldAtMost31Bytes)
{
    for (NameKind kind : {NameKind::Texture, NameKind::Alpha}) {
        for (size_t length : {size_t(31), size_t(32), size_t(33), size_t(40)}) {
            SCOPED_TRACE(std::to_string(length) + (kind == NameKind::Texture ? " texture" : " alpha"));
            Fixture fx(threeTextures());
            const std::string answer(length, 'w');
            const size_t offset = kind == NameKind::Texture ? 44 : 76;
            const auto rename = [&] {
                renameTexture(Opened(fx.path), fx.rows[1], kind, [&](const std::string&) { return answer; });
            };
            if (length <= 31) {
                rename();
                const Bytes after = readFile(fx.path);
                EXPECT_EQ(after, fx.with(1, offset, field(answer)));
                EXPECT_EQ(after[static_cast<size_t>(rasterStart(fx.spec, 1) - 124) + offset + 31], 0);
            } else {
                EXPECT_EQ(errorText(rename), kNameTooLongRefusal);
                EXPECT_EQ(readFile(fx.path), fx.original);
            }
        }
    }
    EXPECT_STREQ(kNameTooLongRefusal, "names hold at most 31 bytes");
}

TEST(Rename, AnswersAndTheBytesTheyLeave)
{
    const std::string stored32(32, 'q');
    const std::string thirtyOne(31, 'k');
    const struct {
        const char* what;
        std::string storedName;  // the field as the fixture writes it
        NameKind kind;
        std::string answer;       // "=" stands for the stored string itself (Cancel)
        bool writes;
        Bytes fieldAfter;
    } cases[] = {
        {"cancel", "road", NameKind::Texture, "=", false, {}},
        {"32 characters confirmed unchanged", stored32, NameKind::Texture, stored32, false, {}},
        {"shown part confirmed", std::string("abc\0xyz", 7), NameKind::Texture, "abc", true, field("abc")},
        {"31 characters and the NUL", "road", NameKind::Texture, thirtyOne, true, field(thirtyOne)},
        {"empty", "road", NameKind::Texture, "", true, field("")},
        {"alpha name", "road", NameKind::Alpha, "maskname", true, field("maskname")},
        {"latin-1 bytes", "road", NameKind::Texture, "\xe9t\xe9", true, field("\xe9t\xe9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec = threeTextures();
        spec.textures[1].name = c.storedName;
        spec.textures[1].alphaName = "sky_a";
        Fixture fx(spec);
        const size_t offset = c.kind == NameKind::Texture ? 44 : 76;
        std::string seen;
        // Another writer changes has_alpha while the question is open: a write of the header read
        // before would set it back, so the change survives only when nothing is written.
        const auto result = renameTexture(Opened(fx.path), fx.rows[1], c.kind, [&](const std::string& stored) {
            seen = stored;
            Bytes now = readFile(fx.path);
            put32(now, static_cast<size_t>(rasterStart(fx.spec, 1) - 124 + 112), 77);
            writeFile(fx.path, now);
            return c.answer == "=" ? stored : c.answer;
        });
        EXPECT_EQ(seen, std::string(reinterpret_cast<const char*>(
                                        fx.original.data() + rasterStart(fx.spec, 1) - 124 + offset), 32));
        if (c.writes) {
            EXPECT_EQ(result, c.answer);
            EXPECT_EQ(readFile(fx.path), fx.with(1, offset, c.fieldAfter));
        } else {
            EXPECT_EQ(result, std::nullopt);
            EXPECT_EQ(readFile(fx.path), fx.with(1, 112, le32(77)));
        }
    }
}

// The code of PAL8, 8888 and 888 follows the switch with every flag kept; other formats, and codes
// that name no format, keep raster_format and change has_alpha alone.
TEST(AlphaUsed, WritesHasAlphaAndTheCodeOfFormatsThatCarryIt)
{
    const struct {
        uint8_t depth;
        uint32_t before;
        uint8_t compression;
        bool checked;
        uint32_t after;
    } cases[] = {
        {8, 0x2600, 0, true, 0x2500},  {8, 0x2500, 0, false, 0x2600}, {8, 0xB500, 0, false, 0xB600},
        {32, 0x0600, 0, true, 0x0500}, {32, 0x8500, 0, false, 0x8600}, {32, 0x9600, 0, true, 0x9500},
        {16, 0x0200, 0, false, 0x0200}, {16, 0x0300, 5, false, 0x0300}, {4, 0x4500, 0, false, 0x4500},
        {8, 0x1234, 0, true, 0x1234},  {16, 0x1234, 0, false, 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.before << " depth " << std::dec << int{c.depth});
        DictionarySpec spec = threeTextures();
        spec.textures[1] = {.name = "it", .depth = c.depth, .width = 2, .height = 2, .hasAlpha = c.checked ? 0u : 1u,
                            .rasterFormat = c.before, .compression = c.compression, .raster = Bytes(20, 7)};
        Fixture fx(spec);
        setAlphaUsed(Opened(fx.path), fx.rows[1], c.checked);
        EXPECT_EQ(readFile(fx.path), fx.with(1, 108, concat(le32(c.after), le32(c.checked ? 1 : 0))));
    }
}

TEST(HeaderFields, AllSixteenAreWrittenFromTheCellTexts)
{
    Fixture fx(threeTextures());
    auto cells = readInfoTexts(Opened(fx.path), fx.rows[1]);
    EXPECT_EQ(cells[3], "21");       // native_type
    EXPECT_EQ(cells[13], "1");       // mip_count
    cells[0] = "-1";                 // lead_type: FF FF FF FF
    cells[11] = "$ABCDEF01";         // raster_format, hexadecimal
    cells[13] = "-4";                // mip_count, a u8: -4 stores 252
    cells[15] = "  +7";              // compression
    writeInfoFields(Opened(fx.path), fx.rows[1], cells);
    Bytes expected = fx.with(1, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    put32(expected, static_cast<size_t>(rasterStart(fx.spec, 1) - 124 + 108), 0xABCDEF01);
    expected[static_cast<size_t>(rasterStart(fx.spec, 1) - 124 + 121)] = 252;
    expected[static_cast<size_t>(rasterStart(fx.spec, 1) - 124 + 123)] = 7;
    EXPECT_EQ(readFile(fx.path), expected);
    EXPECT_EQ(readInfoTexts(Opened(fx.path), fx.rows[1])[0], "4294967295");
}

// The write takes all sixteen fields from the grid, also those another command changed since
// the grid was filled, and every other byte from the header as it now stands in the file.
TEST(HeaderFields, GridValuesWinAndOtherBytesComeFromTheFile)
{
    Fixture fx(threeTextures());
    const auto cells = readInfoTexts(Opened(fx.path), fx.rows[0]);
    setAlphaUsed(Opened(fx.path), fx.rows[0], false);  // has_alpha and raster_format change
    renameTexture(Opened(fx.path), fx.rows[0], NameKind::Alpha, [](const std::string&) { return "other"; });
    writeInfoFields(Opened(fx.path), fx.rows[0], cells);
    EXPECT_EQ(readFile(fx.path), fx.with(0, 76, field("other")));
}

// Only the cells that differ from the field's own are converted: a field shown as 2147483648 or
// more blocks no edit of another, and is written back in the form shown. A value the field can't
// hold is not converted, and nothing is written.
TEST(HeaderFields, OnlyChangedCellsAreConvertedEachInItsFieldsRange)
{
    DictionarySpec spec = threeTextures();
    spec.textures[0].rasterFormat = 0xFBDEC1A4u;  // shown as 4225679780
    Fixture fx(spec);
    auto cells = readInfoTexts(Opened(fx.path), fx.rows[0]);
    ASSERT_EQ(cells[11], "4225679780");
    const struct {
        size_t cell;
        const char* text;
    } refused[] = {{4, ""}, {13, "256"}, {15, "300"}, {0, "4294967296"}, {13, "-129"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        auto typed = cells;
        typed[r.cell] = r.text;
        EXPECT_EQ(errorText([&] { writeInfoFields(Opened(fx.path), fx.rows[0], typed); }),
                  std::string("'") + r.text + "' is not a valid integer value");
        EXPECT_EQ(readFile(fx.path), fx.original);
    }
    cells[4] = "5";
    writeInfoFields(Opened(fx.path), fx.rows[0], cells);
    EXPECT_EQ(readFile(fx.path), fx.with(0, 16, le32(5)));
    cells[11] = "4294967295";
    writeInfoFields(Opened(fx.path), fx.rows[0], cells);
    Bytes expected = fx.with(0, 16, le32(5));
    put32(expected, static_cast<size_t>(rasterStart(fx.spec, 0) - 124 + 108), 0xFFFFFFFFu);
    EXPECT_EQ(readFile(fx.path), expected);
}
