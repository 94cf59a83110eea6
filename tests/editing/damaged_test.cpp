// Commands on damaged dictionaries: with any one byte of a small dictionary flipped, every
// command either does its work or fails with an error, and a failure leaves the file as it was.
// The sanitizers catch a crash or a wild read; a block larger than the file is never allocated.
#include "codecs/bmp.h"
#include "editing/alpha_used.h"
#include "editing/delete_duplicate.h"
#include "editing/header_edit.h"
#include "editing/import_export.h"
#include "editing/new_texture.h"
#include "editing/rename.h"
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

    using Command = std::function<void(const OpenResult&, const TextureRecord&)>;
    const struct {
        const char* name;
        bool inPlace;  // writes its 124 bytes with one call; may fail only before that
        Command run;
    } commands[] = {
        {"import", false, [&](const OpenResult& o, const TextureRecord& row) {
             importBitmap({.path = path, .row = row, .bitmapPath = row.header.depth == 8 ? bmp8 : bmp32,
                           .dictSize = o.header.dict_size});
         }},
        {"delete", false, [&](const OpenResult&, const TextureRecord& row) { deleteTexture(path, row); }},
        {"duplicate", false, [&](const OpenResult&, const TextureRecord& row) { duplicateTexture(path, row); }},
        {"new image", false, [&](const OpenResult&, const TextureRecord&) { appendNewImage(path); }},
        {"rename", true, [&](const OpenResult&, const TextureRecord& row) {
             renameTexture(path, row, NameKind::Alpha, [](const std::string&) { return "renamed"; });
         }},
        {"alpha used", true, [&](const OpenResult&, const TextureRecord& row) { setAlphaUsed(path, row, false); }},
        {"header", true, [&](const OpenResult&, const TextureRecord& row) {
             writeInfoFields(path, row, readInfoTexts(path, row));
         }},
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
        writeFile(path, damaged);
        const OpenResult opened = indexDictionary(path, [](int64_t) { return false; });
        for (const auto& c : commands) {
            for (const TextureRecord& row : opened.rows) {
                writeFile(path, damaged);
                try {
                    c.run(opened, row);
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
