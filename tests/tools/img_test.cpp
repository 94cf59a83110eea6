// txdtool img: what each command prints, what it writes and what it refuses.
#include "tests/support/img_reader.h"
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox::test;

namespace {

// a.img of version 2: a.txd (a stream of 3000 bytes, 2 sectors), b.dff (700 bytes, 1 sector).
std::string smallArchive(const TempDir& dir, const std::string& name = "a.img")
{
    // The head takes sector 0 of 2048 bytes, so a.txd starts at 2048 and its 3000 bytes fill two
    // sectors up to 6144, where b.dff takes one more. The offsets expected in the tests below rest
    // on this layout.
    writeFile(dir.file(name), buildImgVersion2({{"a.txd", renderwareStream(3000, 1)}, {"b.dff", patternBytes(700, 2)}}));
    return dir.file(name);
}

}  // namespace

// Rows go to standard output and remarks on the layout to standard error, so the table stays the
// same shape whatever state the archive is in.
TEST(TxdtoolImg, ListPrintsEntriesInDirectoryOrderThenWhatTheLayoutNeeds)
{
    TempDir dir;
    const std::string img = smallArchive(dir);
    ProcessResult r = txdtool({"img", "list", img});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "name\toffset\tsize\na.txd\t2048\t4096\nb.dff\t6144\t2048\n");
    EXPECT_EQ(r.err, "");

    writeFile(dir.file("new.txd"), renderwareStream(5000, 3));
    // 5000 bytes need three sectors and b.dff stands right behind the two a.txd has, so the entry
    // moves to the end at 8192 and leaves 4096 bytes unused. A.TXD finds a.txd whatever the case,
    // and the directory keeps its own spelling.
    ASSERT_EQ(txdtool({"img", "replace", img, "A.TXD", dir.file("new.txd")}).exitCode, 0);
    r = txdtool({"img", "list", img});
    EXPECT_EQ(r.out, "name\toffset\tsize\na.txd\t8192\t6144\nb.dff\t6144\t2048\n");
    EXPECT_EQ(r.err, "the entries are out of directory order (run img compact)\n4096 bytes in holes (run img compact)\n");

    // Compaction lays the entries out in directory order again: a.txd from 2048 to 8192, then
    // b.dff to 10240. The end was 8192 + 6144 = 14336 before, hence the 4096 bytes saved.
    r = txdtool({"img", "compact", img});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "compaction saved 4096 bytes\n");
    r = txdtool({"img", "list", img});
    EXPECT_EQ(r.out, "name\toffset\tsize\na.txd\t2048\t6144\nb.dff\t8192\t2048\n");
    EXPECT_EQ(r.err, "");
}

