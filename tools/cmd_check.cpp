// txdtool check: the texture doctor's findings, one line (or JSON object) each.
#include "tools/command_table.h"
#include "tools/commands.h"
#include "tools/json_text.h"

#include "editing/texture_check.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

// Prints what checkPath finds in each given path, as tab-separated lines or as one JSON array.
// cmdCheck sorts the options from the paths, then passes the findings to printFinding one by one.
// Its any flag runs across all paths and serves twice: it places the commas between JSON objects
// and decides the exit code, 1 with findings and 0 without.
void printFinding(const std::string& path, const Finding& f, bool json, bool first)
{
    if (json) {
        // A finding with no row gets null for row and texture, and a dash in the plain form. Rows
        // are stored from 0 and shown from 1.
        std::cout << (first ? "" : ", ") << "{\"path\": " << jsonString(path)
                  << ", \"row\": " << (f.row ? std::to_string(*f.row + 1) : "null")
                  << ", \"texture\": " << (f.row ? jsonString(f.texture) : "null") << ", \"code\": " << jsonString(f.code)
                  << ", \"message\": " << jsonString(f.message) << '}';
    } else {
        std::cout << path << '\t' << (f.row ? std::to_string(*f.row + 1) : "-") << '\t'
                  << (f.row ? escapeName(f.texture) : "-") << '\t' << f.code << '\t' << f.message << '\n';
    }
}

}  // namespace

int cmdCheck(const Args& args)
{
    const std::string usage = usageOf("check");
    bool json = false;
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (a.rfind("--", 0) == 0)
            throw UsageError(usage);
        else
            paths.push_back(a);
    }
    if (paths.empty()) throw UsageError(usage);
    bool any = false;
    // The brackets are printed outside the loop, so a run without findings still gives a valid
    // empty array.
    if (json) std::cout << '[';
    for (const std::string& path : paths) {
        for (const NamedFindings& named : checkPath(path)) {
            for (const Finding& f : named.findings) {
                printFinding(named.path, f, json, !any);
                any = true;
            }
        }
    }
    if (json) std::cout << "]\n";
    return any ? 1 : 0;
}

}  // namespace pelvanox::tool
