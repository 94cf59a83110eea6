// Dictionary commands on ARCHIVE:NAME: each does what it does on the extracted file, writes into
// the entry alone, and refuses what it refuses with the archive as it was.
#include "tests/archive/archive_fixtures.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>

using namespace pelvanox::test;

namespace {

Bytes twoTextures()
{
    // Sizes and seeds differ so that a command hitting the wrong row shows in the bytes. Row 1 is
    // body and row 2 glass, the numbers the commands below use.
    DictionarySpec spec;
    spec.textures.push_back({.name = "body", .depth = 32, .width = 8, .height = 8});
    spec.textures.push_back({.name = "glass", .depth = 32, .width = 4, .height = 4, .seed = 3});
    return buildDictionary(spec);
}

// veh.txd between two entries that are no dictionaries.
std::vector<ImgFile> vehicleArchive()
{
    // With a neighbour on each side, a write that strays before or after the dictionary changes
    // the content of another entry.
    return {{"a.col", patternBytes(3000, 1)}, {"veh.txd", twoTextures()}, {"z.dff", patternBytes(700, 2)}};
}

// The content of the entry as img extract gives it.
Bytes extracted(const TempDir& dir, const std::string& img, const std::string& name)
{
    const std::string out = dir.file("extracted-" + name);
    // EXPECT is used because ASSERT cannot return from a function with a result. If no file was
    // written, readFile throws and the test fails there.
    EXPECT_EQ(txdtool({"img", "extract", img, name, out}).exitCode, 0);
    return readFile(out);
}

}  // namespace

TEST(ArchiveEntryCommands, EachCommandDoesToTheEntryWhatItDoesToTheExtractedFile)
{
    // Each command is run with the same args on a loose file and on the entry; `what` only labels
    // a failure.
    struct Command {
        const char* what;
        std::vector<std::string> args;  // after FILE
        const char* command;
    } commands[] = {
        {"list", {"--long"}, "list"},
        {"rename", {"1", "paint"}, "rename"},
        {"alpha used", {"2", "off"}, "alpha-used"},
        {"a texture deleted: the entry's length changes", {"1"}, "delete"},
        {"a texture duplicated", {"2"}, "duplicate"},
        {"a new image", {}, "new-image"},
        {"a header field", {"1", "width=16"}, "header"},
    };
    for (int version : {1, 2}) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
            // Every command gets its own folder and archive, so no change carries over into the
            // next case.
            TempDir dir;
            const std::string img = writeArchive(dir, version, vehicleArchive());
            const std::map<std::string, Bytes> before = contentsOf(img, version);
            const std::string loose = dir.file("loose.txd");
            writeFile(loose, extracted(dir, img, "veh.txd"));

            // The entry is stored as veh.txd and asked for in capitals, so each case also needs
            // names to match regardless of case.
            std::vector<std::string> onLoose{c.command, loose}, onEntry{c.command, img + ":VEH.TXD"};
            onLoose.insert(onLoose.end(), c.args.begin(), c.args.end());
            onEntry.insert(onEntry.end(), c.args.begin(), c.args.end());
            // The loose run supplies the expected exit code, output and bytes, so the table needs
            // no expected results of its own. It must get the same dictionary, hence the
            // extraction before either command runs.
            const ProcessResult expected = txdtool(onLoose);
            const ProcessResult r = txdtool(onEntry);
            EXPECT_EQ(r.exitCode, expected.exitCode);
            EXPECT_EQ(r.out, expected.out);
            EXPECT_EQ(r.err, expected.err);
            EXPECT_EQ(extracted(dir, img, "veh.txd"), readFile(loose));
            // The target entry is taken out of both maps; the names and contents that remain must
            // be equal, even when delete or duplicate changes the entry's length.
            std::map<std::string, Bytes> others = contentsOf(img, version), othersBefore = before;
            others.erase("veh.txd");
            othersBefore.erase("veh.txd");
            EXPECT_EQ(others, othersBefore);
            // A name starting with a dot would be a working file that the command did not remove.
            for (const std::string& name : dir.entries()) EXPECT_NE(name[0], '.') << "left beside the archive: " << name;
        }
    }
}

TEST(ArchiveEntryCommands, NewAddsTheEntryAndRefusalsLeaveTheArchiveAsItWas)
{
    TempDir dir;
    const std::string img = writeArchive(dir, 2, vehicleArchive());
    ProcessResult r = txdtool({"new", img + ":new.txd"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, img + ":new.txd\n");
    EXPECT_EQ(txdtool({"list", img + ":new.txd"}).exitCode, 0);
    // The three entries of vehicleArchive and the new one.
    EXPECT_EQ(recordsOf(img, 2).size(), 4u);


    // build: the folder that export-all made of an entry, built into a new entry and a loose file.
    ASSERT_EQ(txdtool({"export-all", img + ":veh.txd", dir.file("pictures")}).exitCode, 0);
    r = txdtool({"build", img + ":made.txd", dir.file("pictures")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, img + ":made.txd\n");
    ASSERT_EQ(txdtool({"build", dir.file("made.txd"), dir.file("pictures")}).exitCode, 0);
    // Building into an archive must give the same bytes as building a loose file from the same
    // pictures.
    EXPECT_EQ(extracted(dir, img, "made.txd"), readFile(dir.file("made.txd")));

    // Taken after new.txd and made.txd were added, since the refusals below need made.txd to
    // exist.
    const Bytes before = readFile(img);
    struct Refused {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } refused[] = {
        {"new onto an entry that exists", {"new", img + ":Veh.txd"}, "the archive already holds Veh.txd\n"},
        {"build onto an entry that exists", {"build", img + ":made.TXD", dir.file("pictures")},
         "the archive already holds made.TXD\n"},
        {"a missing entry", {"list", img + ":gone.txd"}, "the archive holds no entry gone.txd\n"},
        {"a change of a missing entry", {"rename", img + ":gone.txd", "1", "x"}, "the archive holds no entry gone.txd\n"},
        {"an entry that is no dictionary", {"rename", img + ":z.dff", "1", "x"}, ""},
        {"a row the entry does not hold", {"rename", img + ":veh.txd", "9", "x"}, ""},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        r = txdtool(c.args);
        EXPECT_NE(r.exitCode, 0);
        if (!c.message.empty()) {
            EXPECT_EQ(r.err, c.message);
        }
        // The whole file is compared, so a change to the directory or the padding would count as
        // well as one to an entry.
        EXPECT_EQ(readFile(img), before);
    }
}

TEST(ArchiveEntryCommands, AnEntryIsReadToItsChunksEndSoItsSectorPaddingIsNoTrailingBytes)
{
    TempDir dir;
    const std::string img = writeArchive(dir, 2, vehicleArchive());
    // The dictionary is 616 bytes long. If it ended exactly on a sector boundary there would be no
    // padding, and the test would pass without showing anything.
    ASSERT_NE(twoTextures().size() % kImgSector, 0u) << "the dictionary must leave padding in its last sector";
    const Bytes before = readFile(img);
    const ProcessResult r = txdtool({"trim", img + ":veh.txd"});
    EXPECT_EQ(r.exitCode, 0);
    // Were the padding read as part of the entry, trim would find bytes after the dictionary and
    // remove them.
    EXPECT_EQ(r.err, "no unneeded bytes\n");
    EXPECT_EQ(readFile(img), before);
}
