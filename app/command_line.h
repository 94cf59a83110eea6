// The editor's command line: pelvanox [--help | --version] [FILE]. Qt's own options (-platform and
// the like) are taken out by the application object before the rest is read.
#pragma once

#include <string>
#include <vector>

namespace pelvanox {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::string error;               // what can't be read, such as an unknown option; empty when none
    std::vector<std::string> files;  // the file arguments, bytes as they came
};

// Reads the arguments after the program's name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The texts --help and --version print, each ending in a line break. They name the running
// application, so a QCoreApplication must exist.
std::string commandLineHelp();
std::string commandLineVersion();

}  // namespace pelvanox
