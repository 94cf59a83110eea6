// The document: the rows it holds after each command, its refusals, and the check that keeps an
// in-place write from landing on a file another program changed.
#include "editing/document.h"
#include "editing/row_texts.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/strict_reader.h"
#include "tests/support/unprivileged.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

struct Opened {
    TempDir dir;
    std::string path = dir.file("t.txd");
    Document document;

    explicit Opened(const DictionarySpec& spec)
    {
        writeFile(path, buildDictionary(spec));
        EXPECT_FALSE(document.open(path));
    }
};

std::vector<std::string> namesOf(const Document& d)
{
    std::vector<std::string> names;
    for (const TextureRecord& r : d.rows()) names.push_back(nameText(r.header.texture_name));
    return names;
}

std::string bmp32(const TempDir& dir, int width, int height)
{
    BmpSpec spec{.width = width, .height = height, .bpp = 32};
    spec.rows.assign(static_cast<size_t>(height), Bytes(static_cast<size_t>(4 * width), 0x5A));
    const std::string path = dir.file("in.bmp");
    writeFile(path, buildBmp(spec));
    return path;
}

}  // namespace

TEST(RowTexts, EveryColumnFromTheRecord)
{
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm", .depth = 8, .width = 4, .height = 2},
                     {.name = std::string(32, 'N'), .alphaName = std::string(32, 'A'), .depth = 32, .width = 1,
                      .height = 1}};
    spec.closingBytes = false;  // read by the positional walk
    Opened o(spec);
    using Texts = std::array<std::string, kRowColumnCount>;
    EXPECT_EQ(rowTexts(o.document.row(0)), (Texts{"road", "roadm", "8", "4", "2", "140", "1036", "1176"}));
    EXPECT_EQ(rowTexts(o.document.row(1)),
              (Texts{std::string(32, 'N'), std::string(32, 'A'), "32", "1", "1", "1300", "8", "1308"}));
    // a depth the layout does not model: the size column shows the end, the end column is empty
    TextureRecord odd;
    odd.header.texture_name = nameField(std::string("odd\0xy", 6));
    odd.header.depth = 24;
    odd.header.width = odd.header.height = 9;
    odd.headerOffset = 1176;
    odd.rasterOffset = 1300;
    EXPECT_EQ(rowTexts(odd), (Texts{"odd", "", "24", "9", "9", "1300", "1300", ""}));
}

