// txdtool: command dispatch, --help and --version, and the exit-code rules shared by every command.
#include "tools/command_table.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace {

using namespace pelvanox::tool;

int usage()
{
    std::cerr << "usage: txdtool COMMAND ARGS... (txdtool --help lists the commands)\n";
    return 2;
}

bool given(const Args& args, const std::string& flag) { return std::find(args.begin(), args.end(), flag) != args.end(); }

// The entries of the command `word`: nullptr when there is none.
const CommandEntry* entryOf(const std::string& word, bool& takesVersion)
{
    const CommandEntry* first = nullptr;
    takesVersion = false;
    for (const CommandEntry& e : commandTable()) {
        if (e.name.substr(0, e.name.find(' ')) != word) continue;
        // The first row's function serves the whole word, which works because all img rows share
        // cmdImg.
        if (!first) first = &e;
        // One row with the option claims it for the whole word: "img new" has --version, so
        // "txdtool img list --version" also goes to cmdImg instead of printing the tool's version.
        for (const Option& o : e.options) takesVersion = takesVersion || o.flag == "--version";
    }
    return first;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string word = argv[1];
    if (word == "--help" || word == "-h") {
        std::cout << programHelp();
        return 0;
    }
    if (word == "--version") {
        std::cout << versionText();
        return 0;
    }
    bool takesVersion = false;
    const CommandEntry* entry = entryOf(word, takesVersion);
    if (!entry) return usage();
    const Args args(argv + 2, argv + argc);
    // Looked for anywhere among the arguments and before the command runs, so "txdtool delete FILE
    // 0 --help" deletes nothing.
    if (given(args, "--help")) {
        std::cout << commandHelp(word, args.empty() ? "" : args[0]);
        return 0;
    }
    if (!takesVersion && given(args, "--version")) {
        std::cout << versionText();
        return 0;
    }
    try {
        return entry->run(args);
    } catch (const UsageError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
