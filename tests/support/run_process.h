// Runs a program with an argument vector and captures its exit code and output, for tests of the
// command-line tool.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelvanox::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Standard input is /dev/null, or a pipe that `input` is written into and then closed.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::optional<std::string>& input = std::nullopt);

}  // namespace pelvanox::test
