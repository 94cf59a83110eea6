// txdtool: command dispatch and the exit-code rules shared by every command.
#include "tools/commands.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <map>

namespace {

using Command = int (*)(const pelvanox::tool::Args&);

const std::map<std::string, Command>& commands()
{
    using namespace pelvanox::tool;
    static const std::map<std::string, Command> table = {
        {"list", cmdList},
        {"trim", cmdTrim},
        {"export", cmdExport},
        {"export-all", cmdExportAll},
        {"import", cmdImport},
        {"alpha-used", cmdAlphaUsed},
        {"rename", cmdRename},
        {"rename-alpha", cmdRenameAlpha},
        {"delete", cmdDelete},
        {"duplicate", cmdDuplicate},
        {"new-image", cmdNewImage},
        {"new", cmdNew},
        {"header", cmdHeader},
        {"import-all", cmdImportAll},
        {"build", cmdBuild},
        {"convert", cmdConvert},
        {"mips", cmdMips},
        {"resize", cmdResize},
        {"img", cmdImg},
    };
    return table;
}

int usage()
{
    std::cerr << "usage: txdtool COMMAND FILE [ARGS...]; commands:";
    for (const auto& [name, fn] : commands()) std::cerr << ' ' << name;
    std::cerr << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    auto it = commands().find(argv[1]);
    if (it == commands().end()) return usage();
    pelvanox::tool::Args args(argv + 2, argv + argc);
    try {
        return it->second(args);
    } catch (const pelvanox::tool::UsageError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
