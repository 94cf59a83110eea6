// txdtool commands that change a dictionary: each runs the document command the window runs.
#include "tools/commands.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

int rename(const Args& args, NameKind which, const std::string& usage)
{
    if (args.size() != 3) throw UsageError(usage);
    SelectedRow s = selectRow(args[0], args[1], usage);
    s.document.rename(s.row, which, args[2]);
    return 0;
}

SelectedRow rowOnly(const Args& args, const std::string& usage)
{
    if (args.size() != 2) throw UsageError(usage);
    return selectRow(args[0], args[1], usage);
}

}  // namespace

int cmdImport(const Args& args)
{
    const std::string usage = "usage: txdtool import FILE ROW IN [--alpha|--with-alpha] [--flip]";
    const SplitArgs split = splitArgs(args, 3, {"--alpha", "--with-alpha", "--flip"}, usage);
    SelectedRow s = selectRow(split.plain[0], split.plain[1], usage);
    s.document.importPicture(s.row, split.plain[2], {.mode = importModeOf(split, usage), .flip = split.has("--flip")});
    return 0;
}

int cmdAlphaUsed(const Args& args)
{
    return onOffCommand(args, "usage: txdtool alpha-used FILE ROW on|off", &Document::setAlphaUsed);
}

int cmdRename(const Args& args) { return rename(args, NameKind::Texture, "usage: txdtool rename FILE ROW NAME"); }

int cmdRenameAlpha(const Args& args)
{
    return rename(args, NameKind::Alpha, "usage: txdtool rename-alpha FILE ROW NAME");
}

int cmdDelete(const Args& args)
{
    SelectedRow s = rowOnly(args, "usage: txdtool delete FILE ROW");
    s.document.deleteTexture(s.row);
    return 0;
}

int cmdDuplicate(const Args& args)
{
    SelectedRow s = rowOnly(args, "usage: txdtool duplicate FILE ROW");
    s.document.duplicateTexture(s.row);
    return 0;
}

int cmdNewImage(const Args& args)
{
    if (args.size() != 1) throw UsageError("usage: txdtool new-image FILE");
    Document document;
    document.open(args[0]);
    document.appendNewImage();
    return 0;
}

int cmdNew(const Args& args)
{
    if (args.size() != 1) throw UsageError("usage: txdtool new FILE");
    std::cout << Document::createDictionary(args[0]) << '\n';
    return 0;
}

int cmdHeader(const Args& args)
{
    const std::string usage = "usage: txdtool header FILE ROW [FIELD=TEXT ...] [--force]";
    Args plain;
    bool force = false;
    for (const std::string& a : args) {
        if (a == "--force") force = true;
        else plain.push_back(a);
    }
    if (plain.size() < 2) throw UsageError(usage);
    // Check the edits before touching the file.
    std::vector<std::pair<size_t, std::string>> edits;
    for (size_t i = 2; i < plain.size(); ++i) {
        const auto eq = plain[i].find('=');
        if (eq == std::string::npos) throw UsageError(usage);
        const std::string key = plain[i].substr(0, eq);
        size_t field = kInfoFieldCount;
        for (size_t f = 0; f < kInfoFieldCount; ++f)
            if (key == kInfoFields[f].key) field = f;
        if (field == kInfoFieldCount) throw UsageError(usage);
        edits.emplace_back(field, plain[i].substr(eq + 1));
    }
    SelectedRow s = selectRow(plain[0], plain[1], usage);
    auto cells = s.document.headerTexts(s.row);
    if (edits.empty()) {
        tellDamage(s.document);
        for (size_t f = 0; f < kInfoFieldCount; ++f) std::cout << kInfoFields[f].label << '\t' << cells[f] << '\n';
        return 0;
    }
    for (const auto& [field, text] : edits) cells[field] = text;
    s.document.writeHeaderFields(s.row, cells, force);
    return 0;
}

}  // namespace pelvanox::tool
