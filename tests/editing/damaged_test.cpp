// Commands on damaged dictionaries: with any one byte of a small dictionary flipped, every
// command either does its work or fails with an error, and a failure leaves the file as it was.
// The sanitizers catch a crash or a wild read; a block larger than the file is never allocated.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "tests/editing/editing_fixtures.h"

#include <functional>

using namespace pelvanox;
using namespace pelvanox::test;

TEST(DamagedDictionary, EveryFlippedByteGivesWorkOrACleanError)
{
    DictionarySpec spec;
    spec.textures = {{.name = "a", .depth = 8, .width = 2, .height = 1},
                     {.name = "b", .depth = 32, .width = 2, .height = 2}};
    const Bytes good = buildDictionary(spec);
    TempDir dir;
    const std::string path = dir.file("t.txd");
    const std::string bmp8 = dir.file("in8.bmp"), bmp32 = dir.file("in32.bmp");
    saveBmp(Bitmap(PixelFormat::Bits8, 3, 1), bmp8);
    saveBmp(Bitmap(PixelFormat::Bits32, 3, 3), bmp32);

    using Command = std::function<void(Document&, size_t row)>;
    const struct {
        const char* name;
        bool inPlace;  // writes its 124 bytes with one call; may fail only before that
        Command run;
    } commands[] = {
        {"import", false, [&](Document& d, size_t row) {
             d.importPicture(row, d.row(row).header.depth == 8 ? bmp8 : bmp32, {});
         }},
        {"delete", false, [&](Document& d, size_t row) { d.deleteTexture(row); }},
        {"duplicate", false, [&](Document& d, size_t row) { d.duplicateTexture(row); }},
        {"new image", false, [&](Document& d, size_t) { d.appendNewImage(); }},
        {"rename", true, [&](Document& d, size_t row) { d.rename(row, NameKind::Alpha, "renamed"); }},
        {"alpha used", true, [&](Document& d, size_t row) { d.setAlphaUsed(row, false); }},
        {"header", true, [&](Document& d, size_t row) { d.writeHeaderFields(row, d.headerTexts(row)); }},
    };
    // The bytes the commands read: both headers with the count, and the closing bytes. Raster
    // bytes are only ever copied.
    std::vector<size_t> places;
    for (int64_t at = 0; at < rasterStart(spec, 0); ++at) places.push_back(static_cast<size_t>(at));
    for (int64_t at = rasterStart(spec, 1) - 124; at < rasterStart(spec, 1); ++at) places.push_back(static_cast<size_t>(at));
    for (size_t at = good.size() - 24; at < good.size(); ++at) places.push_back(at);
    int failures = 0, successes = 0;
    for (size_t at : places) {
        Bytes damaged = good;
        damaged[at] ^= 0xFF;
        for (const auto& c : commands) {
            writeFile(path, damaged);
            Document probe;
            try {
                probe.open(path);
            } catch (const Refusal&) {
                ++failures;  // no dictionary at all: nothing can be written
                continue;
            }
            for (size_t row = 0; row < probe.rowCount(); ++row) {
                writeFile(path, damaged);
                Document d;
                d.open(path);
                try {
                    c.run(d, row);
                    ++successes;
                } catch (const std::exception&) {
                    ++failures;
                    if (!c.inPlace) {
                        ASSERT_EQ(readFile(path), damaged) << c.name << " at byte " << at;
                    }
                }
                ASSERT_LE(dir.entries().size(), 3u) << c.name << " left a copy, byte " << at;
            }
        }
    }
    // both ways out were taken: the damage reached the commands
    EXPECT_GT(failures, 20);
    EXPECT_GT(successes, 100);
}
