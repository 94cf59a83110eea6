// Pictures through pipes: "-" as import's IN reads standard input, a FIFO is read to its end, and
// "-" as export's OUT writes the picture to standard output.
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>

using namespace pelvanox::test;

namespace {

// Runs a shell line in `folder`, with $T the txdtool under test.
ProcessResult shell(const TempDir& folder, const std::string& line)
{
    return runProcess({"/bin/bash", "--norc", "-c", "cd '" + folder.path() + "' && T='" TXDTOOL_PATH "' && " + line});
}

Bytes twoTextures()
{
    DictionarySpec spec;
    spec.textures = {{.name = "one", .depth = 32, .width = 4, .height = 4, .seed = 1},
                     {.name = "two", .depth = 32, .width = 4, .height = 4, .seed = 9}};
    return buildDictionary(spec);
}

}  // namespace

TEST(TxdtoolPipes, APictureComesFromStandardInputAPipeOrAFifo)
{
    TempDir dir;
    const Bytes original = twoTextures();
    writeFile(dir.file("t.txd"), original);
    ASSERT_EQ(txdtool({"export", dir.file("t.txd"), "2", dir.file("two.png")}).exitCode, 0);
    // What the import of the picture as a file writes.
    ASSERT_EQ(txdtool({"import", dir.file("t.txd"), "1", dir.file("two.png")}).exitCode, 0);
    const Bytes imported = readFile(dir.file("t.txd"));
    ASSERT_NE(imported, original);
    for (const std::string line : {"$T import t.txd 1 - < two.png", "cat two.png | $T import t.txd 1 -",
                                   "rm -f fifo && mkfifo fifo && { cat two.png > fifo & } && $T import t.txd 1 fifo"}) {
        SCOPED_TRACE(line);
        writeFile(dir.file("t.txd"), original);
        const ProcessResult r = shell(dir, line);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile(dir.file("t.txd")), imported);
    }

    // A pipe that ends inside the picture writes nothing.
    writeFile(dir.file("t.txd"), original);
    const ProcessResult cut = shell(dir, "head -c 60 two.png | $T import t.txd 1 -");
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, "PNG image is not valid\n");
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
}

TEST(TxdtoolPipes, ExportToStandardOutputWritesWhatAFileWouldHold)
{
    TempDir dir;
    const Bytes original = twoTextures();
    writeFile(dir.file("t.txd"), original);
    const struct {
        std::string line;   // writes out.* through standard output
        std::vector<std::string> fileExport;  // the export to a file it matches
        std::string file;
    } cases[] = {
        {"$T export t.txd 2 - > out.png", {"export", "t.txd", "2", "file.png"}, "file.png"},
        {"$T export t.txd 2 - --alpha > out.png", {"export", "t.txd", "2", "file.png", "--alpha"}, "file.png"},
        {"$T export t.txd 2 - --bmp | cat > out.png", {"export", "t.txd", "2", "file.bmp"}, "file.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ProcessResult r = shell(dir, c.line);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> args = c.fileExport;
        args[1] = dir.file(args[1]);
        args[3] = dir.file(args[3]);
        ASSERT_EQ(txdtool(args).exitCode, 0);
        EXPECT_EQ(readFile(dir.file("out.png")), readFile(dir.file(c.file)));
    }
    // --level0 has no meaning on standard output, --bmp none for a file.
    EXPECT_EQ(shell(dir, "$T export t.txd 2 - --level0 > out.png").exitCode, 2);
    EXPECT_EQ(txdtool({"export", dir.file("t.txd"), "2", dir.file("x.png"), "--bmp"}).exitCode, 2);
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
}
