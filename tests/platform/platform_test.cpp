/*
 * Checks number parsing, path names and the lookup of the program's own path, mostly through
 * tables of input and expected result. Rejected numbers are compared by their full error text,
 * which quotes the input unchanged. The last check of the program path asks the running process
 * itself, so it tests just that the path is absolute.
 */
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/parse_int.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

// One row for parseInt32; value is not looked at when ok is false.
struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(ParseInt32, GrammarTable)
{
    // Decimal input must fit a signed 32-bit number, while hexadecimal input gives the bit
    // pattern: "4294967295" is refused but "0XffFFffFF" is -1. A sign before a hexadecimal prefix
    // is refused, and so are trailing blanks, though leading ones are skipped.
    const IntCase cases[] = {
        {"0", true, 0},
        {"21", true, 21},
        {"  42", true, 42},
        {"+7", true, 7},
        {"-1", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967295", false, 0},
        {"$FF", true, 255},
        {"xff", true, 255},
        {"X10", true, 16},
        {"0x1A", true, 26},
        {"0XffFFffFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"$100000000", false, 0},
        {"-$1", false, 0},
        {"+0x1", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"12 ", false, 0},
        {"1a", false, 0},
        {"0012", true, 12},
        {"0000000000000000000005", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(parseInt32(c.text), c.value);
        } else {
            // errorText yields the message of the exception, so input that is wrongly accepted
            // shows up as a differing text.
            EXPECT_EQ(errorText([&] { parseInt32(c.text); }), std::string("'") + c.text + "' is not a valid integer value");
        }
    }
}

// A header field takes every value its width holds, in decimal as well as in hexadecimal, and
// negative numbers as their pattern; a value the field can't hold is not converted.
TEST(ParseField, EveryValueOfTheFieldsWidth)
{
    // For 8 bits the accepted range is -128 to 255: "-1" becomes 255 and "-128" becomes 128, while
    // "-129" and "256" are refused rather than cut down.
    const struct {
        const char* text;
        unsigned bits;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"4294967295", 32, true, 0xFFFFFFFFu},
        {"4225679780", 32, true, 4225679780u},
        {"2147483648", 32, true, 0x80000000u},
        {"4294967296", 32, false, 0},
        {"-1", 32, true, 0xFFFFFFFFu},
        {"-2147483648", 32, true, 0x80000000u},
        {"-2147483649", 32, false, 0},
        {"0xFFFFFFFF", 32, true, 0xFFFFFFFFu},
        {"$100000000", 32, false, 0},
        {"  +21", 32, true, 21},
        {"255", 8, true, 255},
        {"256", 8, false, 0},
        {"300", 8, false, 0},
        {"-1", 8, true, 255},
        {"-128", 8, true, 128},
        {"-129", 8, false, 0},
        {"$FF", 8, true, 255},
        {"0x100", 8, false, 0},
        {"", 8, false, 0},
        {"1a", 32, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.bits) + " bits");
        if (c.ok) {
            EXPECT_EQ(parseField(c.text, c.bits), c.value);
        } else {
            EXPECT_EQ(errorText([&] { parseField(c.text, c.bits); }),
                      std::string("'") + c.text + "' is not a valid integer value");
        }
    }
}

TEST(Paths, WithExtensionAndNamePart)
{
    // The last extension alone is exchanged, a dot in a folder name doesn't count, and a name that
    // starts with its single dot has no extension, so ".hidden" becomes ".hidden.bmp".
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/pic", "/a/b/pic.bmp"},
        {"/a/b/pic.png", "/a/b/pic.bmp"},
        {"/a/b/pic.tar.gz", "/a/b/pic.tar.bmp"},
        {"/a.dir/pic", "/a.dir/pic.bmp"},
        {"/a/.hidden", "/a/.hidden.bmp"},
        {"pic.BMP", "pic.bmp"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(withExtension(in, ".bmp"), out) << in;
    EXPECT_EQ(fileNamePart("/x/y/z.txd"), "z.txd");
    EXPECT_EQ(fileNamePart("z.txd"), "z.txd");
}

TEST(Process, ProgramPathOfARunningProgramWhoseFileWasReplaced)
{
    // Linux appends " (deleted)" to the link of a running program whose file is gone. It is
    // dropped just at the end of the path, and not where nothing would remain.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/pelvanox", "/usr/bin/pelvanox"},
        {"/usr/bin/pelvanox (deleted)", "/usr/bin/pelvanox"},
        {"/opt/my (deleted) tools/pelvanox", "/opt/my (deleted) tools/pelvanox"},
        {" (deleted)", " (deleted)"},
    };
    for (const auto& [link, path] : cases) EXPECT_EQ(programPathFromLink(link), path) << link;
    EXPECT_EQ(ownExecutablePath().front(), '/');
}