TEST(TxdtoolImg, ListAsJsonWritesNamesAsCodePointsOfTheirBytes)
{
    TempDir dir;
    // The byte 0xE9 is no valid UTF-8 by itself, so it is printed as code point U+00E9, the two
    // bytes C3 A9. The second entry is empty: it has an offset, 4096, but takes no sector.
    writeFile(dir.file("a.img"), buildImgVersion2({{"caf\xe9\"\\.txd", patternBytes(10, 1)}, {"tab\t", {}}}));
    ProcessResult r = txdtool({"img", "list", "--json", dir.file("a.img")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "{\"entries\": [{\"name\": \"caf\xc3\xa9\\\"\\\\.txd\", \"offset\": 2048, \"size\": 2048}, "
                     "{\"name\": \"tab\\u0009\", \"offset\": 4096, \"size\": 0}], \"hole_bytes\": 0}\n");
}

TEST(TxdtoolImg, ListOfAHostileArchivePrintsTheSoundEntriesThenWhyTheRestWasPassedOver)
{
    TempDir dir;
    // Entries 1 and 2 claim the same sector, entry 3 would run from sector 2 to 11, and entry 4
    // fits but repeats the first name in another case.
    Bytes img = imgVersion2Head(4, {imgRecordVersion2(1, 1, 0, "ok"), imgRecordVersion2(1, 1, 0, "OK2"),
                                    imgRecordVersion2(2, 9, 0, "far"), imgRecordVersion2(2, 1, 0, "Ok")});
    // Three sectors in all, the head included, so entry 4 ends exactly at the end of the file and
    // is still sound.
    img.resize(3 * 2048, 0);
    writeFile(dir.file("a.img"), img);
    ProcessResult r = txdtool({"img", "list", dir.file("a.img")});
    // Passing entries over makes the exit code 1 even though rows are printed. A repeated name
    // alone drops no row: entry 4 is listed, while 2 and 3 are not.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "name\toffset\tsize\nok\t2048\t2048\nOk\t4096\t2048\n");
    EXPECT_EQ(r.err, "entries 1 and 4 are both named ok: the games read entry 1\n"
                     "entry 2 overlaps entry 1\nentry 3 lies past the end of the archive\n");
    // Not an archive at all.
    writeFile(dir.file("b.img"), {'n', 'o', 'p', 'e', 0, 0, 0, 0});
    r = txdtool({"img", "list", dir.file("b.img")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, dir.file("b.img") + " is not an IMG archive: it does not start with VER2 and has no .dir beside it\n");
}

TEST(TxdtoolImg, ExtractCutsAStreamAtItsChunksEndAndKeepsAnythingElseWhole)
{
    TempDir dir;
    const std::string img = smallArchive(dir);
    // The archive records only whole sectors, 4096 bytes here; the 3000 come back because the
    // stream's own chunk header tells its length.
    ASSERT_EQ(txdtool({"img", "extract", img, "a.TXD", dir.file("a.txd")}).exitCode, 0);
    EXPECT_EQ(readFile(dir.file("a.txd")), renderwareStream(3000, 1));
    ASSERT_EQ(txdtool({"img", "extract", img, "b.dff", dir.file("b.dff")}).exitCode, 0);
    // Pattern bytes carry no such length, so the zeros that fill the sector come out with them.
    Bytes sectors = patternBytes(700, 2);
    sectors.resize(2048, 0);
    EXPECT_EQ(readFile(dir.file("b.dff")), sectors);
    const ProcessResult r = txdtool({"img", "extract", img, "c.txd", dir.file("c.txd")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "the archive holds no entry c.txd\n");
    // The refused extraction must not leave an empty c.txd behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.img", "a.txd", "b.dff"}));
}

TEST(TxdtoolImg, ExtractAllWritesNothingOutsideTheFolder)
{
    TempDir dir;
    // The entry's name and the file it must become. A leading dot, slashes, backslashes, control
    // bytes and bytes above ASCII turn into \x and two hex digits; a dot further on stays. A name
    // already taken, case ignored, gets \x00 and a number: the second plain.txd ends in \x002, the
    // third in \x003.
    struct Case {
        std::string name;
        std::string file;
    } cases[] = {
        {"plain.txd", "plain.txd"},
        {"../up.txd", "\\x2e.\\x2fup.txd"},
        {"sub/x.txd", "sub\\x2fx.txd"},
        {"back\\slash", "back\\x5cslash"},
        {".hidden", "\\x2ehidden"},
        {"..", "\\x2e."},
        {"ctl\x01\x7f", "ctl\\x01\\x7f"},
        {"caf\xe9", "caf\\xe9"},
        {"PLAIN.TXD", "PLAIN.TXD\\x002"},
        {"plain.txd", "plain.txd\\x003"},
    };
    std::vector<ImgFile> files;
    // Length and pattern both depend on the index, so contents swapped between entries, the three
    // plain.txd above all, would show.
    for (size_t i = 0; i < std::size(cases); ++i) files.push_back({cases[i].name, patternBytes(10 + i, static_cast<uint8_t>(i))});
    writeFile(dir.file("a.img"), buildImgVersion2(files));
    ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
    // A link standing in the folder under an entry's name is replaced, not written through.
    writeFile(dir.file("outside"), {1, 2, 3});
    ASSERT_EQ(::symlink(dir.file("outside").c_str(), dir.file("out/plain.txd").c_str()), 0);

    const ProcessResult r = txdtool({"img", "extract-all", dir.file("a.img"), dir.file("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Had "../up.txd" been followed, up.txd would appear here beside the archive.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.img", "out", "outside"}));
    EXPECT_EQ(readFile(dir.file("outside")), (Bytes{1, 2, 3}));
    std::vector<std::string> expected, written;
    for (const Case& c : cases) expected.push_back(c.file);
    // The iterator gives no fixed order, hence the sorting. It doesn't descend either, so a folder
    // "sub" made by mistake would show up as a name of its own.
    for (const auto& e : std::filesystem::directory_iterator(dir.file("out"))) written.push_back(e.path().filename());
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The index comes from the element's address, so the loop must go by reference; a copy
        // would give a meaningless number.
        const size_t i = static_cast<size_t>(&c - cases);
        Bytes sectors = patternBytes(10 + i, static_cast<uint8_t>(i));
        sectors.resize(2048, 0);
        EXPECT_EQ(readFile(dir.file("out/" + c.file)), sectors);
    }
}

TEST(TxdtoolImg, AddTakesTheFilesNameAndRefusesANameTheArchiveHolds)
{
    TempDir dir;
    const std::string img = smallArchive(dir);
    writeFile(dir.file("new.col"), patternBytes(100, 5));
    EXPECT_EQ(txdtool({"img", "add", img, dir.file("new.col")}).exitCode, 0);
    EXPECT_EQ(txdtool({"img", "add", img, dir.file("new.col"), "other.col"}).exitCode, 0);
    // Read back by the test's own reader rather than by txdtool: added entries go to the end of
    // the directory.
    const std::vector<ImgRecord> records = readImgVersion2(readFile(img));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].name, "new.col");
    EXPECT_EQ(records[3].name, "other.col");

    // Taken after both additions, so each refusal below is held against an archive of four
    // entries.
    const Bytes before = readFile(img);
    // Names collide whatever their case, in add and rename alike. The long name has 24 bytes, one
    // more than fits.
    struct Refused {
        std::vector<std::string> args;
        std::string message;
    } refused[] = {
        {{"img", "add", img, dir.file("new.col"), "NEW.COL"}, "the archive already holds NEW.COL\n"},
        {{"img", "rename", img, "a.txd", "B.dff"}, "the archive already holds B.dff\n"},
        {{"img", "add", img, dir.file("new.col"), "a-name-of-twenty-four-by"},
         "the name a-name-of-twenty-four-by is longer than the 23 bytes an entry's name can be\n"},
        {{"img", "rename", img, "a.txd", "dir/a.txd"}, "an entry's name can't hold a '/'\n"},
        {{"img", "delete", img, "gone.txd"}, "the archive holds no entry gone.txd\n"},
        {{"img", "replace", img, "a.txd", dir.file("missing")}, "File not found\n"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.args[1]);
        const ProcessResult r = txdtool(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(readFile(img), before);
    }
}

TEST(TxdtoolImg, DeleteAndRenameChangeOnlyTheirEntry)
{
    TempDir dir;
    const std::string img = smallArchive(dir);
    // Only the name changes, so lamp.dff stays at 6144; deleting a.txd then moves nothing and
    // leaves its two sectors as a hole.
    ASSERT_EQ(txdtool({"img", "rename", img, "B.DFF", "lamp.dff"}).exitCode, 0);
    ASSERT_EQ(txdtool({"img", "delete", img, "a.txd"}).exitCode, 0);
    const ProcessResult r = txdtool({"img", "list", img});
    EXPECT_EQ(r.out, "name\toffset\tsize\nlamp.dff\t6144\t2048\n");
    EXPECT_EQ(r.err, "4096 bytes in holes (run img compact)\n");
}

TEST(TxdtoolImg, NewMakesAnEmptyArchiveOfEitherVersion)
{
    TempDir dir;
    // Version 1 is a pair, the directory in .dir and the contents in .img, where version 2 is a
    // single file. The option may stand before or after the path.
    EXPECT_EQ(txdtool({"img", "new", dir.file("gta3.img"), "--version", "1"}).exitCode, 0);
    EXPECT_EQ(txdtool({"img", "new", "--version", "2", dir.file("gta_sa.img")}).exitCode, 0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"gta3.dir", "gta3.img", "gta_sa.img"}));
    EXPECT_TRUE(readImgVersion2(readFile(dir.file("gta_sa.img"))).empty());
    // Either half of the version 1 pair names the archive.
    for (const char* archive : {"gta3.img", "gta3.dir", "gta_sa.img"}) {
        SCOPED_TRACE(archive);
        const ProcessResult r = txdtool({"img", "list", dir.file(archive)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "name\toffset\tsize\n");
    }
    writeFile(dir.file("x.txd"), renderwareStream(100, 1));
    ASSERT_EQ(txdtool({"img", "add", dir.file("gta3.dir"), dir.file("x.txd")}).exitCode, 0);
    EXPECT_EQ(readImgVersion1(readFile(dir.file("gta3.dir")), readFile(dir.file("gta3.img"))).size(), 1u);
    // An existing archive is refused, not emptied.
    const ProcessResult again = txdtool({"img", "new", dir.file("gta_sa.img"), "--version", "2"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, dir.file("gta_sa.img") + " already exists\n");
}

TEST(TxdtoolImg, UsageErrorsExit2)
{
    TempDir dir;
    const std::string img = smallArchive(dir);
    // Wrong arguments give 2, apart from the 1 of a command that was understood but failed. The
    // version has no default, so leaving it out is an error like giving 3.
    const std::vector<std::vector<std::string>> cases = {
        {"img"},
        {"img", "bogus", img},
        {"img", "list"},
        {"img", "list", img, "--long"},
        {"img", "extract", img, "a.txd"},
        {"img", "add", img},
        {"img", "new", dir.file("n.img"), "--version", "3"},
        {"img", "new", dir.file("n.img")},
    };
    for (const auto& args : cases) {
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, 2) << args.size();
        EXPECT_EQ(r.err.rfind("usage: txdtool img ", 0), 0u) << r.err;
    }
    // The arguments are refused before anything is written, so n.img never comes into being.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.img"}));
}
