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
