// The editor's command line: which arguments are files, taken byte for byte, and which options.
#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace pelvanox;

namespace {

TEST(CommandLineTest, FilesAndOptions)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        bool help, version, error;
    };
    const std::vector<Case> cases = {
        {{}, {}, false, false, false},
        {{"a.txd"}, {"a.txd"}, false, false, false},
        {{"caf\xe9.txd"}, {"caf\xe9.txd"}, false, false, false},  // not UTF-8: the same bytes
        {{"--", "-x.txd", "--help"}, {"-x.txd", "--help"}, false, false, false},
        {{"-"}, {"-"}, false, false, false},
        {{"--help", "a.txd"}, {"a.txd"}, true, false, false},
        {{"-h"}, {}, true, false, false},
        {{"--version"}, {}, false, true, false},
        {{"-v"}, {}, false, true, false},
        {{"--bogus", "a.txd"}, {"a.txd"}, false, false, true},
        {{"-hv"}, {}, false, false, true},  // one option named "hv", which there is not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        const CommandLine line = readCommandLine(c.arguments);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(!line.error.empty(), c.error) << line.error;
    }
}

}  // namespace
