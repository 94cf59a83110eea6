// Delete, duplicate, new image and new dictionary: the whole files they leave (well-formed streams
// that a strict reader takes, every untouched texture byte for byte), the positional layout of the
// largest dictionaries, and the guarantee that a failure at any file call leaves the file as it was.
#include "editing/document.h"
#include "editing/layout_write.h"
#include "editing/new_texture.h"
#include "editing/row_texts.h"
#include "platform/dictionary_file.h"
#include "platform/dictionary_lock.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/independent_fixtures.h"
#include "tests/support/strict_reader.h"
#include "tests/support/unprivileged.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Document opened(const std::string& path)
{
    Document d;
    if (auto error = d.open(path)) std::rethrow_exception(error);
    return d;
}

// What a texture is, as the strict reader sees it: all that a layout change must carry across.
struct Carried {
    uint32_t nativeVersion, structVersion, extensionVersion;
    Bytes structData, extension;
    bool operator==(const Carried&) const = default;
};

Carried carried(const StrictTexture& t)
{
    return {t.nativeVersion, t.structVersion, t.extensionVersion, t.structData, t.extension};
}

std::vector<Carried> texturesOf(const Bytes& file)
{
    std::vector<Carried> out;
    for (const StrictTexture& t : readStrict(file).textures) out.push_back(carried(t));
    return out;
}

Bytes independent(const std::string& name) { return readFile(independentFixturesDir() + "/" + name); }

// The placeholder as the strict reader returns it: the template's struct bytes and raster.
Bytes placeholderStruct() { return Bytes(NewTextureTemplate.begin() + 36, NewTextureTemplate.end()); }

}  // namespace

// Files of other writers, with mip chains, plugin extensions, other stamps: after each change a
// strict reader takes the file, and every texture the change did not touch is what it was.
TEST(LayoutChange, IndependentDictionariesStayWellFormed)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    for (const char* name : {"mix.txd", "sext.txd", "pair_spal4_s565.txd", "spal8mip.txd"}) {
        const Bytes original = independent(name);
        const StrictDictionary before = readStrict(original);
        const std::vector<Carried> textures = texturesOf(original);
        for (size_t row = 0; row < textures.size(); ++row) {
            struct Case {
                const char* what;
                std::function<void(Document&)> run;
                std::vector<Carried> expected;
            };
            std::vector<Carried> deleted = textures, duplicated = textures;
            deleted.erase(deleted.begin() + static_cast<long>(row));
            duplicated.push_back(textures[row]);
            std::vector<Case> cases = {{"duplicate", [&](Document& d) { d.duplicateTexture(row); }, duplicated}};
            if (textures.size() > 1) cases.push_back({"delete", [&](Document& d) { d.deleteTexture(row); }, deleted});
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(name) + " row " + std::to_string(row + 1) + " " + c.what);
                TempDir dir;
                writeFile(dir.file("t.txd"), original);
                Document d = opened(dir.file("t.txd"));
                c.run(d);
                const Bytes after = readFile(dir.file("t.txd"));
                const StrictDictionary strict = readStrict(after);
                EXPECT_EQ(texturesOf(after), c.expected);
                EXPECT_EQ(strict.version, before.version);
                EXPECT_EQ(strict.structVersion, before.structVersion);
                EXPECT_EQ(strict.extension, before.extension);
                EXPECT_EQ(d.rowCount(), c.expected.size());
            }
        }
    }
}

TEST(LayoutChange, NewImageIsStampedLikeTheDictionary)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "a", 4, 4, 3), pcTexture(PcFormat::Pal8, "b", 8, 2),
                     pcTexture(PcFormat::Dxt1, "c", 8, 8, 2)};
    spec.version = 0x00000310;
    spec.deviceId = 2;
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const std::vector<Carried> before = texturesOf(readFile(dir.file("t.txd")));
    Document d = opened(dir.file("t.txd"));
    d.appendNewImage();
    d.appendNewImage();
    const StrictDictionary after = readStrict(readFile(dir.file("t.txd")));
    ASSERT_EQ(after.textures.size(), 5u);
    EXPECT_EQ(after.deviceId, 2);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(carried(after.textures[i]), before[i]);
    for (size_t i = 3; i < 5; ++i) {
        const StrictTexture& t = after.textures[i];
        EXPECT_EQ(t.nativeVersion, 0x00000310u);
        EXPECT_EQ(t.structVersion, 0x00000310u);
        EXPECT_EQ(t.extensionVersion, 0x00000310u);
        EXPECT_TRUE(t.extension.empty());
        EXPECT_EQ(t.structData, placeholderStruct());
    }
    EXPECT_EQ(nameText(d.row(4).header.alpha_name), "new_image_alpha");
}

