// txdtool img: the IMG archive commands (list, extract, extract-all, add, replace, delete, rename,
// compact, new).
#include "editing/archive_commands.h"
#include "tools/command_table.h"
#include "tools/commands.h"
#include "tools/json_text.h"

#include <iostream>
#include <map>

namespace pelvanox::tool {

namespace {

// Runs the archive subcommands: cmdImg looks up the first argument in a table and hands the
// remaining arguments to the handler, whose return value becomes the command's. A handler checks
// the shape of its arguments before it touches the archive, and a wrong shape throws UsageError
// with the one usage text they share, kImgUsage. The archive work itself is done by the functions
// of editing/archive_commands.h and img::Archive, so the code here keeps no state between calls.
// Results go to standard output, notes and problems to standard error.
const std::string kImgUsage = usageOfWord("img");

// For subcommands that take no flags: the count must match exactly, and an argument that starts
// with "--" is refused, so a mistyped or unsupported flag never ends up as a file or entry name. A
// single "-" passes.
Args plainArgs(const Args& args, size_t count)
{
    if (args.size() != count) throw UsageError(kImgUsage);
    for (const std::string& a : args)
        if (a.rfind("--", 0) == 0) throw UsageError(kImgUsage);
    return args;
}

// Exit code 1 comes only from problems in the directory. Duplicate names, entries out of order and
// holes are reported on standard error but still leave the result 0.
int list(const Args& args)
{
    const SplitArgs split = splitArgs(args, 1, {"--json"}, kImgUsage);
    const ArchiveListing listing = listArchive(split.plain[0]);
    const std::vector<img::Entry>& entries = listing.directory.entries;
    if (split.has("--json")) {
        std::cout << "{\"entries\": [";
        for (size_t i = 0; i < entries.size(); ++i)
            std::cout << (i ? ", " : "") << "{\"name\": " << jsonString(entries[i].name)
                      << ", \"offset\": " << entries[i].offsetBytes() << ", \"size\": " << entries[i].sizeBytes() << '}';
        std::cout << "], \"hole_bytes\": " << listing.layout.holeBytes << "}\n";
    } else {
        // Written in blocks of lines: a game's archive lists tens of thousands of them.
        constexpr size_t kBlock = 64 * 1024;
        std::string text = "name\toffset\tsize\n";
        // The size is tested after a line has been added, so the text can pass kBlock by part of a
        // line. The extra 256 bytes leave room for that without a new allocation.
        text.reserve(kBlock + 256);
        for (const img::Entry& e : entries) {
            text += escapeName(e.name);
            text += '\t';
            text += std::to_string(e.offsetBytes());
            text += '\t';
            text += std::to_string(e.sizeBytes());
            text += '\n';
            if (text.size() >= kBlock) {
                std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
            }
        }
        // Writes the last, partly filled block. For an empty archive this is the header line
        // alone.
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // Flushed before the notes, so that they follow the listing when both streams go to the same
    // place.
    std::cout.flush();
    for (const auto& d : listing.layout.duplicates)
        std::cerr << "entries " << entries[d.first].slot + 1 << " and " << entries[d.later].slot + 1
                  << " are both named " << escapeName(entries[d.first].name) << ": the games read entry "
                  << entries[d.first].slot + 1 << '\n';
    if (listing.layout.outOfOrder) std::cerr << "the entries are out of directory order (run img compact)\n";
    if (listing.layout.holeBytes > 0) std::cerr << listing.layout.holeBytes << " bytes in holes (run img compact)\n";
    for (const std::string& problem : listing.directory.problems) std::cerr << problem << '\n';
    return listing.directory.problems.empty() ? 0 : 1;
}

int extract(const Args& args)
{
    const Args a = plainArgs(args, 3);
    img::Archive archive = img::Archive::open(a[0]);
    extractEntry(archive, archive.entry(a[1]), a[2]);
    return 0;
}

// The file name of each entry in an extract-all folder: the name as list writes it, with '/' and
// a leading '.' escaped too, so that every name stays one plain name inside the folder; a name
// that an earlier entry holds in any case gets "\x00" and its number in the group after it, which
// no escaped name holds.
std::vector<std::string> extractedNames(const std::vector<img::Entry>& entries)
{
    std::map<std::string, int> seen;
    std::vector<std::string> names;
    for (const img::Entry& e : entries) {
        std::string name;
        for (size_t i = 0; i < e.name.size(); ++i) {
            const char c = e.name[i];
            // Escaping one byte at a time lets '/' and the first '.' be treated apart from the
            // rest. An entry called ".." becomes "\x2e.", which no longer means the parent folder.
            // A backslash in the name comes out as "\x5c", so a name that spells out "\x2f" stays
            // distinct from an escaped slash.
            name += c == '/' ? "\\x2f" : (c == '.' && i == 0) ? "\\x2e" : escapeName(std::string(1, c));
        }
        // Counted on the folded name, since two names that differ only in case would be one file
        // on some file systems. With "a.txd" followed by "A.TXD", the second has n = 2 and becomes
        // "A.TXD\x002".
        const int n = ++seen[img::foldedName(e.name)];
        if (n > 1) name += "\\x00" + std::to_string(n);
        // An entry without a name still needs a file name. A second such entry is not empty here,
        // as the line above has already made it "\x002".
        names.push_back(name.empty() ? "\\x00" : name);
    }
    return names;
}

// Returns 0 only if no entry failed and the directory has no problems. Otherwise it returns 3 when
// at least one entry was written and 1 when none was.
int extractAll(const Args& args)
{
    const Args a = plainArgs(args, 2);
    img::Archive archive = img::Archive::open(a[0]);
    const std::vector<img::Entry>& entries = archive.directory().entries;
    const ExtractAllReport report = extractAllEntries(archive, a[1], extractedNames(entries));
    for (const ExtractAllReport::Failure& f : report.failures)
        std::cerr << "entry " << entries[f.entry].slot + 1 << " (" << escapeName(entries[f.entry].name)
                  << "): " << f.reason << '\n';
    for (const std::string& problem : archive.directory().problems) std::cerr << problem << '\n';
    if (report.failures.empty() && archive.directory().problems.empty()) return 0;
    return report.written > 0 ? 3 : 1;
}

int add(const Args& args)
{
    // plainArgs checks against a single count, so the two allowed counts are tested first and the
    // actual size is then passed to it for the flag check alone.
    if (args.size() != 2 && args.size() != 3) throw UsageError(kImgUsage);
    const Args a = plainArgs(args, args.size());
    addArchiveEntry(a[0], a[1], a.size() == 3 ? std::optional(a[2]) : std::nullopt);
    return 0;
}

int replace(const Args& args)
{
    const Args a = plainArgs(args, 3);
    replaceArchiveEntry(a[0], a[1], a[2]);
    return 0;
}

int remove(const Args& args)
{
    const Args a = plainArgs(args, 2);
    deleteArchiveEntry(a[0], a[1]);
    return 0;
}

int rename(const Args& args)
{
    const Args a = plainArgs(args, 3);
    renameArchiveEntry(a[0], a[1], a[2]);
    return 0;
}

int compact(const Args& args)
{
    const Args a = plainArgs(args, 1);
    std::cerr << "compaction saved " << compactArchive(a[0]) << " bytes\n";
    return 0;
}

int create(const Args& args)
{
    if (args.size() != 3) throw UsageError(kImgUsage);
    // The flag may stand before or after the path: "--version 1 PATH" gives 0 and "PATH --version
    // 1" gives 1. The value 3 means that it was not found, and it must be tested before args[flag
    // + 1] is read, as that index would lie past the end.
    size_t flag = args[0] == "--version" ? 0 : args[1] == "--version" ? 1 : 3;
    if (flag == 3 || (args[flag + 1] != "1" && args[flag + 1] != "2")) throw UsageError(kImgUsage);
    const std::string& path = args[flag == 0 ? 2 : 0];
    if (path.rfind("--", 0) == 0) throw UsageError(kImgUsage);
    createArchive(path, args[flag + 1] == "1" ? img::Version::One : img::Version::Two);
    return 0;
}

}  // namespace

int cmdImg(const Args& args)
{
    using Sub = int (*)(const Args&);
    // The words delete and new are C++ keywords, so their handlers are called remove and create.
    static const std::map<std::string, Sub> subcommands = {
        {"list", list},     {"extract", extract}, {"extract-all", extractAll}, {"add", add},   {"replace", replace},
        {"delete", remove}, {"rename", rename},   {"compact", compact},        {"new", create},
    };
    if (args.empty()) throw UsageError(kImgUsage);
    const auto it = subcommands.find(args[0]);
    if (it == subcommands.end()) throw UsageError(kImgUsage);
    return it->second(Args(args.begin() + 1, args.end()));
}

}  // namespace pelvanox::tool
