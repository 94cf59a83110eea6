// Changes of an archive as the independent reader sees them afterwards: the changed entry holds its
// new bytes, every other entry its old ones; refusals leave every file byte for byte; writers wait
// for each other; reservations keep what windows may undo to.
#include "archive/archive_writer.h"
#include "archive/reservation.h"
#include "tests/archive/archive_fixtures.h"

#include <functional>
#include <sys/stat.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

using Contents = std::map<std::string, Bytes>;

// The files of the folder (not its folders) and their bytes.
std::map<std::string, Bytes> snapshot(const TempDir& dir)
{
    // Leaving folders out lets a snapshot taken before a reservation equal one taken during it, as
    // a reservation keeps its files in a folder beside the archive.
    std::map<std::string, Bytes> files;
    struct stat st;
    for (const std::string& name : dir.entries())
        if (::stat(dir.file(name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) files[name] = readFile(dir.file(name));
    return files;
}

// Keeps the directory's order, which the contents map loses by sorting its names.
std::vector<std::string> namesOf(const std::vector<ImgRecord>& records)
{
    std::vector<std::string> names;
    for (const ImgRecord& r : records) names.push_back(r.name);
    return names;
}

// Takes an open writer, so that a test can make several changes under one lock. The source file
// lives only for this call.
void replaceWith(img::ArchiveWriter& w, const std::string& name, const Bytes& bytes)
{
    DictionaryFile source = memoryFile(bytes);
    w.replace(name, source, 0, static_cast<int64_t>(bytes.size()));
}

void addAs(img::ArchiveWriter& w, const std::string& name, const Bytes& bytes)
{
    DictionaryFile source = memoryFile(bytes);
    w.add(name, source, 0, static_cast<int64_t>(bytes.size()));
}

// `expect` turns the contents read before the change into those wanted after it, so entries it
// does not touch are checked against their old bytes. `order` is separate because a map can't show
// the order of the records.
struct Change {
    const char* what;
    std::function<void(img::ArchiveWriter&)> run;
    std::function<void(Contents&)> expect;  // what the change makes of the entries' contents
    std::vector<std::string> order;
};

// 12000 bytes take six sectors of 2048, and the 100 bytes of kSmaller take one.
const Bytes kBigger = renderwareStream(12000, 9);
const Bytes kSmaller = patternBytes(100, 8);

// Names are looked up without regard to case but kept as they were written: replacing "D.TXD"
// changes d.txd and leaves its name, while renaming b.txd to "B.TXD" does change the spelling. A
// renamed entry keeps its place in the order, and an added one goes last.
std::vector<Change> changes()
{
    return {
        {"replace an entry by a bigger one", [](auto& w) { replaceWith(w, "a.txd", kBigger); },
         [](Contents& c) { c["a.txd"] = padded(kBigger); }, {"a.txd", "b.txd", "c.dff", "d.txd"}},
        {"replace the last entry by a smaller one", [](auto& w) { replaceWith(w, "D.TXD", kSmaller); },
         [](Contents& c) { c["d.txd"] = padded(kSmaller); }, {"a.txd", "b.txd", "c.dff", "d.txd"}},
        {"replace an entry by itself",
         [](auto& w) {
             // A copy, because the replacement changes the directory the entry comes from. The
             // source is the writer's own data file, so the entry is read from and written to the
             // same file, in whole sectors to keep the padding equal too.
             const img::Entry e = w.entry("b.txd");
             w.replace("b.txd", w.data(), e.offsetBytes(), e.sizeBytes());
         },
         [](Contents&) {}, {"a.txd", "b.txd", "c.dff", "d.txd"}},
        {"add an entry", [](auto& w) { addAs(w, "e.col", kSmaller); }, [](Contents& c) { c["e.col"] = padded(kSmaller); },
         {"a.txd", "b.txd", "c.dff", "d.txd", "e.col"}},
        {"add an empty entry", [](auto& w) { addAs(w, "empty", {}); }, [](Contents& c) { c["empty"] = {}; },
         {"a.txd", "b.txd", "c.dff", "d.txd", "empty"}},
        {"delete the first entry", [](auto& w) { w.remove("a.txd"); }, [](Contents& c) { c.erase("a.txd"); },
         {"b.txd", "c.dff", "d.txd"}},
        {"delete an entry in the middle", [](auto& w) { w.remove("c.dff"); }, [](Contents& c) { c.erase("c.dff"); },
         {"a.txd", "b.txd", "d.txd"}},
        {"delete the last entry", [](auto& w) { w.remove("d.txd"); }, [](Contents& c) { c.erase("d.txd"); },
         {"a.txd", "b.txd", "c.dff"}},
        {"rename an entry", [](auto& w) { w.rename("c.dff", "lamp.dff"); },
         [](Contents& c) {
             c["lamp.dff"] = c["c.dff"];
             c.erase("c.dff");
         },
         {"a.txd", "b.txd", "lamp.dff", "d.txd"}},
        {"rename an entry to another case of its name", [](auto& w) { w.rename("b.txd", "B.TXD"); },
         [](Contents& c) {
             // The map's keys do tell case apart, so the old spelling has to be erased like any
             // other old name.
             c["B.TXD"] = c["b.txd"];
             c.erase("b.txd");
         },
         {"a.txd", "B.TXD", "c.dff", "d.txd"}},
        {"compact after changes",
         [](auto& w) {
             // All three changes go through one writer, so the compaction must work on the
             // directory as the first two left it and not as it was when opened.
             replaceWith(w, "a.txd", kBigger);
             w.remove("c.dff");
             w.compact();
         },
         [](Contents& c) {
             c["a.txd"] = padded(kBigger);
             c.erase("c.dff");
         },
         {"a.txd", "b.txd", "d.txd"}},
    };
}

}  // namespace

// Each change gets a fresh archive in its own folder, so that one row's result can't hide or cause
// another's.
TEST(ArchiveChanges, TheChangedEntryHoldsItsNewBytesAndEveryOtherItsOld)
{
    for (int version : {1, 2}) {
        for (const Change& c : changes()) {
            SCOPED_TRACE(std::string(c.what) + " in version " + std::to_string(version));
            TempDir dir;
            const std::string img = writeArchive(dir, version, fourEntries());
            Contents expected = contentsOf(img, version);
            {
                // The writer is closed at the end of the block, before the independent reader
                // opens the files.
                img::ArchiveWriter writer(img);
                c.run(writer);
            }
            c.expect(expected);
            const std::vector<ImgRecord> records = recordsOf(img, version);
            EXPECT_EQ(namesOf(records), c.order);
            EXPECT_EQ(contentsOf(img, records), expected);
            // Nothing is left beside the archive.
            EXPECT_EQ(dir.entries().size(), version == 1 ? 2u : 1u);
        }
    }
}

TEST(ArchiveChanges, CompactionLeavesNoHolesAndKeepsTheOrder)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const std::string img = writeArchive(dir, version, fourEntries());
        {
            img::ArchiveWriter writer(img);
            replaceWith(writer, "b.txd", kBigger);  // b's data goes to the end, its sectors a hole
            replaceWith(writer, "a.txd", kSmaller);
        }
        const Contents before = contentsOf(img, version);
        int64_t saved = 0;
        {
            // A new writer, so the compaction starts from what the first one left on disk.
            img::ArchiveWriter writer(img);
            saved = writer.compact();
        }
        const std::vector<ImgRecord> records = recordsOf(img, version);
        EXPECT_EQ(contentsOf(img, records), before);
        EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a.txd", "b.txd", "c.dff", "d.txd"}));
        // A version 2 archive keeps its directory in sector 0, so data starts at sector 1; version
        // 1 has it in the .dir, and data starts at 0.
        uint32_t at = version == 2 ? 1 : 0;
        for (const ImgRecord& r : records) {
            // Each entry must start exactly where the one before it ends, which rules out holes
            // and overlaps and also shows that the data lies in directory order.
            EXPECT_EQ(r.offset, at) << r.name;
            at += r.size;
        }
        // The file must end with the last entry's last sector, so the freed tail has been cut off
        // and not just left unused.
        EXPECT_EQ(readFile(img).size(), at * kImgSector);
        EXPECT_GT(saved, 0);
        // A compact archive is left alone.
        img::ArchiveWriter again(img);
        // Zero means that nothing was saved, so a caller can compact repeatedly without harm.
        EXPECT_EQ(again.compact(), 0);
    }
}