// The builder's game-written dictionary and the same textures as an earlier version of the editor
// left them (no closing chunks, dict_size = length + 12, the mark): both come out as the builder's
// well-formed file of the remaining textures.
TEST(LayoutChange, GameWrittenAndPositionalFilesBecomeTheWellFormedFile)
{
    DictionarySpec game = threeTextures();
    game.trailing = Bytes(40, 0xEE);
    DictionarySpec earlier = threeTextures();
    earlier.closingBytes = false;
    earlier.editorMark = true;
    for (const DictionarySpec* source : {&game, &earlier}) {
        for (size_t victim = 0; victim < 3; ++victim) {
            SCOPED_TRACE(testing::Message() << (source == &game ? "game-written" : "positional") << " " << victim);
            TempDir dir;
            writeFile(dir.file("t.txd"), buildDictionary(*source));
            Document d = opened(dir.file("t.txd"));
            d.deleteTexture(victim);
            DictionarySpec rest = threeTextures();
            rest.textures.erase(rest.textures.begin() + static_cast<long>(victim));
            EXPECT_EQ(readFile(dir.file("t.txd")), buildDictionary(rest));
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
        }
        TempDir dir;
        writeFile(dir.file("t.txd"), buildDictionary(*source));
        Document d = opened(dir.file("t.txd"));
        d.duplicateTexture(0);
        DictionarySpec more = threeTextures();
        more.textures.push_back(more.textures[0]);
        EXPECT_EQ(readFile(dir.file("t.txd")), buildDictionary(more));
    }
}

// A file the positional walk reads, whose rows do not all lie inside it, is damaged: no change is
// written back, each is refused with what the damage is.
TEST(LayoutChange, DamagedPositionalFilesAreRefused)
{
    DictionarySpec cut = threeTextures();
    cut.closingBytes = false;
    Bytes cutBytes = buildDictionary(cut);
    cutBytes.resize(cutBytes.size() - 5);  // the last raster runs past the end
    DictionarySpec counted = threeTextures();
    counted.closingBytes = false;
    counted.countOverride = 4;  // a fourth header that is not there
    DictionarySpec shortSize = threeTextures();
    shortSize.closingBytes = false;
    // the content end lies inside the second texture
    shortSize.dictSizeOverride = static_cast<uint32_t>(rasterStart(shortSize, 1) + 12);
    const struct {
        Bytes bytes;
        const char* message;
    } files[] = {{cutBytes, "this dictionary is damaged: it ends at byte 1471 inside texture 3"},
                 {buildDictionary(counted), "this dictionary is damaged: it holds 3 of the 4 textures its count says"},
                 {buildDictionary(shortSize), "this dictionary is damaged: its size field ends inside texture 2"}};
    for (const auto& [bytes, message] : files) {
        for (int command = 0; command < 3; ++command) {
            SCOPED_TRACE(command);
            TempDir dir;
            writeFile(dir.file("t.txd"), bytes);
            Document d;
            d.open(dir.file("t.txd"));
            ASSERT_GE(d.rowCount(), 1u);
            try {
                if (command == 0) d.deleteTexture(0);
                if (command == 1) d.duplicateTexture(0);
                if (command == 2) d.appendNewImage();
                ADD_FAILURE() << "written";
            } catch (const Refusal& r) {
                EXPECT_STREQ(r.what(), message);
            }
            EXPECT_EQ(readFile(dir.file("t.txd")), bytes);
        }
    }
}