TEST(Document, LayoutChangesReadTheRowsAgain)
{
    const struct {
        const char* what;
        std::function<void(Document&)> run;
        std::vector<std::string> names;
    } cases[] = {
        {"delete", [](Document& d) { d.deleteTexture(0); }, {"sky", "grey"}},
        {"duplicate", [](Document& d) { d.duplicateTexture(1); }, {"road", "sky", "grey", "sky"}},
        {"new image", [](Document& d) { d.appendNewImage(); }, {"road", "sky", "grey", "new_image"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o(threeTextures());
        const EventLog events(o.document);
        c.run(o.document);
        EXPECT_EQ(namesOf(o.document), c.names);
        EXPECT_EQ(events.count("reset"), 1);
        // what it holds is what a fresh open reads
        Document fresh;
        fresh.open(o.path);
        for (size_t i = 0; i < fresh.rowCount(); ++i) EXPECT_EQ(rowTexts(fresh.row(i)), rowTexts(o.document.row(i)));
    }
}

TEST(Document, ImportReadsTheRowsAgainAndRefusalsAreTyped)
{
    Opened o(threeTextures());
    o.document.importPicture(1, bmp32(o.dir, 5, 4), {});
    EXPECT_EQ(o.document.row(1).header.width, 5);
    EXPECT_EQ(o.document.row(2).rasterOffset, o.document.row(1).end() + 124);

    const Bytes before = readFile(o.path);
    EXPECT_THROW(o.document.importPicture(2, bmp32(o.dir, 1, 1), {}), Refusal);  // a 16-bit texture
    EXPECT_EQ(readFile(o.path), before);
}

TEST(Document, TheLastTextureIsNotDeleted)
{
    DictionarySpec spec;
    spec.textures = {{.name = "only"}};
    Opened o(spec);
    const Bytes before = readFile(o.path);
    try {
        o.document.deleteTexture(0);
        FAIL() << "deleted";
    } catch (const Refusal& r) {
        EXPECT_STREQ(r.what(), "wanna get shot? you need at least one image!");
    }
    EXPECT_EQ(readFile(o.path), before);
}

TEST(Document, InPlaceWritesUpdateTheHeldRows)
{
    Opened o(threeTextures());
    EXPECT_TRUE(o.document.rename(1, NameKind::Texture, "cloud"));
    EXPECT_FALSE(o.document.rename(1, NameKind::Texture, o.document.storedName(1, NameKind::Texture)));
    o.document.setAlphaUsed(1, false);
    auto texts = o.document.headerTexts(1);
    texts[15] = "3";
    o.document.writeHeaderFields(1, texts);
    // each write went through: the next one found the header it held on disk
    Document fresh;
    fresh.open(o.path);
    EXPECT_EQ(nameText(fresh.row(1).header.texture_name), "cloud");
    EXPECT_EQ(fresh.row(1).header.has_alpha, 0u);
    EXPECT_EQ(fresh.row(1).header.compression, 3);
    uint8_t held[124], onDisk[124];
    o.document.row(1).header.pack(held);
    fresh.row(1).header.pack(onDisk);
    EXPECT_EQ(Bytes(held, held + 124), Bytes(onDisk, onDisk + 124));
}

// Another program changes the file after the document read it: an in-place write would land on
// whatever now stands at the old offset, so it is refused, nothing is written, and the rows are
// read again.
TEST(Document, InPlaceWritesRefuseAFileChangedByAnotherProgram)
{
    const struct {
        const char* what;
        std::function<void(const std::string& path, const TempDir& dir)> change;
    } changes[] = {
        {"grown", [](const std::string& path, const TempDir& dir) {
             Document other;
             other.open(path);
             other.importPicture(0, bmp32(dir, 9, 9), {});
         }},
        {"shrunk", [](const std::string& path, const TempDir&) {
             std::filesystem::resize_file(path, 200);
         }},
        {"replaced", [](const std::string& path, const TempDir& dir) {
             DictionarySpec spec = threeTextures();
             spec.textures[1].name = "other";
             writeFile(dir.file("new.txd"), buildDictionary(spec));
             std::filesystem::rename(dir.file("new.txd"), path);
         }},
    };
    const struct {
        const char* what;
        std::function<void(Document&)> write;
    } writes[] = {
        {"rename", [](Document& d) { d.rename(1, NameKind::Alpha, "mask"); }},
        {"alpha used", [](Document& d) { d.setAlphaUsed(1, false); }},
        {"header", [](Document& d) {
             std::array<std::string, kInfoFieldCount> texts;
             texts.fill("0");
             d.writeHeaderFields(1, texts);
         }},
    };
    for (const auto& change : changes) {
        for (const auto& write : writes) {
            SCOPED_TRACE(std::string(change.what) + " / " + write.what);
            DictionarySpec spec = threeTextures();
            spec.textures[0].depth = 32;  // an import of 9 x 9 moves the rows behind it
            Opened o(spec);
            change.change(o.path, o.dir);
            const Bytes changed = readFile(o.path);
            const EventLog events(o.document);
            try {
                write.write(o.document);
                ADD_FAILURE() << "written";
            } catch (const Refusal& r) {
                EXPECT_STREQ(r.what(), kChangedOnDiskRefusal);
            }
            EXPECT_EQ(readFile(o.path), changed);
            EXPECT_EQ(events.count("reset"), 1);
        }
    }
}

// Textures of other platforms list and move with their chunks; every other edit is refused with a
// message that names the platform. The Xbox struct (an 8888 level behind its total size) shows; the
// PS2 one, whose chunks are not the console's, has no picture.
TEST(Document, TexturesOfOtherPlatformsOnlyMove)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "pc", 4, 4), pcTexture(PcFormat::R8888, "xbox", 4, 4),
                     pcTexture(PcFormat::R8888, "ps2", 4, 4)};
    spec.textures[1].platformId = 5;
    spec.textures[2].platformId = 0x00325350;  // "PS2\0"
    Opened o(spec);
    TempDir pictures;
    const std::string bmp = bmp32(pictures, 4, 4);
    for (size_t row : {1u, 2u}) {
        const std::string platform = row == 1 ? "Xbox" : "PS2";
        SCOPED_TRACE(platform);
        const Bytes before = readFile(o.path);
        const std::function<void()> edits[] = {
            [&] { o.document.rename(row, NameKind::Texture, "new"); },
            [&] { o.document.setAlphaUsed(row, false); },
            [&] { o.document.writeHeaderFields(row, o.document.headerTexts(row)); },
            [&] { o.document.importPicture(row, bmp, {}); },
        };
        for (const auto& edit : edits) {
            try {
                edit();
                ADD_FAILURE() << "edited";
            } catch (const Refusal& r) {
                EXPECT_NE(std::string(r.what()).find(platform), std::string::npos) << r.what();
            }
            EXPECT_EQ(readFile(o.path), before);
        }
        Bitmap picture;
        EXPECT_EQ(o.document.picture(row, PictureMode::Colour, picture), row == 1);
    }
    EXPECT_EQ(o.document.nothingToExport(2), "nothing to export: PS2 texture of an unknown layout");
    EXPECT_EQ(rowText(o.document.row(2), kNameColumn), "(PS2 texture)");
    EXPECT_EQ(rowText(o.document.row(1), kNameColumn), "xbox");
    o.document.duplicateTexture(2);
    o.document.deleteTexture(1);
    const StrictDictionary after = readStrict(readFile(o.path));
    ASSERT_EQ(after.textures.size(), 3u);
    EXPECT_EQ(after.textures[1].platformId, 0x00325350u);
    EXPECT_EQ(after.textures[2].structData, after.textures[1].structData);
}