TEST(ArchiveChanges, AVersion2DirectoryGrowingIntoTheFirstEntryMovesItToTheEndFirst)
{
    // 63 records fill the directory's sector to its last 24 bytes: the 64th needs the first entry's.
    std::vector<ImgFile> files;
    // Each entry fits in one sector, so together they fill sectors 1 to 63. Lengths and patterns
    // differ, so an entry pointed at another's sector would show.
    for (int i = 0; i < 63; ++i) files.push_back({"e" + std::to_string(i), patternBytes(100 + i, static_cast<uint8_t>(i))});
    TempDir dir;
    const std::string img = writeArchive(dir, 2, files);
    // The test means something only if e0 lies directly behind the directory's sector, in the way
    // of its growth.
    ASSERT_EQ(recordsOf(img, 2)[0].offset, 1u);
    Contents expected = contentsOf(img, 2);
    {
        img::ArchiveWriter writer(img);
        // The directory goes from 2024 bytes to 8 + 64 * 32 = 2056, eight more than a sector
        // holds.
        addAs(writer, "new.txd", kBigger);
    }
    expected["new.txd"] = padded(kBigger);
    const std::vector<ImgRecord> records = recordsOf(img, 2);
    EXPECT_EQ(contentsOf(img, records), expected);
    EXPECT_EQ(records.size(), 64u);
    // e1 to e62 stay in sectors 2 to 63, so an offset above 63 is past all of them.
    EXPECT_GT(records[0].offset, 63u);  // e0 now lies after the others
}

