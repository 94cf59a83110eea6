// txdtool's batch commands: export-all --png and import-all --with-alpha give a dictionary back
// byte for byte; import-all's exit codes and summary; build from a folder.
#include "tests/support/strict_reader.h"
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace pelvanox::test;

TEST(TxdtoolBatch, ExportAllAsPngAndImportAllWithAlphaRoundTrip)
{
    TempDir dir;
    DictionarySpec spec;
    // One texture holds direct colours and the other a palette, so both ways of storing pixels
    // make the round trip. The 8 x 2 size would reveal a swapped width and height.
    spec.textures = {pcTexture(PcFormat::R8888, "a", 4, 4), pcTexture(PcFormat::Pal8, "b", 8, 2, 1, 7)};
    const Bytes original = buildDictionary(spec);
    writeFile(dir.file("t.txd"), original);
    ProcessResult r = txdtool({"export-all", dir.file("t.txd"), dir.file("out"), "--png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/a.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/b.png")));
    // The pictures are imported unedited, so colours, alpha, palette and headers must all come
    // back as they were.
    r = txdtool({"import-all", dir.file("t.txd"), dir.file("out"), "--with-alpha"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
    EXPECT_NE(r.err.find("2 pictures imported"), std::string::npos) << r.err;
}

TEST(TxdtoolBatch, ImportAllExitsOneWhenNothingMatchesOrOneFails)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "a", 4, 4)};
    const Bytes original = buildDictionary(spec);
    writeFile(dir.file("t.txd"), original);
    std::filesystem::create_directory(dir.file("in"));
    // The name matches no texture, so the file is reported as skipped and its unusable content
    // draws no error.
    writeFile(dir.file("in/zz.bmp"), Bytes(10, 1));
    ProcessResult r = txdtool({"import-all", dir.file("t.txd"), dir.file("in")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "zz.bmp: skipped, no texture of that name\nno picture matches a texture\n");
    writeFile(dir.file("in/a.bmp"), Bytes(10, 1));  // matches, but is no picture
    r = txdtool({"import-all", dir.file("t.txd"), dir.file("in")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("a.bmp: Bitmap image is not valid\n"), std::string::npos) << r.err;
    // Neither the skipped nor the failed picture may have altered the dictionary.
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
    // The two alpha options exclude each other. This is a usage error with exit code 2, apart from
    // the 1 of an import that failed.
    EXPECT_EQ(txdtool({"import-all", dir.file("t.txd"), dir.file("in"), "--alpha", "--with-alpha"}).exitCode, 2);
}

TEST(TxdtoolBatch, BuildMakesADictionaryOfAFolder)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "one", 4, 4), pcTexture(PcFormat::Pal8, "two", 2, 2)};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    // Exported without --png this time, so build gets the default picture format.
    ASSERT_EQ(txdtool({"export-all", dir.file("t.txd"), dir.file("out")}).exitCode, 0);
    const ProcessResult r = txdtool({"build", dir.file("made.txd"), dir.file("out")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.file("made.txd") + "\n");
    // readStrict throws on a malformed stream, so reaching the checks below already shows that the
    // chunk sizes and counts agree.
    const StrictDictionary made = readStrict(readFile(dir.file("made.txd")));
    ASSERT_EQ(made.textures.size(), 2u);
    EXPECT_EQ(made.textures[0].name, "one");
    EXPECT_EQ(made.textures[1].name, "two");
    // The palette format has to survive the way through a picture file and not turn into direct
    // colours.
    EXPECT_EQ(made.textures[1].format, PcFormat::Pal8);
}