// A file that is no dictionary is refused at opening and nothing can write to it; a dictionary
// that can't be read whole shows what it could read and refuses every change.
TEST(Document, OnlyDictionariesThatReadWholeAreWritten)
{
    TempDir dir;
    BmpSpec bmp{.width = 2, .height = 2, .bpp = 32};
    bmp.rows.assign(2, Bytes(8, 1));
    const struct {
        const char* what;
        Bytes bytes;
    } strangers[] = {{"text", Bytes(27, 'x')}, {"a BMP", buildBmp(bmp)}, {"empty", {}}};
    for (const auto& s : strangers) {
        SCOPED_TRACE(s.what);
        writeFile(dir.file("junk.txd"), s.bytes);
        Document d;
        try {
            d.open(dir.file("junk.txd"));
            ADD_FAILURE() << "opened";
        } catch (const Refusal& r) {
            EXPECT_STREQ(r.what(), kNotADictionaryRefusal);
        }
        EXPECT_EQ(d.rowCount(), 0u);
        EXPECT_THROW(d.appendNewImage(), Refusal);
        EXPECT_EQ(readFile(dir.file("junk.txd")), s.bytes);
    }

    DictionarySpec spec = threeTextures();
    spec.countOverride = 5;  // two headers that are not there
    spec.closingBytes = false;
    const Bytes damaged = buildDictionary(spec);
    writeFile(dir.file("t.txd"), damaged);
    Document d;
    EXPECT_FALSE(d.open(dir.file("t.txd")));
    EXPECT_EQ(d.rowCount(), 3u);
    EXPECT_EQ(d.readOnlyReason(), "this dictionary is damaged: it holds 3 of the 5 textures its count says");
    EXPECT_EQ(d.damage(), d.readOnlyReason());
    Bitmap picture;
    EXPECT_TRUE(d.picture(1, PictureMode::Colour, picture));
    EXPECT_NO_THROW(Document::savePicture(picture, dir.file("out.bmp")));
    const std::function<void()> changes[] = {
        [&] { d.rename(0, NameKind::Texture, "x"); }, [&] { d.setAlphaUsed(0, false); },
        [&] { d.duplicateTexture(0); },             [&] { d.appendNewImage(); },
    };
    for (const auto& change : changes) {
        EXPECT_THROW(change(), Refusal);
        EXPECT_EQ(readFile(dir.file("t.txd")), damaged);
    }
}

// A dictionary that can be read but not written opens, lists, shows and exports; a change fails
// with the open's own error. (Run as a user that file modes bind: the tests may run as root.)
TEST(Document, ReadOnlyFilesOpenAndShow)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string path = dir.file("t.txd");
    const Bytes original = buildDictionary(threeTextures());
    writeFile(path, original);
    ::chmod(path.c_str(), 0444);
    std::filesystem::create_directory(dir.file("out"));
    ::chmod(dir.file("out").c_str(), 0777);
    Document asOwner;
    asOwner.open(path);
    const auto expectedHeader = asOwner.headerTexts(0);
    const std::string seen = runUnprivileged([&] {
        Document d;
        if (d.open(path)) return std::string("walk failed");
        Bitmap picture;
        std::string out = std::to_string(d.rowCount()) + " rows, " + d.readOnlyReason();
        out += d.picture(0, PictureMode::Colour, picture) ? ", shown" : ", not shown";
        out += d.exportRow(1, PictureMode::Colour, dir.file("out/e.bmp")) ? ", exported" : ", not exported";
        std::string header;
        const std::string headerError = errorText([&] { header = d.headerTexts(0) == expectedHeader ? "read" : "misread"; });
        out += ", header: " + header + headerError;
        out += ", rename: " + errorText([&] { d.rename(0, NameKind::Texture, "x"); });
        out += ", delete: " + errorText([&] { d.deleteTexture(0); });
        return out;
    });
    EXPECT_EQ(seen, "3 rows, read-only, shown, exported, header: read, rename: File access denied, delete: File access denied");
    EXPECT_EQ(readFile(path), original);
}

