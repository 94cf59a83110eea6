// Delete, duplicate, new image and new dictionary: the whole files they leave, and the guarantee
// that a failure at any file call leaves the dictionary as it was.
#include "editing/delete_duplicate.h"
#include "editing/new_texture.h"
#include "editing/row_texts.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes templateBytes() { return Bytes(NewTextureTemplate.begin(), NewTextureTemplate.end()); }

}  // namespace

TEST(Delete, FirstMiddleAndLastTexture)
{
    const DictionarySpec spec = threeTextures();
    for (size_t victim = 0; victim < 3; ++victim) {
        SCOPED_TRACE(victim);
        TempDir dir;
        // trailing bytes and the mark go with the cut at the content end
        DictionarySpec onDisk = spec;
        onDisk.trailing = Bytes(40, 0xEE);
        onDisk.editorMark = true;
        writeFile(dir.file("t.txd"), buildDictionary(onDisk));
        deleteTexture(dir.file("t.txd"), rowsOf(dir.file("t.txd"))[victim]);

        DictionarySpec rest = spec;
        rest.textures.erase(rest.textures.begin() + static_cast<long>(victim));
        Bytes expected = rewritten(rest);
        if (victim == 0) {
            // the next texture's lead bytes moved to 16..27; the count overwrote 24..27
            put32(expected, 16, 3);
            put32(expected, 20, 0);
        }
        EXPECT_EQ(readFile(dir.file("t.txd")), expected);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
    }
}

TEST(Delete, TextureOfAnUnmodelledDepthTakesItsHeaderAlone)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "a", .depth = 32, .width = 1, .height = 1},
                     {.name = "odd", .depth = 24, .width = 9, .height = 9},
                     {.name = "b", .depth = 8, .width = 1, .height = 1}};
    spec.closingBytes = false;  // read by the positional walk, which does not model depth 24
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const auto rows = rowsOf(dir.file("t.txd"));
    ASSERT_FALSE(rows[1].rasterLength);
    deleteTexture(dir.file("t.txd"), rows[1]);
    spec.textures.erase(spec.textures.begin() + 1);
    EXPECT_EQ(readFile(dir.file("t.txd")), rewritten(spec));
}

TEST(Duplicate, FirstTextureKeepsTheLeadBytesItHadAtOffset16)
{
    TempDir dir;
    const DictionarySpec spec = threeTextures();
    const Bytes before = buildDictionary(spec);
    writeFile(dir.file("t.txd"), before);
    duplicateTexture(dir.file("t.txd"), rowsOf(dir.file("t.txd"))[0]);

    const int64_t firstEnd = rasterStart(spec, 1) - 124;
    Bytes expected = concat(rewritten(spec), slice(before, 16, firstEnd));
    put32(expected, 4, static_cast<uint32_t>(expected.size() + 12));
    put32(expected, 24, 4);
    const Bytes after = readFile(dir.file("t.txd"));
    EXPECT_EQ(after, expected);
    // the copy's lead bytes: struct chunk size 4, its version, and the count before the increment
    EXPECT_EQ(get32(after, before.size() - 24 + 8), 3u);

    const auto rows = rowsOf(dir.file("t.txd"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(nameText(rows[3].header.texture_name), "road");
    EXPECT_EQ(*rows[3].rasterLength, *rows[0].rasterLength);
}

TEST(Duplicate, WorksOnAOneRowList)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "only", .depth = 32, .width = 2, .height = 1}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    duplicateTexture(dir.file("t.txd"), rowsOf(dir.file("t.txd"))[0]);
    const auto rows = rowsOf(dir.file("t.txd"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(nameText(rows[1].header.texture_name), "only");
}

TEST(Duplicate, BlockPastTheEndIsRefusedBeforeAllocating)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "big", .depth = 32, .width = 4, .height = 4}};
    const Bytes bytes = buildDictionary(spec);
    writeFile(dir.file("t.txd"), bytes);
    TextureRecord row = rowsOf(dir.file("t.txd"))[0];
    row.rasterLength = 2000000000;  // a size no file of this length can hold
    try {
        duplicateTexture(dir.file("t.txd"), row);
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_EQ(readFile(dir.file("t.txd")), bytes);
}