// Every refusal is checked for its exact text and for files left byte for byte, while the writer
// is still open.
TEST(ArchiveChanges, RefusalsSayWhyAndLeaveEveryFileAsItWas)
{
    TempDir sparse;
    {
        DictionaryFile huge = DictionaryFile::create(sparse.file("huge"));
        // Seeking and then cutting the file there gives it a length of 65536 sectors, one more
        // than a version 2 entry can have, without writing 128 MiB.
        huge.seek(int64_t{65536} * kImgSector);
        huge.truncate();
    }
    struct Refusal {
        const char* what;
        int version;
        std::function<void(img::ArchiveWriter&)> run;
        std::string message;
    };
    // The cases sit right at their limits: 24 letters against the 23 allowed, 65536 sectors
    // against 65535. The name with a NUL is built with an explicit length, as it would otherwise
    // end at the NUL and be the valid name "a".
    const Refusal refusals[] = {
        {"a name the archive holds in another case", 2, [](auto& w) { addAs(w, "A.TXD", kSmaller); },
         "the archive already holds A.TXD"},
        {"a rename onto another entry's name", 1, [](auto& w) { w.rename("a.txd", "C.dff"); },
         "the archive already holds C.dff"},
        {"a name longer than 23 bytes", 1, [](auto& w) { addAs(w, std::string(24, 'n'), kSmaller); },
         "the name nnnnnnnnnnnnnnnnnnnnnnnn is longer than the 23 bytes an entry's name can be"},
        {"a name with a slash", 2, [](auto& w) { w.rename("a.txd", "x/a.txd"); }, "an entry's name can't hold a '/'"},
        {"a name with a NUL", 2, [](auto& w) { addAs(w, std::string("a\0b", 3), kSmaller); },
         "an entry's name can't hold a NUL byte"},
        {"an entry the archive does not hold", 1, [](auto& w) { replaceWith(w, "z.txd", kSmaller); },
         "the archive holds no entry z.txd"},
        {"a delete of an entry the archive does not hold", 2, [](auto& w) { w.remove("z.txd"); },
         "the archive holds no entry z.txd"},
        {"a version 2 entry of more than 65,535 sectors", 2,
         [&](auto& w) {
             DictionaryFile source = DictionaryFile::openReadOnly(sparse.file("huge"));
             w.replace("a.txd", source, 0, source.size());
         },
         "a.txd is 65536 sectors long; a version 2 archive's entry can be at most 65535 sectors (128 MiB - 2 KiB)"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        const std::string img = writeArchive(dir, r.version, fourEntries());
        // Taken before the writer opens, so the comparison also catches a file that merely opening
        // the archive would add or alter.
        const auto before = snapshot(dir);
        img::ArchiveWriter writer(img);
        try {
            r.run(writer);
            ADD_FAILURE() << "not refused";
        } catch (const img::ArchiveError& e) {
            EXPECT_EQ(e.what(), r.message);
        }
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST(ArchiveChanges, ADamagedArchiveIsReadButNeverWritten)
{
    TempDir dir;
    const std::string img = writeArchive(dir, 1, fourEntries());
    Bytes damaged = readFile(dir.file("a.dir"));
    // Four records of 32 bytes are 128; without the last 5 there are 123, which is three whole
    // records and a torn one. Hence the length in the message and the three entries still readable
    // at the end.
    damaged.resize(damaged.size() - 5);
    writeFile(dir.file("a.dir"), damaged);
    const auto before = snapshot(dir);
    try {
        // The refusal must come from opening the writer, before any change can be asked for.
        img::ArchiveWriter writer(img);
        ADD_FAILURE() << "a damaged archive was opened for writing";
    } catch (const img::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the archive's directory is damaged (the directory's length, 123 bytes, is not a multiple of 32); "
                  "nothing is written to it");
    }
    EXPECT_EQ(snapshot(dir), before);
    // The entries that are sound are still read.
    EXPECT_EQ(img::Archive::open(img).directory().entries.size(), 3u);
}

TEST(ArchiveChanges, ASecondWriterWaitsThenSaysTheArchiveIsBeingChanged)
{
    // Version 2 has one file to lock. For version 1 the test holds the .dir alone, which shows
    // that the writer needs both files and does not go ahead with just the .img.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const std::string img = writeArchive(dir, version, fourEntries());
        // The .img is locked first; for version 1 a writer that holds only the .dir also holds it off.
        DictionaryLock held(version == 1 ? dir.file("a.dir") : img);
        // A clock that moves only when the lock pauses: each pause adds its length instead of
        // sleeping, so the whole wait passes at once and the result does not depend on the
        // machine's speed.
        auto clock = std::chrono::steady_clock::time_point{};
        DictionaryLock::Options options;
        options.now = [&] { return clock; };
        options.pause = [&](std::chrono::milliseconds d) { clock += d; };
        try {
            img::ArchiveWriter writer(img, options);
            ADD_FAILURE() << "two writers at once";
        } catch (const DictionaryBusyError& e) {
            EXPECT_EQ(std::string(e.what()), "the dictionary is being changed by another program");
        }
        // The writer must have kept trying for at least five seconds of that clock before giving
        // up.
        EXPECT_GE(clock - std::chrono::steady_clock::time_point{}, std::chrono::milliseconds(5000));
    }
}