// A header edit after which the file would no longer read as it does is refused, naming the field,
// unless forced; forced, it is written, undone to the old bytes however the file then reads.
TEST(Document, HeaderEditsThatBreakTheReadingAskFirstAndUndo)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "a", 2, 2), pcTexture(PcFormat::R8888, "b", 2, 2)};
    DictionarySpec positional = spec;
    positional.closingBytes = false;
    const struct {
        const char* what;
        DictionarySpec spec;
        size_t row, cell;
        const char* text;
        const char* risk;
        bool stream;  // after the forced edit
        bool damaged;
    } cases[] = {
        {"the count", spec, 0, 2, "999", "this field is the dictionary's texture count: the file will no longer read",
         false, true},
        {"the count, by position", positional, 0, 2, "1",
         "this field is the dictionary's texture count: the file will read as 1 textures, not 2", false, false},
        {"a struct size", spec, 0, 7, "5",
         "this field is the size of the texture's struct chunk: the file will no longer read as a well-formed stream",
         false, false},
        {"an extension's size", spec, 1, 1, "8",
         "this field is texture 1's extension chunk size: the file will no longer read as a well-formed stream",
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        const Bytes original = buildDictionary(c.spec);
        writeFile(path, original);
        Document d;
        d.enableUndo(dir.file("cache"));
        d.open(path);
        auto texts = d.headerTexts(c.row);
        texts[c.cell] = c.text;
        EXPECT_EQ(d.headerEditRisk(c.row, texts).value_or(""), c.risk);
        EXPECT_EQ(errorText([&] { d.writeHeaderFields(c.row, texts); }), c.risk);
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(d.canUndo());
        d.writeHeaderFields(c.row, texts, true);
        EXPECT_EQ(d.stream().has_value(), c.stream);
        EXPECT_EQ(!d.damage().empty(), c.damaged);
        ASSERT_TRUE(d.canUndo());
        d.undo();
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(d.rowCount(), 2u);
        EXPECT_TRUE(d.damage().empty());
        EXPECT_FALSE(d.readOnly());
    }
    // a field that changes nothing of the reading asks nothing
    Opened o(spec);
    auto texts = o.document.headerTexts(1);
    texts[12] = "0";  // has_alpha
    EXPECT_FALSE(o.document.headerEditRisk(1, texts));
}

// The later games' PC textures (D3D9) show by their Direct3D format; whether they use alpha goes
// with that format, so a format that never or always has one refuses the switch.
TEST(Document, D3D9TexturesShowByTheirDirect3DFormat)
{
    const struct {
        PcFormat format;
        uint32_t code;  // the Direct3D format code where a PC struct keeps has_alpha
        bool alphaSwitches;
    } cases[] = {{PcFormat::R8888, 21, true}, {PcFormat::R565, 23, false}, {PcFormat::Dxt1, 0x31545844, true},
                 {PcFormat::Dxt5, 0x35545844, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(pcFormatInfo(c.format).name));
        DictionarySpec pc, d3d9;
        pc.textures = {pcTexture(c.format, "t", 8, 8)};
        d3d9.textures = pc.textures;
        d3d9.textures[0].platformId = 9;
        d3d9.textures[0].hasAlpha = c.code;
        Opened a(pc), b(d3d9);
        Bitmap want, got;
        ASSERT_TRUE(a.document.picture(0, PictureMode::Colour, want));
        ASSERT_TRUE(b.document.picture(0, PictureMode::Colour, got));
        EXPECT_EQ(Bytes(got.bits(), got.bits() + got.byteCount()), Bytes(want.bits(), want.bits() + want.byteCount()));
        EXPECT_EQ(rowKind(b.document.row(0)).format, pcFormatInfo(c.format).name);
        EXPECT_EQ(rowKind(b.document.row(0)).platform, "D3D9");
        if (c.alphaSwitches)
            EXPECT_NO_THROW(b.document.setAlphaUsed(0, true));
        else
            EXPECT_THROW(b.document.setAlphaUsed(0, true), Refusal);
    }
}
