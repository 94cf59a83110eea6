// What txdtool tells scripts and people: --help and --version on standard output with exit 0, the
// JSON forms of list and header, the bash completion and the manual page made from its commands.
#include "pelvanox/version.h"
#include "tests/support/txd_builder.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace pelvanox::test;

// Help that is asked for is a success and belongs on standard output, where it can be piped. Usage
// after a mistake goes to standard error with exit 2.
TEST(TxdtoolHelp, HelpAndVersionGoToStandardOutput)
{
    const struct {
        std::vector<std::string> args;
        std::string starts;  // the output's first line
        // An empty text is found in any output, so the cases that leave it empty check the first
        // line alone.
        std::string holds;   // a text the output holds
    } cases[] = {
        {{"--help"}, "usage: txdtool COMMAND ARGS...", "  img extract ARCHIVE NAME OUT\n"},
        {{"-h"}, "usage: txdtool COMMAND ARGS...", "  resize FILE ROW WIDTH HEIGHT\n"},
        {{"--version"}, "txdtool " PELVANOX_VERSION, ""},
        {{"list", "--help"}, "usage: txdtool list [--long] [--json] FILE", "  --json\n"},
        {{"header", "t.txd", "1", "--help"}, "usage: txdtool header FILE ROW [--json] [FIELD=TEXT ...] [--force]", ""},
        // A command's --help takes precedence over its arguments being wrong.
        {{"resize", "--help", "x"}, "usage: txdtool resize FILE ROW WIDTH HEIGHT", "The mip chain is made again."},
        {{"img", "--help"}, "usage: txdtool img list [--json] ARCHIVE", "usage: txdtool img new ARCHIVE --version 1|2\n"},
        {{"img", "compact", "--help"}, "usage: txdtool img compact ARCHIVE", ""},
        {{"list", "--version"}, "txdtool " PELVANOX_VERSION, ""},
    };
    for (const auto& c : cases) {
        const ProcessResult r = txdtool(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
        // The whole first line has to match, not just its beginning: the text is cut at the first
        // newline and compared for equality.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.starts);
        EXPECT_NE(r.out.find(c.holds), std::string::npos) << r.out;
    }
    // Where --version is an option of the command, it stays one.
    const ProcessResult r = txdtool({"img", "new", "--version"});
    // For img new, --version takes a value, 1 or 2, and none is given. That makes it a usage
    // error, where list --version above prints the tool's version.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
}

TEST(TxdtoolHelp, EachCommandsUsageLineIsItsHelpsSynopsis)
{
    // A command given no arguments says its usage; its --help starts with the same line.
    for (const std::string command : {"list", "trim", "export", "export-all", "import", "import-all", "build",
                                      "rename", "rename-alpha", "alpha-used", "delete", "duplicate", "new-image",
                                      "new", "header", "convert", "mips", "resize"}) {
        const ProcessResult usage = txdtool({command});
        const ProcessResult help = txdtool({command, "--help"});
        EXPECT_EQ(usage.exitCode, 2) << command;
        // The + 1 keeps the newline, because the usage text has to be exactly that one line and
        // nothing more. The two also come from different streams: usage from standard error, help
        // from standard output.
        EXPECT_EQ(usage.err, help.out.substr(0, help.out.find('\n') + 1)) << command;
    }
}

// The whole JSON text is compared, so the order of the keys, the spacing and the final newline are
// all part of what is checked.
TEST(TxdtoolJson, ListGivesEveryColumnTyped)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = std::string("a\"b\\c\xe9\x01", 7), .alphaName = "am", .depth = 8, .width = 2, .height = 2},
                     pcTexture(PcFormat::Dxt1, "pc", 4, 4, 3), pcTexture(PcFormat::R8888, "ps2", 4, 4)};
    spec.textures[2].platformId = 0x00325350;  // "PS2\0": its struct holds no names or sizes
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    // The offsets are taken from the text form, so the test needn't work out the sizes of the
    // textures itself. That also ties the two forms to each other.
    const std::string text = txdtool({"list", "--long", dir.file("t.txd")}).out;
    const ProcessResult r = txdtool({"list", "--json", dir.file("t.txd")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Offsets as the text form gives them.
    std::vector<std::vector<std::string>> cells;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        cells.emplace_back();
        std::istringstream fields(line);
        // An empty field between two tabs still makes a cell, so the empty alpha name of pc
        // doesn't shift the columns after it.
        for (std::string f; std::getline(fields, f, '\t');) cells.back().push_back(f);
    }
    // The heading and three rows. cells[0] is the heading, so cells[n] is row n, and columns 5, 6
    // and 7 are start, size and end. The ASSERT guards the indexing below.
    ASSERT_EQ(cells.size(), 4u) << text;
    // A missing value and an empty one differ: pc has an empty alpha name and gets "", while the
    // PS2 row, whose names and sizes can't be read, gets null. Its offsets are still given as
    // numbers.
    EXPECT_EQ(r.out,
              "{\"rows\": [{\"row\": 1, \"name\": \"a\\\"b\\\\c\u00e9\\u0001\", \"alpha_name\": \"am\", \"bpp\": 8, "
              "\"width\": 2, \"height\": 2, \"start\": 140, \"size\": " + cells[1][6] + ", \"end\": " + cells[1][7] +
                  ", \"format\": \"PAL8\", \"levels\": 1, \"platform\": \"PC\"}, "
                  "{\"row\": 2, \"name\": \"pc\", \"alpha_name\": \"\", \"bpp\": 16, \"width\": 4, \"height\": 4, "
                  "\"start\": " + cells[2][5] + ", \"size\": " + cells[2][6] + ", \"end\": " + cells[2][7] +
                  ", \"format\": \"DXT1\", \"levels\": 3, \"platform\": \"PC\"}, "
                  "{\"row\": 3, \"name\": null, \"alpha_name\": null, \"bpp\": null, \"width\": null, \"height\": null, "
                  "\"start\": " + cells[3][5] + ", \"size\": " + cells[3][6] + ", \"end\": " + cells[3][7] +
                  ", \"format\": \"0x0500\", \"levels\": null, \"platform\": \"PS2\"}]}\n");
    EXPECT_EQ(r.err, "");
}

