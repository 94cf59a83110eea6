#include "tests/support/independent_fixtures.h"
#include "tests/support/txd_builder.h"
#include "tests/support/strict_reader.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace pelvanox::test;

namespace {

const char* kHeading = "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend\n";

}  // namespace

TEST(TxdtoolList, PrintsRowsWithEscapedNames)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm", .depth = 8, .width = 2, .height = 2},
                     {.name = std::string("a\tb\\c\xe9", 6), .depth = 32, .width = 1, .height = 1}};
    spec.closingBytes = false;  // read by the positional walk
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    ProcessResult r = txdtool({"list", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(kHeading) + "road\troadm\t8\t2\t2\t140\t1032\t1172\n" +
                         "a\\x09b\\x5cc\\xe9\t\t32\t1\t1\t1296\t8\t1304\n");
    EXPECT_EQ(r.err, "");
}

// A damaged file lists what reads before the damage and says what the damage is, as a reading
// command that did its work; every write refuses with the same text and the file stays as it was.
TEST(TxdtoolList, DamagedFilePrintsRowsThenTheDamage)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one", .depth = 32, .width = 1, .height = 1}};
    spec.countOverride = 3;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    ProcessResult r = txdtool({"list", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(kHeading) + "one\t\t32\t1\t1\t140\t8\t148\n");
    EXPECT_EQ(r.err, "this dictionary is damaged: it holds 1 of the 3 textures its count says\n");
}

// A file cut inside its second texture: one row, the damage said by every reading command, and
// every write refused with it, the file byte for byte as it was.
TEST(TxdtoolList, ACutFileReadsItsFirstRowAndRefusesEveryWrite)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one", .depth = 32, .width = 2, .height = 2}, {.name = "two", .depth = 32, .width = 8, .height = 8}};
    Bytes bytes = buildDictionary(spec);
    bytes.resize(300);
    const std::string path = dir.file("t.txd");
    writeFile(path, bytes);
    writeFile(dir.file("in.png"), Bytes{});
    const std::string damage = "this dictionary is damaged: it ends at byte 300 inside texture 2\n";
    ProcessResult r = txdtool({"list", path});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(kHeading) + "one\t\t32\t2\t2\t140\t20\t160\n");
    EXPECT_EQ(r.err, damage);
    const std::vector<std::vector<std::string>> writes = {
        {"delete", path, "1"},         {"rename", path, "1", "x"}, {"import", path, "1", dir.file("in.png")},
        {"trim", path},                {"new-image", path},        {"duplicate", path, "1"},
        {"alpha-used", path, "1", "off"}, {"header", path, "1", "compression=1"}};
    for (const auto& command : writes) {
        SCOPED_TRACE(command[0]);
        r = txdtool(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, damage);
        EXPECT_EQ(readFile(path), bytes);
    }
}

// A FIFO in the dictionary's place: every command says so at once, none waits on it.
TEST(Txdtool, AFifoIsRefusedWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir.file("t.txd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"list", fifo}, {"rename", fifo, "1", "x"}, {"trim", fifo}, {"new", fifo}}) {
        SCOPED_TRACE(command[0]);
        const ProcessResult r = txdtool(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, fifo + " is not a regular file\n");
    }
}

// A dictionary of no textures says so, and reads.
TEST(TxdtoolList, ACountOfZeroSaysSo)
{
    TempDir dir;
    for (bool chunks : {true, false}) {
        SCOPED_TRACE(chunks ? "stream" : "positional");
        DictionarySpec spec;
        spec.closingBytes = chunks;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        const ProcessResult r = txdtool({"list", dir.file("t.txd")});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, std::string(kHeading));
        EXPECT_EQ(r.err, "this dictionary holds no textures\n");
    }
}

TEST(TxdtoolList, ReportsUnneededBytesWithoutChangingTheFile)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one"}};
    spec.trailing = Bytes(2048, 0xCD);
    const Bytes bytes = buildDictionary(spec);
    writeFile(dir.file("t.txd"), bytes);
    ProcessResult r = txdtool({"list", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "this file contains 2048 unneeded bytes after end\n");
    EXPECT_EQ(readFile(dir.file("t.txd")), bytes);
}