TEST(ArchiveChanges, TheNextChangeRemovesACopyAKilledChangeLeft)
{
    TempDir dir;
    const std::string img = writeArchive(dir, 1, fourEntries());
    // One leftover beside each of the two files, so the clean-up has to cover the .dir as well as
    // the .img.
    writeFile(dir.file(".a.dir.pelvanox-Ab12Cd"), {1, 2, 3});
    writeFile(dir.file(".a.img.pelvanox-Zz99Yy"), {4});
    // The rename has nothing to do with the leftovers; any change is expected to clear them on its
    // way.
    img::ArchiveWriter(img).rename("a.txd", "z.txd");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.dir", "a.img"}));
}

TEST(ArchiveReservations, CompactionWaitsForWindowsWithUndoSteps)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const std::string img = writeArchive(dir, version, fourEntries());
        { img::ArchiveWriter(img).remove("b.txd"); }
        // Taken once b.txd is removed, so there is a hole and compaction has a reason to run;
        // without it the refusal could not be told from having nothing to do.
        const auto before = snapshot(dir);
        {
            // The reservation lasts as long as this object, and the block's end releases it.
            img::Reservation window(img);
            window.keep({{1, 2}});
            try {
                img::ArchiveWriter(img).compact();
                ADD_FAILURE() << "compacted under a reservation";
            } catch (const img::ArchiveError& e) {
                EXPECT_EQ(std::string(e.what()), img::kReservedArchiveText);
            }
            // The refusal has to come before the first write, since a compaction given up halfway
            // would already have moved data.
            EXPECT_EQ(snapshot(dir), before);
        }
        // The window is gone: compaction goes ahead and nothing is left beside the archive.
        EXPECT_GT(img::ArchiveWriter(img).compact(), 0);
        // The reservation's own folder has to be gone too, or the count would be one higher.
        EXPECT_EQ(dir.entries().size(), version == 1 ? 2u : 1u);
    }
}