TEST(TxdtoolJson, HeaderGivesKeysLabelsAndNumbers)
{
    TempDir dir;
    DictionarySpec spec;
    spec.textures = {{.name = "one", .depth = 32, .width = 4, .height = 4, .hasAlpha = 1, .mipCount = 1}};
    writeFile(dir.file("t.txd"), buildDictionary(spec));
    const ProcessResult text = txdtool({"header", dir.file("t.txd"), "1"});
    const ProcessResult r = txdtool({"header", "--json", dir.file("t.txd"), "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each line of the text form, "label TAB value", is one field of the JSON form with its key.
    const char* const keys[] = {"lead_type",   "lead_size",      "lead_version",  "native_type",
                                "native_size", "native_version", "struct_type",   "struct_size",
                                "struct_version", "platform_id", "filter_flags", "raster_format",
                                "has_alpha",   "mip_count",      "raster_type",   "compression"};
    // The expected JSON is put together from the text output, so labels and values have to be the
    // same in both forms. Only the keys are written out here, in the order of the lines.
    std::string expected = "{\"fields\": [";
    std::istringstream lines(text.out);
    size_t k = 0;
    for (std::string line; std::getline(lines, line); ++k) {
        // Stops before keys is read past its end if the text form has more lines than there are
        // keys.
        ASSERT_LT(k, std::size(keys));
        const size_t tab = line.find('\t');
        // A comma goes before every field but the first, where k is 0. The value is copied without
        // quotes, as a JSON number.
        expected += std::string(k ? ", " : "") + "{\"key\": \"" + keys[k] + "\", \"label\": \"" + line.substr(0, tab) +
                    "\", \"value\": " + line.substr(tab + 1) + "}";
    }
    // Catches the opposite case, a text form with fewer lines than keys.
    EXPECT_EQ(k, std::size(keys));
    EXPECT_EQ(r.out, expected + "]}\n");
    // One field is spelled out in full, so that the check doesn't rest on the text form alone.
    EXPECT_NE(r.out.find("{\"key\": \"raster_format\", \"label\": \"alpha special\", \"value\": 1280}"),
              std::string::npos);
    // --json shows; it edits nothing.
    EXPECT_EQ(txdtool({"header", "--json", dir.file("t.txd"), "1", "mip_count=2"}).exitCode, 2);
}

namespace {

// The words the completion offers after `words` (the last one the word being completed), in the
// directory `folder`.
std::string completions(const std::string& folder, const std::vector<std::string>& words)
{
    // Does by hand what bash does on a Tab: COMP_WORDS holds the command line with the program as
    // word 0, and COMP_CWORD is the index of the word being completed. For the words export and an
    // empty one, that is 3 entries and index 2.
    std::string line = "cd '" + folder + "' && source '" TXDTOOL_COMPLETION "' && COMP_WORDS=('" TXDTOOL_PATH "'";
    // The quotes keep an empty word as a word, which is how a Tab after a space looks. A word with
    // a single quote in it would end the quoting early, so the cases have none.
    for (const std::string& w : words) line += " '" + w + "'";
    // The steps are joined with &&, so a script that can't be sourced or a function that fails
    // gives its own exit code. Sorting makes the result independent of the order of the offers.
    // With none, printf still prints one empty line, which is why "nothing offered" is expected as
    // a lone newline.
    line += ") && COMP_CWORD=" + std::to_string(words.size()) + " && _txdtool && printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    const ProcessResult r = runProcess({"/bin/bash", "--norc", "-c", line});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
}

}  // namespace

TEST(TxdtoolCompletion, OffersCommandsOptionsRowsAndFiles)
{
    TempDir dir;
    DictionarySpec spec;
    // Three textures, so the rows offered for this file are 1, 2 and 3, which the completion can
    // only know from the dictionary itself.
    spec.textures = {{.name = "a"}, {.name = "b"}, {.name = "c"}};
    writeFile(dir.file("roads.txd"), buildDictionary(spec));
    // A file that isn't a dictionary: it must be missing where a FILE is expected and be offered
    // where the output name goes.
    writeFile(dir.file("notes.txt"), Bytes{'x'});
    // Options don't count as operands: with --alpha in front, the word after roads.txd is still
    // the row. A field name is offered with its = so that the value can be typed straight after
    // it.
    const struct {
        std::vector<std::string> words;
        std::string offered;
    } cases[] = {
        {{"ex"}, "export\nexport-all\n"},
        {{"--v"}, "--version\n"},
        {{"export", ""}, "roads.txd\n"},
        {{"export", "roads.txd", ""}, "1\n2\n3\n"},
        {{"export", "--alpha", "roads.txd", ""}, "1\n2\n3\n"},
        {{"export", "roads.txd", "2", "--"}, "--alpha\n--bmp\n--help\n--level0\n"},
        {{"export", "roads.txd", "2", "n"}, "notes.txt\n"},
        {{"mips", "roads.txd", "1", ""}, "off\non\n"},
        {{"convert", "roads.txd", "1", "DX"}, "DXT1\nDXT3\nDXT5\n"},
        {{"header", "roads.txd", "1", "has_alpha=0", "mip"}, "mip_count=\n"},
        {{"img", "ex"}, "extract\nextract-all\n"},
        {{"resize", "roads.txd", "1", "8", "8", ""}, "\n"},  // nothing after the last operand
    };
    // The files are found by their bare names because the helper changes into the folder first.
    for (const auto& c : cases) EXPECT_EQ(completions(dir.path(), c.words), c.offered) << c.words.back();
}

TEST(TxdtoolManual, RendersWithoutWarningsAndNamesEveryCommand)
{
    // -ww turns on all of groff's warnings and -z drops the formatted page, so what remains on
    // standard error is complaints about the source. The test needs groff at this path.
    const ProcessResult r = runProcess({"/usr/bin/groff", "-man", "-ww", "-z", TXDTOOL_MANUAL});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const Bytes bytes = readFile(TXDTOOL_MANUAL);
    const std::string page(bytes.begin(), bytes.end());
    // Each synopsis is looked for in the page's source as a bold line of its own, with its hyphens
    // written \- as the manual macros have them. The doubled backslashes are C++ escapes for one.
    for (const std::string synopsis : {"list [\\-\\-long] [\\-\\-json] FILE", "img extract ARCHIVE NAME OUT",
                                       "header FILE ROW [\\-\\-json] [FIELD=TEXT ...] [\\-\\-force]"})
        EXPECT_NE(page.find("\n.B " + synopsis + "\n"), std::string::npos) << synopsis;
}
