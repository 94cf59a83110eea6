// txdtool check: one TAB-separated line per finding in the order of the PATHs given, exit 1 when
// anything is found, 0 when nothing is, 2 on a usage error; --json the same findings as an array.
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>

using namespace pelvanox::test;

namespace {

// A 4 x 4 8888 texture of one level whose every alpha is `alpha`, flagged as having alpha.
TextureSpec texture(std::string name, uint8_t alpha)
{
    TextureSpec t = pcTexture(PcFormat::R8888, std::move(name), 4, 4, 1);
    // Alpha is the last of a pixel's four bytes, so the 64-byte level has it at 3, 7, up to 63. A
    // value of 255 throughout brings the alpha-unused finding; 0 avoids it.
    for (size_t i = 3; i < t.levels[0].bytes.size(); i += 4) t.levels[0].bytes[i] = alpha;
    return t;
}

// Both texts must match txdtool's messages to the letter, so a change of wording there has to be
// made here too.
const char* kUnused = "flagged as having alpha but every alpha is 255: the game blends it for nothing, a format "
                      "without alpha would do";
// The row number is part of the text, so a fixture must keep the first holder of the name in row
// 1.
const char* kDuplicate = "row 1 has the same name: the game takes that one and never this";

}  // namespace

TEST(TxdtoolCheck, PrintsFindingsInPathOrderAndExitsByWhatItFound)
{
    TempDir dir;
    const std::string clean = dir.file("clean.txd"), faulty = dir.file("faulty.txd"), missing = dir.file("none.txd");
    writeFile(clean, buildDictionary({.textures = {texture("a", 0)}}));
    // The names differ only in case and still count as duplicates. The tab inside them would split
    // a column if printed raw. Row 2 earns both findings, which fixes their order.
    writeFile(faulty, buildDictionary({.textures = {texture("r\toad", 0), texture("R\toad", 255)}}));
    const Bytes before = readFile(faulty);

    ProcessResult r = txdtool({"check", clean});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");

    r = txdtool({"check", faulty, clean, missing});
    EXPECT_EQ(r.exitCode, 1);
    const std::string row2 = faulty + "\t2\tR\\x09oad\t";
    // Everything before the last mention of the missing file must be these two lines; the clean
    // file adds none.
    EXPECT_EQ(r.out.substr(0, r.out.rfind(missing)),
              row2 + "alpha-unused\t" + kUnused + "\n" + row2 + "duplicate-name\t" + kDuplicate + "\n");
    // rfind with position 0 asks whether the line starts this way, which leaves the reason after
    // "unreadable" open. The reason must not repeat the path, or the last mention would lie inside
    // it.
    EXPECT_EQ(r.out.substr(r.out.rfind(missing)).rfind(missing + "\t-\t-\tunreadable\t", 0), 0u) << r.out;
    EXPECT_EQ(readFile(faulty), before);

    r = txdtool({"check", "--json", faulty});
    EXPECT_EQ(r.exitCode, 1);
    const std::string object = "{\"path\": \"" + faulty + "\", \"row\": 2, \"texture\": \"R\\u0009oad\", \"code\": ";
    EXPECT_EQ(r.out, "[" + object + "\"alpha-unused\", \"message\": \"" + kUnused + "\"}, " + object +
                         "\"duplicate-name\", \"message\": \"" + kDuplicate + "\"}]\n");
    r = txdtool({"check", "--json", clean});
    EXPECT_EQ(r.exitCode, 0);
    // Nothing found still prints an empty array, so the output can be parsed in either case.
    EXPECT_EQ(r.out, "[]\n");
    // Without a readable dictionary there is no row or texture: null here, "-" in the plain lines.
    r = txdtool({"check", "--json", missing});
    EXPECT_EQ(r.out.rfind("[{\"path\": \"" + missing + "\", \"row\": null, \"texture\": null, \"code\": \"unreadable\"", 0),
              0u) << r.out;
}

TEST(TxdtoolCheck, UsageErrorsExitTwo)
{
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary({.textures = {texture("a", 0)}}));
    // No arguments, an option without a path, and an unknown option beside a readable file, where
    // only the option can be at fault.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check"}, {"check", "--json"},
                                                 {"check", "--nothing", dir.file("t.txd")}}) {
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("usage: txdtool check", 0), 0u) << r.err;
    }
}

// An entry is checked as ARCHIVE:NAME; a whole archive is each of its dictionaries in directory
// order, its other entries passed over.
TEST(TxdtoolCheck, ChecksAnArchivesDictionariesOneOrAll)
{
    TempDir dir;
    const std::string img = dir.file("a.img"), dup = dir.file("dup.txd"), clean = dir.file("clean.TXD");
    const std::string other = dir.file("other.dat");
    // Alpha 0 in both textures keeps alpha-unused away, so the shared name is the only finding.
    writeFile(dup, buildDictionary({.textures = {texture("a", 0), texture("a", 0)}}));
    writeFile(clean, buildDictionary({.textures = {texture("a", 0)}}));
    // These bytes are no dictionary. If the entry were checked and not passed over, an extra line
    // would break the exact comparison at the end.
    writeFile(other, Bytes(100, 0xEE));
    ASSERT_EQ(txdtool({"img", "new", img, "--version", "2"}).exitCode, 0);
    for (const std::string& file : {clean, other, dup}) ASSERT_EQ(txdtool({"img", "add", img, file}).exitCode, 0);
    const std::string line = img + ":dup.txd\t2\ta\tduplicate-name\t" + kDuplicate + "\n";
    ProcessResult r = txdtool({"check", img + ":dup.txd"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, line);
    r = txdtool({"check", img + ":clean.TXD"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    r = txdtool({"check", dup, img});
    EXPECT_EQ(r.exitCode, 1);
    // Findings follow the order of the arguments, the loose file first, and an entry found through
    // its archive is named as if it had been given as ARCHIVE:NAME.
    EXPECT_EQ(r.out, dup + "\t2\ta\tduplicate-name\t" + kDuplicate + "\n" + line);
}