TEST(NewImage, TwoInARowAppendTwoPlaceholders)
{
    TempDir dir;
    const DictionarySpec spec = threeTextures();
    DictionarySpec onDisk = spec;
    onDisk.trailing = Bytes(7, 0x11);
    writeFile(dir.file("t.txd"), buildDictionary(onDisk));
    appendNewImage(dir.file("t.txd"));
    appendNewImage(dir.file("t.txd"));

    Bytes expected = concat(concat(rewritten(spec), templateBytes()), templateBytes());
    put32(expected, 4, static_cast<uint32_t>(expected.size() + 12));
    put32(expected, 24, 5);
    EXPECT_EQ(readFile(dir.file("t.txd")), expected);
    const auto rows = rowsOf(dir.file("t.txd"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(nameText(rows[3].header.texture_name), "new_image");
    EXPECT_EQ(nameText(rows[4].header.texture_name), "new_image");
    EXPECT_EQ(nameText(rows[4].header.alpha_name), "new_image_alpha");
}

// A damaged size field that puts the content end past the end of the file: the cut takes
// nothing (it never grows the file), so the closing bytes stay, as content like the rest.
TEST(LayoutChange, SizeFieldPastTheEndCutsNothing)
{
    DictionarySpec spec = threeTextures();
    spec.dictSizeOverride = 0xFFFFFF00u;
    const Bytes before = buildDictionary(spec);
    const int64_t block1 = rasterStart(spec, 1) - 124, block2 = rasterStart(spec, 2) - 124;
    const struct {
        const char* what;
        std::function<void(const std::string&)> run;
        Bytes expected;  // dict_size not yet set
        uint32_t count;
    } cases[] = {
        {"new image", [](const std::string& p) { appendNewImage(p); }, concat(before, templateBytes()), 4},
        {"duplicate", [](const std::string& p) { duplicateTexture(p, rowsOf(p)[1]); },
         concat(before, slice(before, block1, block2)), 4},
        {"delete", [](const std::string& p) { deleteTexture(p, rowsOf(p)[1]); },
         concat(slice(before, 0, block1), slice(before, block2, static_cast<int64_t>(before.size()))), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir.file("t.txd"), before);
        c.run(dir.file("t.txd"));
        Bytes expected = c.expected;
        put32(expected, 4, static_cast<uint32_t>(expected.size() + 12));
        put32(expected, 24, c.count);
        EXPECT_EQ(readFile(dir.file("t.txd")), expected);
    }
}

TEST(NewDictionary, Writes16528BytesThatIndexAsOnePlaceholder)
{
    TempDir dir;
    const std::string path = createDictionary(dir.file("fresh.bmp"));
    EXPECT_EQ(path, dir.file("fresh.txd"));

    Bytes expected = {0x16, 0, 0, 0, 0x9C, 0x40, 0, 0, 0xFF, 0xFF, 0x00, 0x08, 1, 0, 0, 0};
    expected = concat(expected, templateBytes());
    put32(expected, 24, 1);
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"fresh.txd"});

    std::optional<int64_t> asked;
    OpenResult r = indexDictionary(path, [&](int64_t n) {
        asked = n;
        return false;
    });
    EXPECT_FALSE(r.error);
    EXPECT_FALSE(asked);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(rowTexts(r.rows[0]), (std::array<std::string, kRowColumnCount>{
                                       "new_image", "new_image_alpha", "32", "64", "64", "140", "16388", "16528"}));
}

TEST(NewDictionary, ExtensionRule)
{
    TempDir dir;
    const struct {
        std::string chosen, written;
    } cases[] = {
        {"plain", "plain.txd"},
        {"pic.bmp", "pic.txd"},
        {"already.txd", "already.txd"},
        {"two.dots.x", "two.dots.txd"},
    };
    for (const auto& c : cases) EXPECT_EQ(createDictionary(dir.file(c.chosen)), dir.file(c.written));
}

TEST(NewDictionary, ReplacesAnExistingFileThroughItsLinkKeepingItsMode)
{
    TempDir dir;
    writeFile(dir.file("real.txd"), Bytes(100, 0xAB));
    ::chmod(dir.file("real.txd").c_str(), 0640);
    std::filesystem::create_symlink("real.txd", dir.file("link.txd"));
    createDictionary(dir.file("link.txd"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txd")));
    EXPECT_EQ(readFile(dir.file("real.txd")).size(), 16528u);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("real.txd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.txd", "real.txd"}));
}

// For every file call that a command makes, a failure there must leave the dictionary (or, for a
// new dictionary, the file it would replace) byte for byte as it was and no copy behind.
TEST(WholeFileGuarantee, EveryFailingCallLeavesTheDictionaryAsItWas)
{
    DictionarySpec spec = threeTextures();
    spec.trailing = Bytes(30, 0x5A);
    const Bytes original = buildDictionary(spec);
    const struct {
        const char* name;
        std::function<void(const std::string& path, const std::vector<TextureRecord>& rows)> run;
    } commands[] = {
        {"delete first", [](auto& p, auto& rows) { deleteTexture(p, rows[0]); }},
        {"delete last", [](auto& p, auto& rows) { deleteTexture(p, rows[2]); }},
        {"duplicate", [](auto& p, auto& rows) { duplicateTexture(p, rows[1]); }},
        {"new image", [](auto& p, auto&) { appendNewImage(p); }},
        {"new dictionary over it", [](auto& p, auto&) { createDictionary(p); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        writeFile(path, original);
        const auto rows = rowsOf(path);
        faults::reset();
        c.run(path, rows);
        const long calls = faults::callsSinceReset();
        ASSERT_GT(calls, 3);
        ASSERT_NE(readFile(path), original);
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE(n);
            writeFile(path, original);
            faults::failCall(n);
            EXPECT_THROW(c.run(path, rows), InOutError);
            faults::reset();
            EXPECT_EQ(readFile(path), original);
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
        }
    }
}

TEST(WholeFileGuarantee, ReadOnlyDictionaryIsRefusedWithTheOpenError)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    const Bytes original = buildDictionary(threeTextures());
    writeFile(path, original);
    const auto rows = rowsOf(path);
    ::chmod(path.c_str(), 0444);
    if (::access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
    const std::function<void()> commands[] = {
        [&] { deleteTexture(path, rows[1]); },
        [&] { duplicateTexture(path, rows[1]); },
        [&] { appendNewImage(path); },
        [&] { createDictionary(path); },
    };
    for (const auto& run : commands) {
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "File access denied");
        }
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
    }
}

TEST(WholeFileGuarantee, NewDictionaryThatFailsLeavesNoFile)
{
    TempDir dir;
    faults::reset();
    createDictionary(dir.file("fresh"));
    const long calls = faults::callsSinceReset();
    ASSERT_GT(calls, 3);
    std::filesystem::remove(dir.file("fresh.txd"));
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(n);
        faults::failCall(n);
        EXPECT_THROW(createDictionary(dir.file("fresh")), InOutError);
        faults::reset();
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}
