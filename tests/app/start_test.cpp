// The program itself, started as a process: without a display it says so in one line and ends
// with a failure code instead of aborting.
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pelvanox::test;

namespace {

TEST(ProgramStartTest, WithoutADisplayOneLineAndAFailureCode)
{
    const std::vector<std::vector<std::string>> environments = {
        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"},
        {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:4711"},  // a display nobody serves
    };
    for (const auto& environment : environments) {
        std::vector<std::string> argv = {"/usr/bin/env"};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.push_back(PELVANOX_PATH);
        const ProcessResult result = runProcess(argv);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_EQ(result.err.rfind("pelvanox: ", 0), 0u);
        EXPECT_TRUE(result.out.empty());
    }
}

}  // namespace

namespace {

// --help and --version answer without a display; an option the editor doesn't know ends it with
// one line before any window is made.
TEST(ProgramStartTest, TheCommandLineOptions)
{
    struct Case {
        std::vector<std::string> arguments;
        bool display;
        int exitCode;
        std::string outStart;  // what standard output begins with
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--version"}, false, 0, "Pelvanox 2.8\n", ""},
        {{"-v"}, false, 0, "Pelvanox 2.8\n", ""},
        {{"--help"}, false, 0, "Usage: ", ""},
        {{"-h", "some.txd"}, false, 0, "Usage: ", ""},
        {{"--bogus"}, true, 1, "", "pelvanox: Unknown option 'bogus'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "-u", "DISPLAY"};
        argv.push_back(c.display ? "QT_QPA_PLATFORM=offscreen" : "-uQT_QPA_PLATFORM");
        argv.push_back(PELVANOX_PATH);
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runProcess(argv);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(result.err, c.err);
        if (c.outStart == "Usage: ") {
            EXPECT_NE(result.out.find("--version"), std::string::npos) << result.out;
            EXPECT_NE(result.out.find("[FILE]"), std::string::npos) << result.out;
        }
    }
}

}  // namespace
