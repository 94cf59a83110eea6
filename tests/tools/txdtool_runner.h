// Runs the built txdtool with arguments and captures its exit code and output.
#pragma once

#include "tests/support/run_process.h"

#include <string>
#include <vector>

namespace pelvanox::test {

inline ProcessResult txdtool(const std::vector<std::string>& args, const std::optional<std::string>& input = std::nullopt)
{
    std::vector<std::string> argv{TXDTOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, input);
}

}  // namespace pelvanox::test
