// txdtool import-all and build: a folder of pictures into the textures they match, and a new
// dictionary from a folder of pictures.
#include "tools/command_table.h"
#include "tools/commands.h"

#include <iostream>

namespace pelvanox::tool {

// Hands a folder to Document and turns the report that comes back into console lines and an exit
// code. Import-all opens an existing dictionary for change first and returns 0 or 1 by whether the
// report says it was written. Build needs no open document, and returns 3 when some pictures were
// skipped. Details about single pictures go to standard error in both.
int cmdImportAll(const Args& args)
{
    const std::string usage = usageOf("import-all");
    const SplitArgs split = splitArgs(args, 2, {"--alpha", "--with-alpha"}, usage);
    const ImportMode mode = importModeOf(split, usage);
    Document document;
    // Open hands back a reading error instead of throwing it. Rethrowing here stops the command
    // before any picture is imported into a dictionary that wasn't read cleanly.
    if (const std::exception_ptr walkError = document.open(split.plain[0], {}, Document::OpenFor::Change))
        std::rethrow_exception(walkError);
    const BatchImportReport report = document.importFolder(split.plain[1], {.mode = mode}, terminalProgress("read"));
    for (const auto& item : report.matched)
        std::cerr << item.file << ": into row " << item.row + 1 << " ("
                  << escapeName(document.exportName(item.row, "texture")) << ")\n";
    for (const auto& item : report.failed) std::cerr << item.file << ": " << item.why << '\n';
    for (const auto& item : report.skipped) std::cerr << item.file << ": skipped, " << item.why << '\n';
    if (report.written()) {
        std::cerr << report.matched.size() << " pictures imported\n";
        return 0;
    }
    // With nothing matched and nothing failed, no picture belonged to a texture; otherwise the
    // lines above already tell what went wrong.
    std::cerr << (report.matched.empty() && report.failed.empty() ? "no picture matches a texture"
                                                                   : "nothing was imported")
              << '\n';
    return 1;
}

int cmdBuild(const Args& args)
{
    const std::string usage = usageOf("build");
    if (args.size() != 2) throw UsageError(usage);
    const BuildReport report = Document::buildDictionary(args[0], args[1], terminalProgress("read"));
    for (const std::string& warning : report.warnings) std::cerr << "warning: " << warning << '\n';
    for (const std::string& skipped : report.skipped) std::cerr << skipped << '\n';
    // The path goes alone to standard output, so a script can capture it without the warnings.
    std::cout << report.path << '\n';
    return report.skipped.empty() ? 0 : 3;
}

}  // namespace pelvanox::tool