// A result whose dictionary size a 32-bit field can't hold is refused before anything is written:
// planned alone (a stream of textures of 2.5 GiB each, and the positional layout), and as a change
// of a sparse file of one such texture, whose duplicate would be 5 GiB.
TEST(LayoutChange, AResultPastFourGiBIsRefused)
{
    constexpr int64_t kRaster = int64_t{5} << 29;  // 2.5 GiB
    std::vector<TextureRecord> rows(2);
    for (size_t i = 0; i < rows.size(); ++i) {
        TextureRecord& r = rows[i];
        r.headerOffset = 16 + static_cast<int64_t>(i) * (124 + kRaster);
        r.rasterOffset = r.headerOffset + 124;
        r.rasterLength = kRaster;
        r.header.depth = 32;
        r.chunks = TextureChunks{r.headerOffset + 12, static_cast<uint32_t>(12 + 88 + kRaster + 12),
                                 r.rasterOffset + kRaster, 0};
    }
    const DictionaryHeader header{};
    const std::optional<DictionaryStream> stream = DictionaryStream{};
    const std::optional<DictionaryStream> none;
    const std::vector<TextureRecord> one(rows.begin(), rows.begin() + 1);
    EXPECT_NO_THROW(planLayout({one, header, stream}, {unchanged(one[0])}));
    EXPECT_EQ(errorText([&] { planLayout({rows, header, stream}, {unchanged(rows[0]), unchanged(rows[1])}); }),
              "the dictionary would be larger than 4 GiB");
    std::vector<TextureRecord> positional(65536, one[0]);
    for (TextureRecord& r : positional) r.chunks.reset();
    EXPECT_EQ(errorText([&] { planLayout({positional, header, none}, {unchanged(positional[0]), unchanged(positional[1])}); }),
              kTooLargeRefusal);

    // The file: a stream of one 32-bit texture of kRaster bytes, the raster a hole.
    TempDir dir;
    const std::string path = dir.file("big.txd");
    std::string head(140, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(head.data());
    const int64_t total = 140 + kRaster + 24;
    putU32(b, 0x16);
    putU32(b + 4, static_cast<uint32_t>(total - 12));
    putU32(b + 12, 1);
    putU32(b + 16, 4);
    putU16(b + 24, 1);
    putU32(b + 28, 0x15);
    putU32(b + 32, static_cast<uint32_t>(12 + 88 + kRaster + 12));
    putU32(b + 40, 1);
    putU32(b + 44, static_cast<uint32_t>(88 + kRaster));
    putU32(b + 52, 8);  // PC
    putU32(b + 16 + 108, 0x0500);
    putU16(b + 16 + 116, 16384);
    putU16(b + 16 + 118, 1);
    b[16 + 120] = 32;
    b[16 + 121] = 1;
    std::string tail(24, '\0');
    putU32(reinterpret_cast<uint8_t*>(tail.data()), 3);
    putU32(reinterpret_cast<uint8_t*>(tail.data()) + 12, 3);
    {
        DictionaryFile f = DictionaryFile::create(path);
        f.write(head.data(), head.size());
        f.seek(140 + kRaster);
        f.write(tail.data(), tail.size());
        f.close();
    }
    Document d;
    ASSERT_FALSE(d.open(path));
    ASSERT_EQ(d.rowCount(), 1u);
    ASSERT_TRUE(d.stream());
    EXPECT_EQ(errorText([&] { d.duplicateTexture(0); }), kTooLargeRefusal);
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(total));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"big.txd"});
}

// More textures than a 16-bit count holds: the positional layout and its rewrite rule stay.
TEST(LayoutChange, LargestDictionariesKeepThePositionalLayout)
{
    DictionarySpec spec;
    spec.textures.assign(65536, TextureSpec{.name = "t", .depth = 32, .width = 1, .height = 1});
    spec.textures[1].name = "second";
    spec.closingBytes = false;
    const Bytes original = buildDictionary(spec);
    TempDir dir;
    writeFile(dir.file("t.txd"), original);
    Document d = opened(dir.file("t.txd"));
    ASSERT_EQ(d.rowCount(), 65536u);
    EXPECT_FALSE(d.stream());
    d.duplicateTexture(1);
    Bytes expected = concat(original, slice(original, d.row(1).headerOffset, d.row(1).end()));
    put32(expected, 4, static_cast<uint32_t>(expected.size() + 12));
    put32(expected, 24, 65537);
    EXPECT_EQ(readFile(dir.file("t.txd")), expected);
    EXPECT_EQ(nameText(d.row(65536).header.texture_name), "second");
}

