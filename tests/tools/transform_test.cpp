// txdtool convert, mips and resize: each runs the document's change on the row it names, convert
// warns on standard error before it drops an alpha, and wrong arguments are usage errors.
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// An 8 x 8 8888 texture whose alpha falls across it, then a 4 x 4 565 one.
Bytes twoTextures()
{
    DictionarySpec spec;
    TextureSpec translucent = pcTexture(PcFormat::R8888, "glass", 8, 8);
    for (size_t p = 3; p < translucent.levels[0].bytes.size(); p += 4)
        translucent.levels[0].bytes[p] = static_cast<uint8_t>(p);
    spec.textures = {translucent, pcTexture(PcFormat::R565, "sky", 4, 4)};
    return buildDictionary(spec);
}

// The long list's width, height, format and levels of a row (1-based).
std::string kindOf(const std::string& path, int row)
{
    std::istringstream lines(txdtool({"list", "--long", path}).out);
    std::string line;
    for (int i = 0; i <= row; ++i) std::getline(lines, line);
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    return cells.size() < 10 ? "" : cells[3] + " " + cells[4] + " " + cells[8] + " " + cells[9];
}

}  // namespace

TEST(TxdtoolTransform, CommandsChangeTheRowTheyName)
{
    const struct {
        std::vector<std::string> args;  // after FILE
        std::string err;
        std::string first, second;  // kindOf each row afterwards
    } cases[] = {
        {{"convert", "1", "565"}, "warning: the texture's alpha is lost in 565\n", "8 8 565 1", "4 4 565 1"},
        {{"convert", "1", "DXT5"}, "", "8 8 DXT5 1", "4 4 565 1"},
        {{"convert", "2", "PAL4"}, "", "8 8 8888 1", "4 4 PAL4 1"},
        {{"mips", "1", "on"}, "", "8 8 8888 4", "4 4 565 1"},
        {{"resize", "2", "12", "2"}, "", "8 8 8888 1", "12 2 565 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        TempDir dir;
        const std::string path = dir.file("t.txd");
        writeFile(path, twoTextures());
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, path);
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(kindOf(path, 1), c.first);
        EXPECT_EQ(kindOf(path, 2), c.second);
    }
}

TEST(TxdtoolTransform, WrongArgumentsAndRefusals)
{
    const struct {
        std::vector<std::string> args;  // after FILE
        int exitCode;
        std::string err;
    } cases[] = {
        {{"convert", "1", "RGB"}, 2,
         "usage: txdtool convert FILE ROW 8888|888|1555|565|4444|555|LUM8|PAL8|PAL4|DXT1|DXT3|DXT5\n"},
        {{"convert", "3", "565"}, 2,
         "usage: txdtool convert FILE ROW 8888|888|1555|565|4444|555|LUM8|PAL8|PAL4|DXT1|DXT3|DXT5\n"},
        {{"mips", "1", "yes"}, 2, "usage: txdtool mips FILE ROW on|off\n"},
        {{"resize", "1", "8"}, 2, "usage: txdtool resize FILE ROW WIDTH HEIGHT\n"},
        {{"resize", "1", "-8", "8"}, 2, "usage: txdtool resize FILE ROW WIDTH HEIGHT\n"},
        {{"resize", "1", "0", "8"}, 1, "a texture's width and height must each be 1 to 4096 pixels\n"},
        {{"resize", "1", "4097", "8"}, 1, "a texture's width and height must each be 1 to 4096 pixels\n"},
        {{"resize", "1", "6", "8"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        TempDir dir;
        const std::string path = dir.file("t.txd");
        const Bytes original = twoTextures();
        writeFile(path, original);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, path);
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        if (c.exitCode != 0) {
            EXPECT_EQ(readFile(path), original);
        }
    }
}

TEST(TxdtoolTransform, ADxtConversionOfAnOddSizeIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    writeFile(path, twoTextures());
    ASSERT_EQ(txdtool({"resize", path, "2", "6", "8"}).exitCode, 0);
    const Bytes resized = readFile(path);
    const ProcessResult r = txdtool({"convert", path, "2", "DXT1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "a DXT texture needs a width and height that are multiples of 4 (or 1 or 2)\n");
    EXPECT_EQ(readFile(path), resized);
}