TEST(ArchiveReservations, AReservationWhoseProcessIsGoneIsClearedByTheNextChange)
{
    TempDir dir;
    const std::string img = writeArchive(dir, 2, fourEntries());
    // What a killed window leaves: the folder with its lock file, which nobody holds.
    ASSERT_EQ(::mkdir(dir.file(".a.img.pelvanox-reserved-Qw12Er").c_str(), 0700), 0);
    // The lock file exists but no process holds a lock on it. That, and not the folder's presence,
    // is what tells a dead reservation from a live one.
    writeFile(dir.file(".a.img.pelvanox-reserved-Qw12Er/.lock"), {});
    writeFile(dir.file(".a.img.pelvanox-reserved-Qw12Er/sectors"), {'1', ' ', '2', '\n'});
    img::ArchiveWriter writer(img);
    // Not counted and, as the next check shows, removed from disk, so a killed window can't block
    // compaction for good.
    EXPECT_EQ(writer.reserved().count, 0u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.img"}));
}

TEST(ArchiveReservations, AVersion2DirectoryDoesNotGrowIntoReservedSectors)
{
    std::vector<ImgFile> files;
    // The same full directory sector as in the growth test above: 63 records fit and the 64th
    // needs sector 1.
    for (int i = 0; i < 63; ++i) files.push_back({"e" + std::to_string(i), patternBytes(10, static_cast<uint8_t>(i))});
    TempDir dir;
    const std::string img = writeArchive(dir, 2, files);
    // A window replaced e0 and may undo to its old sector 1.
    { replaceWith(*std::make_unique<img::ArchiveWriter>(img), "e0", kSmaller); }
    // Made after e0 has moved away, so no entry is left in sector 1 and the reservation alone
    // keeps the directory out of it.
    img::Reservation window(img);
    window.keep({{1, 2}});
    const Bytes before = readFile(img);
    // Opened while the window lives, so the refusal must come from the reservation and not from a
    // lock held by another writer.
    img::ArchiveWriter writer(img);
    try {
        addAs(writer, "new.txd", kSmaller);
        ADD_FAILURE() << "the directory grew into reserved sectors";
    } catch (const img::ArchiveError& e) {
        EXPECT_EQ(std::string(e.what()), img::kReservedArchiveText);
    }
    // Neither the new entry's data nor its record may have been written: the need to grow has to
    // be checked before anything is put into the file.
    EXPECT_EQ(readFile(img), before);
}
