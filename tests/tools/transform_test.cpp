// txdtool convert, mips and resize: each runs the document's change on the row it names, convert
// warns on standard error before it drops an alpha and tells how far each texture came out, a
// conversion of all rows is one batch, and wrong arguments are usage errors.
#include "codecs/picture_error.h"
#include "editing/document.h"
#include "editing/texture_levels.h"
#include "editing/transform.h"
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"
#include "tools/commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// An 8 x 8 8888 texture whose alpha falls across it, then a 4 x 4 565 one.
Bytes twoTextures()
{
    DictionarySpec spec;
    TextureSpec translucent = pcTexture(PcFormat::R8888, "glass", 8, 8);
    // Visits the fourth byte of each pixel. The 8 x 8 level has 256 bytes, so the alphas written
    // are 3, 7, 11 and so on up to 255, which all fit a byte and leave just the last pixel opaque.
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
    // Reads row + 1 lines because the first is the heading: row 1 ends on the second line, which
    // is the first texture.
    for (int i = 0; i <= row; ++i) std::getline(lines, line);
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    // A short line, such as the one left when the list command fails, gives an empty string. The
    // caller's comparison then fails instead of the indexing running past the cells.
    return cells.size() < 10 ? "" : cells[3] + " " + cells[4] + " " + cells[8] + " " + cells[9];
}

// Compared word for word with standard error, so a change to the convert usage text has to be
// repeated here.
const std::string kConvertUsage =
    "usage: txdtool convert FILE ROW|all 8888|888|1555|565|4444|555|LUM8|PAL8|PAL4|DXT1|DXT3|DXT5 "
    "[--quality fast|normal|best] [--jobs N] [--strict]\n";

// Level 0 of every row as the program decodes it.
std::vector<Bitmap> levelZeros(const std::string& path)
{
    // The rows come from the Document and the pixels from a second, in-memory reading of the same
    // path. Both must see the same bytes, so nothing may write the file between the two reads.
    Document d;
    EXPECT_FALSE(d.open(path));
    const Bytes bytes = readFile(path);
    DictionaryFile file = DictionaryFile::openMemory(std::string(bytes.begin(), bytes.end()));
    std::vector<Bitmap> levels;
    for (const TextureRecord& row : d.rows()) levels.push_back(currentLevel(file, row, transformableFormat(row)));
    return levels;
}

}  // namespace

