// txdtool commands that change a dictionary: each runs the document command the window runs.
#include "tools/command_table.h"
#include "tools/commands.h"
#include "tools/json_text.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

// Checks the arguments of each editing command, picks the row and calls the matching Document
// method. Commands on a row go through selectRow, which gets the usage text and whether the file
// is opened for reading or change. Wrong arguments throw UsageError before the change is
// attempted. The header command has two sides: without edits it prints the fields, with KEY=VALUE
// arguments it writes them.
int rename(const Args& args, NameKind which, const std::string& usage)
{
    if (args.size() != 3) throw UsageError(usage);
    SelectedRow s = selectRow(args[0], args[1], usage, Document::OpenFor::Change);
    s.document.rename(s.row, which, args[2]);
    // Looks for a namesake after the rename has gone through. A duplicate texture name is allowed,
    // so this warns and the command still returns 0; alpha names aren't checked.
    if (which == NameKind::Texture && s.document.otherRowNamed(s.row, args[2]))
        std::cerr << Document::duplicateNameWarning(args[2]) << '\n';
    return 0;
}

// Shared by delete and duplicate, which take a file and a row and nothing else. The returned
// selection holds the open document together with the row.
SelectedRow rowOnly(const Args& args, const std::string& usage)
{
    if (args.size() != 2) throw UsageError(usage);
    return selectRow(args[0], args[1], usage, Document::OpenFor::Change);
}

}  // namespace

int cmdImport(const Args& args)
{
    const std::string usage = usageOf("import");
    const SplitArgs split = splitArgs(args, 3, {"--alpha", "--with-alpha", "--flip"}, usage);
    SelectedRow s = selectRow(split.plain[0], split.plain[1], usage, Document::OpenFor::Change);
    // "-" is standard input, read to its end as any pipe is.
    const std::string picture = split.plain[2] == "-" ? "/dev/stdin" : split.plain[2];
    s.document.importPicture(s.row, picture, {.mode = importModeOf(split, usage), .flip = split.has("--flip")});
    return 0;
}

int cmdAlphaUsed(const Args& args)
{
    // Passes the setter as a member pointer, so the reading of on and off stays in onOffCommand.
    return onOffCommand(args, usageOf("alpha-used"), &Document::setAlphaUsed);
}

int cmdRename(const Args& args) { return rename(args, NameKind::Texture, usageOf("rename")); }

int cmdRenameAlpha(const Args& args)
{
    return rename(args, NameKind::Alpha, usageOf("rename-alpha"));
}

int cmdDelete(const Args& args)
{
    SelectedRow s = rowOnly(args, usageOf("delete"));
    s.document.deleteTexture(s.row);
    return 0;
}

int cmdDuplicate(const Args& args)
{
    SelectedRow s = rowOnly(args, usageOf("duplicate"));
    s.document.duplicateTexture(s.row);
    return 0;
}

int cmdNewImage(const Args& args)
{
    if (args.size() != 1) throw UsageError(usageOf("new-image"));
    Document document;
    document.open(args[0], {}, Document::OpenFor::Change);
    document.appendNewImage();
    return 0;
}

int cmdNew(const Args& args)
{
    if (args.size() != 1) throw UsageError(usageOf("new"));
    std::cout << Document::createDictionary(args[0]) << '\n';
    return 0;
}

int cmdHeader(const Args& args)
{
    const std::string usage = usageOf("header");
    Args plain;
    bool json = false, force = false;
    for (const std::string& a : args) {
        if (a == "--json") json = true;
        else if (a == "--force") force = true;
        else if (a.rfind("--", 0) == 0) throw UsageError(usage);
        else plain.push_back(a);
    }
    // A file and a row are required. JSON output is for reading, so it can't be combined with
    // edits.
    if (plain.size() < 2 || (json && plain.size() > 2)) throw UsageError(usage);
    // Check the edits before touching the file.
    std::vector<std::pair<size_t, std::string>> edits;
    for (size_t i = 2; i < plain.size(); ++i) {
        // Splits at the first equals sign, so a later one stays in the value: key=a=b sets key to
        // a=b.
        const auto eq = plain[i].find('=');
        if (eq == std::string::npos) throw UsageError(usage);
        const std::string key = plain[i].substr(0, eq);
        // The field count is one past the last valid index and stands for a key not found. If it
        // is still there after the search, the key is unknown.
        size_t field = kInfoFieldCount;
        for (size_t f = 0; f < kInfoFieldCount; ++f)
            if (key == kInfoFields[f].key) field = f;
        if (field == kInfoFieldCount) throw UsageError(usage);
        edits.emplace_back(field, plain[i].substr(eq + 1));
    }
    // Showing the header needs no right to change the file, so it is opened for change just when
    // there are edits.
    SelectedRow s = selectRow(plain[0], plain[1], usage,
                              edits.empty() ? Document::OpenFor::Reading : Document::OpenFor::Change);
    // Starts from the present text of all fields. The edits replace some of these, and the rest go
    // back to writeHeaderFields as they were read.
    auto cells = s.document.headerTexts(s.row);
    if (json) {
        tellDamage(s.document);
        // The values as numbers, from the header the document just read.
        const std::array<uint32_t, kInfoFieldCount> values = infoValues(s.document.rows()[s.row].header);
        std::cout << "{\"fields\": [";
        for (size_t f = 0; f < kInfoFieldCount; ++f)
            std::cout << (f ? ", " : "") << "{\"key\": " << jsonString(kInfoFields[f].key)
                      << ", \"label\": " << jsonString(kInfoFields[f].label) << ", \"value\": " << values[f] << '}';
        std::cout << "]}\n";
        return 0;
    }
    if (edits.empty()) {
        tellDamage(s.document);
        const auto labels = s.document.headerLabels(s.row);
        // An empty label means the field isn't shown for this texture, so the plain output can
        // have fewer fields than the JSON one.
        for (size_t f = 0; f < kInfoFieldCount; ++f)
            if (!labels[f].empty()) std::cout << labels[f] << '\t' << cells[f] << '\n';
        return 0;
    }
    // Applied in the order given, so when a key is repeated the last value wins.
    for (const auto& [field, text] : edits) cells[field] = text;
    s.document.writeHeaderFields(s.row, cells, force);
    return 0;
}

}  // namespace pelvanox::tool