TEST(NewDictionary, AWellFormedFileOfOnePlaceholder)
{
    TempDir dir;
    const std::string path = Document::createDictionary(dir.file("fresh.bmp"));
    EXPECT_EQ(path, dir.file("fresh.txd"));
    const Bytes bytes = readFile(path);
    const StrictDictionary strict = readStrict(bytes);
    EXPECT_EQ(strict.version, 0x0800FFFFu);
    EXPECT_EQ(strict.structVersion, 0x0800FFFFu);
    EXPECT_EQ(strict.deviceId, 0);
    ASSERT_EQ(strict.textures.size(), 1u);
    EXPECT_EQ(strict.textures[0].structData, placeholderStruct());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"fresh.txd"});

    Document d;
    std::optional<int64_t> asked;
    EXPECT_FALSE(d.open(path, [&](int64_t n) {
        asked = n;
        return false;
    }));
    EXPECT_FALSE(asked);
    ASSERT_EQ(d.rowCount(), 1u);
    EXPECT_EQ(rowTexts(d.row(0)), (std::array<std::string, kRowColumnCount>{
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
    for (const auto& c : cases) EXPECT_EQ(Document::createDictionary(dir.file(c.chosen)), dir.file(c.written));
}

TEST(NewDictionary, ReplacesAnExistingFileThroughItsLinkKeepingItsMode)
{
    TempDir dir;
    writeFile(dir.file("real.txd"), Bytes(100, 0xAB));
    ::chmod(dir.file("real.txd").c_str(), 0640);
    std::filesystem::create_symlink("real.txd", dir.file("link.txd"));
    Document::createDictionary(dir.file("link.txd"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txd")));
    EXPECT_NO_THROW(readStrict(readFile(dir.file("real.txd"))));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("real.txd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.txd", "real.txd"}));
}

// For every file call that a command makes, a failure there must leave the dictionary (or, for a
// new dictionary, the file it would replace) byte for byte as it was and no copy behind.
TEST(WholeFileGuarantee, EveryFailingCallLeavesTheDictionaryAsItWas)
{
    DictionarySpec game = threeTextures();
    game.trailing = Bytes(30, 0x5A);
    DictionarySpec earlier = threeTextures();
    earlier.closingBytes = false;
    const struct {
        const char* name;
        std::function<void(Document&)> run;
    } commands[] = {
        {"delete first", [](Document& d) { d.deleteTexture(0); }},
        {"delete last", [](Document& d) { d.deleteTexture(2); }},
        {"duplicate", [](Document& d) { d.duplicateTexture(1); }},
        {"new image", [](Document& d) { d.appendNewImage(); }},
        {"new dictionary over it", [](Document& d) { Document::createDictionary(d.path()); }},
    };
    for (const DictionarySpec* spec : {&game, &earlier}) {
        const Bytes original = buildDictionary(*spec);
        for (const auto& c : commands) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            expectEachFailingCallLeavesOldOrNew(dir, original, c.run);
        }
    }
}

TEST(WholeFileGuarantee, ReadOnlyDictionaryIsRefusedWithTheOpenError)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    const Bytes original = buildDictionary(threeTextures());
    writeFile(path, original);
    Document d = opened(path);
    ::chmod(path.c_str(), 0444);
    if (::access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
    const std::function<void()> commands[] = {
        [&] { d.deleteTexture(1); },
        [&] { d.duplicateTexture(1); },
        [&] { d.appendNewImage(); },
        [&] { Document::createDictionary(path); },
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
    Document::createDictionary(dir.file("fresh"));
    const long calls = faults::callsSinceReset();
    ASSERT_GT(calls, 3);
    std::filesystem::remove(dir.file("fresh.txd"));
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(n);
        faults::failCall(n);
        EXPECT_THROW(Document::createDictionary(dir.file("fresh")), InOutError);
        faults::reset();
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

// Two writers of one file: the first is held between reading and writing while the second tries;
// the second fails cleanly, the file ends as the first left it, and the second, trying again, finds
// rows that are no longer the file's and refuses with them read again.
TEST(TwoWriters, TheSecondFailsCleanlyAndTheFileIsTheFirstsResult)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    writeFile(path, buildDictionary(threeTextures()));
    Document first = opened(path), second = opened(path);
    auto clock = std::chrono::steady_clock::time_point{};
    second.setWriteHooks({.lockWait = std::chrono::milliseconds(5000),
                          .now = [&] { return clock; },
                          .pause = [&](std::chrono::milliseconds ms) { clock += ms; }});
    std::string secondError;
    first.setWriteHooks({.beforeWrite = [&] {
        try {
            second.appendNewImage();
        } catch (const DictionaryBusyError& e) {
            secondError = e.what();
        }
    }});
    first.deleteTexture(0);
    EXPECT_EQ(secondError, "the dictionary is being changed by another program");
    DictionarySpec expected = threeTextures();
    expected.textures.erase(expected.textures.begin());
    EXPECT_EQ(readFile(path), buildDictionary(expected));

    second.setWriteHooks({});
    try {
        second.appendNewImage();
        ADD_FAILURE() << "written over rows it did not read";
    } catch (const Refusal& r) {
        EXPECT_STREQ(r.what(), kChangedOnDiskRefusal);
    }
    EXPECT_EQ(readFile(path), buildDictionary(expected));
    EXPECT_EQ(second.rowCount(), 2u);
    second.appendNewImage();
    EXPECT_EQ(second.rowCount(), 3u);
}

// A staged copy that a killed change left behind goes with the next change of the dictionary.
TEST(StagedCopies, ALeftOverCopyGoesWithTheNextChange)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    writeFile(path, buildDictionary(threeTextures()));
    writeFile(dir.file(".t.txd.pelvanox-Ab12Cd"), Bytes(100, 1));
    writeFile(dir.file(".other.txd.pelvanox-Ab12Cd"), Bytes(100, 1));
    Document d = opened(path);
    d.duplicateTexture(0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".other.txd.pelvanox-Ab12Cd", "t.txd"}));
}

// A new dictionary over a link to a file that does not exist yet makes that file; the link stays.
TEST(NewDictionary, ADanglingLinkGetsItsTarget)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("textures"));
    std::filesystem::create_symlink("textures/made.txd", dir.file("link.txd"));
    EXPECT_EQ(Document::createDictionary(dir.file("link.txd")), dir.file("link.txd"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txd")));
    EXPECT_NO_THROW(readStrict(readFile(dir.file("textures/made.txd"))));
}