TEST(TxdtoolTransform, CommandsChangeTheRowTheyName)
{
    // Both rows are described after the command, so a change that spills into the row not named
    // fails the test. PAL4 comes out exact because sky has 4 x 4 = 16 pixels and so at most 16
    // colours, as many as the palette holds. Converting sky to 565, its present format, prints
    // nothing. Turning mips on gives glass four levels: 8, 4, 2 and 1 pixels wide.
    const struct {
        std::vector<std::string> args;  // after FILE
        std::string err;                // a regular expression
        std::string first, second;      // kindOf each row afterwards
    } cases[] = {
        {{"convert", "1", "565"}, "warning: the texture's alpha is lost in 565\nrow 1 \\(glass\\): PSNR [0-9]+\\.[0-9]{2} dB\n",
         "8 8 565 1", "4 4 565 1"},
        {{"convert", "1", "DXT5", "--quality", "best"}, "row 1 \\(glass\\): PSNR [0-9]+\\.[0-9]{2} dB, alpha [0-9]+\\.[0-9]{2} dB\n",
         "8 8 DXT5 1", "4 4 565 1"},
        {{"convert", "2", "PAL4"}, "row 2 \\(sky\\): PSNR exact\n", "8 8 8888 1", "4 4 PAL4 1"},
        {{"convert", "2", "LUM8"}, "warning: the colours become grey in LUM8\nrow 2 \\(sky\\): PSNR [^\n]+\n",
         "8 8 8888 1", "4 4 LUM8 1"},
        {{"convert", "2", "565"}, "", "8 8 8888 1", "4 4 565 1"},
        {{"mips", "1", "on"}, "", "8 8 8888 4", "4 4 565 1"},
        {{"resize", "2", "12", "2"}, "", "8 8 8888 1", "12 2 565 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        TempDir dir;
        const std::string path = dir.file("t.txd");
        // A fresh dictionary for each case keeps one command's change out of the next case's
        // expectations.
        writeFile(path, twoTextures());
        std::vector<std::string> args = c.args;
        // Puts the path after the command name: convert 1 565 becomes convert, path, 1, 565.
        args.insert(args.begin() + 1, path);
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // regex_match has to cover the whole of standard error, so an extra line fails the case
        // and an empty pattern accepts empty output alone.
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
        EXPECT_EQ(kindOf(path, 1), c.first);
        EXPECT_EQ(kindOf(path, 2), c.second);
    }
}

TEST(TxdtoolTransform, WrongArgumentsAndRefusals)
{
    // Exit code 2 marks arguments rejected with the usage text, 1 a well-formed request that the
    // change itself refuses. Row 3 is a usage error because the dictionary has two rows. A width
    // of -8 fails as an argument, while 0 and 4097 are read as numbers and then refused for lying
    // just outside 1 to 4096. The last case succeeds, showing that an uncompressed texture may
    // have a width that isn't a multiple of 4.
    const struct {
        std::vector<std::string> args;  // after FILE
        int exitCode;
        std::string err;
    } cases[] = {
        {{"convert", "1", "RGB"}, 2, kConvertUsage},
        {{"convert", "3", "565"}, 2, kConvertUsage},
        {{"convert", "1", "DXT1", "--quality", "good"}, 2, kConvertUsage},
        {{"convert", "1", "DXT1", "--quality"}, 2, kConvertUsage},
        {{"convert", "all", "DXT1", "--jobs", "0"}, 2, kConvertUsage},
        {{"convert", "1", "DXT1", "--strict"}, 2, kConvertUsage},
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
        // A refused command has to leave the file byte for byte as it was. The successful resize
        // is exempt because it is meant to change it.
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
    // Sky is 565, so 6 x 8 is accepted here. The width of 6 becomes a problem when DXT1 is asked
    // for.
    ASSERT_EQ(txdtool({"resize", path, "2", "6", "8"}).exitCode, 0);
    // Taken after the resize, so the last check shows that the refused conversion kept the resized
    // texture rather than the original one.
    const Bytes resized = readFile(path);
    const ProcessResult r = txdtool({"convert", path, "2", "DXT1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "a DXT texture needs a width and height that are multiples of 4 (or 1 or 2)\n");
    EXPECT_EQ(readFile(path), resized);
}

TEST(TxdtoolTransform, ThePsnrPrintedIsThatOfTheTextureWritten)
{
    const struct {
        std::string format, quality;
        bool alpha;  // the texture keeps the glass's alpha
    } cases[] = {
        {"DXT1", "fast", true}, {"DXT1", "best", true}, {"DXT3", "normal", true},
        {"DXT5", "normal", true}, {"565", "normal", false},   {"4444", "normal", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + " " + c.quality);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        writeFile(path, twoTextures());
        // Decoded before the command runs, because the conversion replaces the pixels in the same
        // file.
        const Bitmap before = levelZeros(path)[0];
        const ProcessResult r = txdtool({"convert", path, "1", c.format, "--quality", c.quality});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::smatch m;
        // Group 1 is the colour figure, group 2 the whole optional alpha clause and group 3 its
        // number. The search is tied to the end of the output, so a warning printed ahead of the
        // figures doesn't disturb it.
        ASSERT_TRUE(std::regex_search(r.err, m, std::regex("PSNR ([0-9.]+) dB(, alpha ([0-9.]+) dB)?\n$"))) << r.err;
        // For 565 the clause has to be missing, as that format stores no alpha to measure.
        EXPECT_EQ(m[2].matched, c.alpha);
        const Bitmap after = levelZeros(path)[0];
        const SquaredErrors e = squaredErrors(before, after);
        // The colour error is summed over three channels, so it is averaged over 3 x 64 = 192
        // samples for the 8 x 8 glass, and the alpha error over 64. The printed figure has two
        // decimals, and the tolerance of 0.01 leaves room for that rounding.
        EXPECT_NEAR(std::stod(m[1].str()), psnr(e.colour, 3 * e.pixels), 0.01);
        if (c.alpha) {
            EXPECT_NEAR(std::stod(m[3].str()), psnr(e.alpha, e.pixels), 0.01);
        }
    }
}

TEST(TxdtoolTransform, ConvertingAllRowsIsOneBatch)
{
    // glass and sky convert; the 6 x 8 texture can't be DXT, and 4444 is where it is already.
    const auto dictionary = [] {
        DictionarySpec spec;
        spec.textures = {pcTexture(PcFormat::R8888, "glass", 8, 8), pcTexture(PcFormat::R565, "sky", 4, 4, 3),
                         pcTexture(PcFormat::R8888, "odd", 6, 8), pcTexture(PcFormat::R4444, "done", 4, 4)};
        return buildDictionary(spec);
    };
    // Written as plain text. The cases that use it in a pattern put a backslash before each
    // parenthesis, which would otherwise open a group and match no literal bracket.
    const std::string oddRefusal = "row 3 (odd): a DXT texture needs a width and height that are multiples of 4 (or 1 or 2)\n";
    // The three exit codes of a batch: 3 when some rows were converted and others refused, 1 when
    // --strict lets one refusal stop the whole batch, 0 when no row was refused. In the 4444 case
    // the fourth row has that format already, so it gets no line of its own and doesn't count as
    // skipped.
    const struct {
        std::string name;
        std::vector<std::string> args;  // after FILE
        int exitCode;
        std::string err;  // a regular expression
        bool written;
    } cases[] = {
        {"some rows skipped", {"all", "DXT1"}, 3,
         "row 1 \\(glass\\): warning: the alpha becomes 0 or 255 in DXT1\nrow 1 \\(glass\\): PSNR [0-9.]+ dB, alpha [0-9.]+ dB\n"
         "row 2 \\(sky\\): PSNR [0-9.]+ dB\n" +
             std::regex_replace(oddRefusal, std::regex("[()]"), "\\$&") +
             "row 4 \\(done\\): warning: the alpha becomes 0 or 255 in DXT1\nrow 4 \\(done\\): PSNR [0-9.]+ dB, alpha [0-9.]+ dB\n",
         true},
        {"strict", {"all", "DXT1", "--strict"}, 1,
         std::regex_replace(oddRefusal, std::regex("[()]"), "\\$&") + "nothing was converted\n", false},
        {"every row where it is", {"all", "4444", "--jobs", "2"}, 0,
         "row 1 \\(glass\\): PSNR [0-9.]+ dB, alpha [0-9.]+ dB\nrow 2 \\(sky\\): PSNR [0-9.]+ dB\n"
         "row 3 \\(odd\\): PSNR [0-9.]+ dB, alpha [0-9.]+ dB\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        const Bytes original = dictionary();
        writeFile(path, original);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"convert", path});
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
        // Under --strict the convertible rows must stay untouched too, so the whole file is
        // compared and not just the refused row.
        EXPECT_EQ(readFile(path) != original, c.written);
    }
}

TEST(TxdtoolTransform, EveryJobCountWritesTheSameBytes)
{
    // Seven 16 x 8 textures have five levels each, 16 x 8 down to 1 x 1, and differ in their seed,
    // so results stored under the wrong row would show up as different bytes.
    DictionarySpec spec;
    for (int i = 0; i < 7; ++i)
        spec.textures.push_back(pcTexture(PcFormat::R8888, "t" + std::to_string(i), 16, 8, 5, static_cast<uint8_t>(i)));
    // A megapixel, whose block rows rather than the textures are shared out.
    spec.textures.insert(spec.textures.begin() + 3, pcTexture(PcFormat::R8888, "large", 1024, 1024, 1, 9));
    Bytes first;
    for (const std::string jobs : {"1", "3", "8"}) {
        SCOPED_TRACE(jobs);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        writeFile(path, buildDictionary(spec));
        const ProcessResult r = txdtool({"convert", path, "all", "DXT5", "--jobs", jobs, "--quality", "fast"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // One line for each of the eight rows: the seven small textures and the large one.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 8);
        // The run with one job supplies the reference, and the runs with 3 and 8 jobs are compared
        // with it.
        if (first.empty()) {
            first = readFile(path);
        } else {
            EXPECT_EQ(readFile(path), first);
        }
    }
}

// Ctrl+C makes a batch's progress say stop (the batch then writes nothing, as a cancel does); the
// next command starts without it.
TEST(TxdtoolTransform, AnInterruptStopsTheProgress)
{
    size_t told = 0;
    // Counts the calls that get through the wrapper and asks to go on each time. The wrapper has
    // to exist before the signal is raised, since SIGINT's default action would end the test
    // program.
    const Progress progress = tool::interruptible([&](size_t, size_t) { return ++told, true; });
    EXPECT_TRUE(progress(0, 2));
    std::raise(SIGINT);
    // The handler has finished by the time raise returns, so this call already sees the interrupt.
    // It answers false without calling the inner function, which is why told stays at 1.
    EXPECT_FALSE(progress(1, 2));
    EXPECT_EQ(told, 1u);
    // A new wrapper starts with the interrupt cleared, and an empty inner function counts as a
    // wish to go on.
    EXPECT_TRUE(tool::interruptible({})(0, 1));
    // Gives SIGINT its default action back, so Ctrl+C ends the test program again during later
    // tests.
    std::signal(SIGINT, SIG_DFL);
}