TEST(TxdtoolTrim, CutsAtTheContentEndOrSaysThereIsNothing)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one"}};
    spec.trailing = Bytes(100, 0xCD);
    Bytes bytes = buildDictionary(spec);
    writeFile(dir.file("t.txd"), bytes);
    ProcessResult r = txdtool({"trim", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const Bytes trimmed = readFile(dir.file("t.txd"));
    EXPECT_EQ(trimmed.size(), bytes.size() - 100);  // the dictionary chunk ends where the fill begins
    EXPECT_TRUE(std::equal(trimmed.begin(), trimmed.end(), bytes.begin()));
    r = txdtool({"trim", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "no unneeded bytes\n");
    EXPECT_EQ(readFile(dir.file("t.txd")), trimmed);
}

// A file an earlier version left (its size field the positional rule's, the mark behind it) with
// bytes behind the mark: trim writes its rows again as a well-formed stream, nothing behind it.
TEST(TxdtoolTrim, AMarkEndedFileWithBytesBehindItBecomesWellFormed)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "one", 2, 2), pcTexture(PcFormat::Pal8, "two", 4, 4)};
    spec.closingBytes = false;
    spec.editorMark = true;
    spec.trailing = Bytes(40, 0xCD);
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    ProcessResult r = txdtool({"trim", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Bytes trimmed = readFile(dir.file("t.txd"));
    DictionarySpec wellFormed = spec;
    wellFormed.closingBytes = true;
    wellFormed.editorMark = false;
    wellFormed.trailing.clear();
    EXPECT_NO_THROW(readStrict(trimmed));
    EXPECT_EQ(trimmed, buildDictionary(wellFormed));
    r = txdtool({"trim", dir.file("t.txd")});
    EXPECT_EQ(r.err, "no unneeded bytes\n");
}

TEST(Txdtool, UsageAndFailureExitCodes)
{
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{}, 2, ""},
        {{"frobnicate", "x"}, 2, ""},
        {{"list"}, 2, "usage: txdtool list [--long] [--json] FILE\n"},
        {{"list", dir.file("missing.txd")}, 1, "File not found\n"},
        {{"trim", dir.file("missing.txd")}, 1, "File not found\n"},
    };
    for (const auto& c : cases) {
        ProcessResult r = txdtool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (!c.err.empty()) EXPECT_EQ(r.err, c.err);
        else EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

// The long list says what each texture is: a dictionary of every PC format by another writer,
// and textures of other platforms, whose rows say what their structs let the editor read.
TEST(TxdtoolList, LongListSaysFormatLevelsAndPlatform)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    const std::vector<ManifestRow> manifest = readManifest();
    ProcessResult r = txdtool({"list", "--long", independentFixturesDir() + "/mix.txd"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend\tformat\tlevels\tplatform");
    size_t rows = 0;
    for (const ManifestRow& m : manifest) {
        if (m.file != "mix.txd") continue;
        ASSERT_TRUE(std::getline(lines, line));
        const std::string tail = "\t" + m.format + "\t" + std::to_string(m.levels) + "\tPC";
        EXPECT_EQ(line.substr(0, m.name.size() + 1), m.name + "\t");
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
        ++rows;
    }
    EXPECT_EQ(rows, 14u);

    TempDir dir;
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::Dxt1, "pc", 4, 4), pcTexture(PcFormat::R8888, "xbox", 4, 4),
                     pcTexture(PcFormat::R8888, "ps2", 4, 4), pcTexture(PcFormat::R8888, "odd", 4, 4)};
    spec.textures[1].platformId = 5;
    spec.textures[2].platformId = 0x00325350;  // "PS2\0"
    spec.textures[3].platformId = 77;
    spec.textures[3].rasterFormat = 0x1234;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    r = txdtool({"list", "--long", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> tails;
    std::istringstream all(r.out);
    std::getline(all, line);
    while (std::getline(all, line)) {
        const size_t end = line.find('\t');
        size_t at = line.size();
        for (int k = 0; k < 3; ++k) at = line.rfind('\t', at - 1);
        tails.push_back(line.substr(0, end) + line.substr(at));
    }
    EXPECT_EQ(tails, (std::vector<std::string>{"pc\tDXT1\t1\tPC", "xbox\t8888\t1\tXbox", "(PS2 texture)\t0x0500\t\tPS2",
                                               "odd\t0x1234\t1\t77"}));
}

// Sizes that can't be real are said: a count with its top bit set lists what the file holds, a
// raster longer than the file ends the rows before it.
TEST(TxdtoolList, SizesThatCantBeRealAreSaid)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one", .depth = 32, .width = 1, .height = 1}};
    spec.closingBytes = false;
    spec.countOverride = 0xFFFFFFFFu;
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    ProcessResult r = txdtool({"list", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "this dictionary is damaged: it holds 1 of the 4294967295 textures its count says\n");

    spec.countOverride = 1;
    spec.textures[0].width = 65535;
    spec.textures[0].height = 65535;
    spec.textures[0].raster = Bytes(8, 1);
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    r = txdtool({"list", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "this dictionary is damaged: it ends at byte 148 inside texture 1\n");
}

// A path that is not UTF-8 reaches the document byte for byte from txdtool's arguments.
TEST(Txdtool, PathsThatAreNotUtf8ReachTheDictionary)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one"}};
    const std::string path = dir.file("caf\xe9.txd");  // Latin-1, not UTF-8
    writeFile(path, buildDictionary(spec));
    ProcessResult r = txdtool({"rename", path, "1", "two"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = txdtool({"list", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\ntwo\t"), std::string::npos) << r.out;
}
