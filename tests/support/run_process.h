// Runs a program with an argument vector and captures its exit code and output, for tests of the
// command-line tool.
#pragma once

#include <string>
#include <vector>

namespace pelvanox::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv);

}  // namespace pelvanox::test
