// A change opens the dictionary once, under its lock, and a replacement's staged copy once; what
// comes after the change (the rows read again, the picture shown, the header texts) reads from the
// file the change left, and a picture is read once.
#include "editing/document.h"
#include "platform/faults.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/png_fixture.h"

#include <algorithm>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes rgbaPng(uint32_t side)
{
    PngSpec png{.width = side, .height = side, .colorType = 6};
    for (uint32_t i = 0; i < side * side; ++i)
        png.samples.insert(png.samples.end(), {static_cast<uint16_t>(i * 3 % 256), 90, 200, 255});
    return buildPng(png);
}

bool isStagedCopyOf(const std::string& opened, const std::string& dictionary)
{
    const std::string prefix = dictionary.substr(0, dictionary.rfind('/') + 1) + "." +
                               dictionary.substr(dictionary.rfind('/') + 1) + ".pelvanox-";
    return opened.size() == prefix.size() + 6 && opened.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST(ChangeTransaction, EachChangeOpensTheDictionaryOnceAndWhatFollowsReadsFromIt)
{
    const struct {
        const char* what;
        std::function<void(Document&, const std::string& picture)> change;
        int staged;   // opens of a staged copy
        int picture;  // opens of the picture
    } cases[] = {
        {"import of a PNG into a DXT texture",
         [](Document& d, const std::string& picture) { d.importPicture(1, picture, {}); }, 1, 1},
        {"delete", [](Document& d, const std::string&) { d.deleteTexture(0); }, 1, 0},
        {"rename", [](Document& d, const std::string&) { d.rename(1, NameKind::Texture, "other"); }, 0, 0},
        {"header fields",
         [](Document& d, const std::string&) {
             auto texts = d.headerTexts(1);
             texts[10] = "4353";  // filter_flags
             d.writeHeaderFields(1, texts);
         },
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        DictionarySpec spec;
        spec.textures = {pcTexture(PcFormat::R8888, "first", 4, 4), pcTexture(PcFormat::Dxt1, "it", 8, 8, 4)};
        writeFile(path, buildDictionary(spec));
        writeFile(dir.file("in.png"), rgbaPng(8));
        Document d;
        ASSERT_FALSE(d.open(path));
        const Bytes before = readFile(path);

        faults::recordOpens();
        c.change(d, dir.file("in.png"));
        Bitmap shown;
        EXPECT_TRUE(d.picture(d.rowCount() - 1, PictureMode::Colour, shown));
        d.headerTexts(d.rowCount() - 1);
        const std::vector<std::string> opens = faults::opensRecorded();
        faults::reset();

        EXPECT_NE(readFile(path), before);
        EXPECT_EQ(std::count(opens.begin(), opens.end(), path), 1);
        EXPECT_EQ(std::count_if(opens.begin(), opens.end(), [&](const std::string& o) { return isStagedCopyOf(o, path); }),
                  c.staged);
        EXPECT_EQ(std::count(opens.begin(), opens.end(), dir.file("in.png")), c.picture);
        EXPECT_EQ(opens.size(), static_cast<size_t>(1 + c.staged + c.picture));
    }
}

// The file the change left is the one the document reads: another program that puts a file of its
// own under the name afterwards does not change what the rows and pictures are read from.
TEST(ChangeTransaction, TheDocumentReadsTheFileItsChangeLeft)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    writeFile(path, buildDictionary(threeTextures()));
    Document d;
    ASSERT_FALSE(d.open(path));
    d.deleteTexture(2);
    Bitmap expected;
    ASSERT_TRUE(d.picture(1, PictureMode::Colour, expected));
    // Replaced by rename, as a staged writer does: the document's open file is the one it wrote.
    writeFile(dir.file("other"), Bytes(40, 0));
    ASSERT_EQ(::rename(dir.file("other").c_str(), path.c_str()), 0);
    Bitmap shown;
    ASSERT_TRUE(d.picture(1, PictureMode::Colour, shown));
    EXPECT_EQ(shown.byteCount(), expected.byteCount());
    EXPECT_TRUE(std::equal(shown.bits(), shown.bits() + shown.byteCount(), expected.bits()));
}
