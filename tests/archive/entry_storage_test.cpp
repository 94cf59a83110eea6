// A document open on ARCHIVE:NAME: undo points the entry back at its old sectors, which a
// reservation keeps from compaction while the document lives; another program's change of the
// entry is seen under the lock, a change of another entry is not in the way.
#include "archive/archive_writer.h"
#include "archive/entry_storage.h"
#include "archive/reservation.h"
#include "editing/archive_commands.h"
#include "editing/document.h"
#include "editing/refusal.h"
#include "tests/archive/archive_fixtures.h"

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Numbers the textures' seeds on from `seed`: three names with seed 1 get seeds 1, 2 and 3, so no
// two of them are built from the same one.
Bytes dictionaryOf(const std::vector<std::string>& names, uint8_t seed)
{
    DictionarySpec spec;
    for (const std::string& name : names)
        spec.textures.push_back({.name = name, .depth = 32, .width = 8, .height = 8, .seed = seed++});
    return buildDictionary(spec);
}

std::vector<ImgFile> archiveFiles()
{
    return {{"a.col", patternBytes(3000, 1)}, {"veh.txd", dictionaryOf({"body", "glass", "wheel"}, 1)},
            {"z.dff", patternBytes(700, 2)}};
}

// Returns the entry by value, since the archive it was found in is closed again when the call
// returns.
img::Entry entryOf(const std::string& img, const std::string& name) { return img::Archive::open(img).entry(name); }

// Opens the archive afresh on each call, so it sees what is on disk now and not what an open
// document remembers.
Bytes contentOf(const std::string& img, const std::string& name)
{
    img::Archive archive = img::Archive::open(img);
    const img::Entry& e = archive.entry(name);
    Bytes bytes(static_cast<size_t>(archive.contentLength(e)));
    archive.data().seek(e.offsetBytes());
    archive.data().read(bytes.data(), bytes.size());
    return bytes;
}

// Plays the other program: its own writer opens the archive, makes the change and is gone at the
// end of the statement, so no lock is left for the document to wait on.
void replaceEntry(const std::string& img, const std::string& name, const Bytes& bytes)
{
    DictionaryFile source = memoryFile(bytes);
    img::ArchiveWriter(img).replace(name, source, 0, static_cast<int64_t>(bytes.size()));
}

}  // namespace

TEST(ArchiveEntryDocument, UndoPointsTheEntryBackAtItsOldSectorsWhichCompactionLeavesWhileTheWindowLives)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        TempDir dir, cache;
        const std::string img = writeArchive(dir, version, archiveFiles());
        // Kept from before the edit: undo must bring back this very directory record, not just
        // equal bytes in some other place.
        const img::Entry original = entryOf(img, "veh.txd");
        const Bytes originalBytes = contentOf(img, "veh.txd");
        {
            // The block ends the document's life, and with it the reservation, before the checks
            // at the bottom.
            Document document;
            document.enableUndo(cache.path());
            document.open(img + ":veh.txd");
            document.deleteTexture(1);
            const img::Entry changed = entryOf(img, "veh.txd");
            // The shortened dictionary went to other sectors, which is what leaves the old ones
            // whole for undo.
            EXPECT_NE(changed.offset, original.offset);
            const Bytes changedBytes = contentOf(img, "veh.txd");
            EXPECT_EQ(document.rowCount(), 2u);

            EXPECT_THROW(compactArchive(img), img::ArchiveError);
            document.undo();
            // Comparing `stored` as well as the bytes shows that undo and redo switch the entry
            // between two places already written, without a third copy.
            EXPECT_EQ(entryOf(img, "veh.txd").stored, original.stored);
            EXPECT_EQ(contentOf(img, "veh.txd"), originalBytes);
            EXPECT_EQ(document.rowCount(), 3u);
            document.redo();
            EXPECT_EQ(entryOf(img, "veh.txd").stored, changed.stored);
            EXPECT_EQ(contentOf(img, "veh.txd"), changedBytes);
            EXPECT_EQ(img::liveReservations(img).count, 1u);
            // After the redo the old sectors are in use by the undo step alone, so compaction must
            // still be refused, and with the text meant for this case.
            try {
                compactArchive(img);
                ADD_FAILURE() << "compacted under a window with undo steps";
            } catch (const img::ArchiveError& e) {
                EXPECT_STREQ(e.what(), img::kReservedArchiveText);
            }
        }
        EXPECT_EQ(img::liveReservations(img).count, 0u);
        // With the document gone the old sectors are an ordinary hole, so compaction has something
        // to save.
        EXPECT_GT(compactArchive(img), 0);
    }
}

TEST(ArchiveEntryDocument, AChangeSeesAnotherProgramsChangeOfTheEntryButNotOfOtherEntries)
{
    TempDir dir;
    const std::string img = writeArchive(dir, 2, archiveFiles());
    Document document;
    document.open(img + ":veh.txd");

    // Grows z.dff from one sector to three, so the archive's directory really differs from the one
    // the document read when it opened.
    replaceEntry(img, "z.dff", patternBytes(5000, 9));
    EXPECT_TRUE(document.rename(0, NameKind::Texture, "paint"));
    EXPECT_EQ(Document().open(img + ":veh.txd"), nullptr);

    replaceEntry(img, "veh.txd", dictionaryOf({"other"}, 7));
    // Taken after the other program's change, so the comparison below covers only what the refused
    // rename might have written.
    const Bytes before = readFile(img);
    try {
        document.rename(0, NameKind::Texture, "again");
        ADD_FAILURE() << "wrote over another program's change";
    } catch (const Refusal& e) {
        EXPECT_STREQ(e.what(), kChangedOnDiskRefusal);
    }
    EXPECT_EQ(readFile(img), before);
    // The document held three textures; one row means that the refusal also loaded the other
    // program's dictionary.
    EXPECT_EQ(document.rowCount(), 1u) << "the entry was read again";
}
