// txdtool list and trim.
#include "tools/commands.h"

#include "platform/dictionary_file.h"
#include "platform/strtoint.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace pelvanox::tool {

OpenResult loadRows(const std::string& path)
{
    return indexDictionary(path, [](int64_t) { return false; });
}

size_t parseRow(const std::string& text, const OpenResult& opened, const std::string& usage)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        throw UsageError(usage);
    const unsigned long row = std::stoul(text);
    if (row < 1 || row > opened.rows.size()) throw UsageError(usage);
    return row - 1;
}

SelectedRow selectRow(const std::string& path, const std::string& rowText, const std::string& usage)
{
    SelectedRow s{loadRows(path), {}};
    size_t index;
    try {
        index = parseRow(rowText, s.opened, usage);
    } catch (const UsageError&) {
        if (s.opened.error) std::rethrow_exception(s.opened.error);
        throw;
    }
    s.row = s.opened.rows[index];
    return s;
}

bool SplitArgs::has(const std::string& flag) const
{
    return std::find(given.begin(), given.end(), flag) != given.end();
}

SplitArgs splitArgs(const Args& args, size_t count, const std::vector<std::string>& flags, const std::string& usage)
{
    SplitArgs split;
    for (const std::string& a : args) {
        if (std::find(flags.begin(), flags.end(), a) != flags.end())
            split.given.push_back(a);
        else if (a.rfind("--", 0) == 0)
            throw UsageError(usage);
        else
            split.plain.push_back(a);
    }
    if (split.plain.size() != count) throw UsageError(usage);
    return split;
}

std::string escapeName(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == '\\' || c >= 0x7F) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int cmdList(const Args& args)
{
    const std::string usage = "usage: txdtool list FILE";
    if (args.size() != 1) throw UsageError(usage);
    std::optional<int64_t> offered;
    OpenResult opened = indexDictionary(args[0], [&](int64_t bytes) {
        offered = bytes;
        return false;
    });
    std::cout << "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend\n";
    for (const TextureEntry& row : opened.rows) {
        std::cout << escapeName(row.caption) << '\t' << escapeName(row.sub(0));
        for (size_t i = 1; i <= 6; ++i) std::cout << '\t' << row.sub(i);
        std::cout << '\n';
    }
    std::cout.flush();
    if (offered) std::cerr << "this file contains " << *offered << " unneeded bytes after end\n";
    if (opened.error) std::rethrow_exception(opened.error);
    return 0;
}

int cmdTrim(const Args& args)
{
    const std::string usage = "usage: txdtool trim FILE";
    if (args.size() != 1) throw UsageError(usage);
    OpenResult opened = indexDictionary(args[0], [](int64_t) { return true; });
    if (opened.error) std::rethrow_exception(opened.error);
    if (!opened.trimmed) std::cerr << "no unneeded bytes\n";
    return 0;
}

}  // namespace pelvanox::tool
