// txdtool commands that change a dictionary. Each calls the editing function the window calls,
// with the row as the list shows it after opening the file.
#include "tools/commands.h"

#include "dictionary/info_fields.h"
#include "editing/alpha_used.h"
#include "editing/delete_duplicate.h"
#include "editing/header_edit.h"
#include "editing/import_export.h"
#include "editing/new_texture.h"
#include "editing/rename.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

int rename(const Args& args, NameKind which, const std::string& usage)
{
    if (args.size() != 3) throw UsageError(usage);
    const SelectedRow s = selectRow(args[0], args[1], usage);
    renameTexture(args[0], s.row, which, [&](const std::string&) { return args[2]; });
    return 0;
}

int staged(const Args& args, const std::string& usage, void (*command)(const std::string&, const TextureEntry&))
{
    if (args.size() != 2) throw UsageError(usage);
    const SelectedRow s = selectRow(args[0], args[1], usage);
    command(args[0], s.row);
    return 0;
}

}  // namespace

int cmdImport(const Args& args)
{
    const std::string usage = "usage: txdtool import FILE ROW IN [--alpha] [--flip]";
    const SplitArgs split = splitArgs(args, 3, {"--alpha", "--flip"}, usage);
    const std::vector<std::string>& plain = split.plain;
    const SelectedRow s = selectRow(plain[0], plain[1], usage);
    const ImportResult result = importBitmap({.path = plain[0],
                                              .row = s.row,
                                              .bitmapPath = plain[2],
                                              .alphaMode = split.has("--alpha"),
                                              .flip = split.has("--flip"),
                                              .dictSize = s.opened.header.dict_size});
    if (!result.imported) throw std::runtime_error(result.refusal);
    return 0;
}

int cmdAlphaUsed(const Args& args)
{
    const std::string usage = "usage: txdtool alpha-used FILE ROW on|off";
    if (args.size() != 3 || (args[2] != "on" && args[2] != "off")) throw UsageError(usage);
    const SelectedRow s = selectRow(args[0], args[1], usage);
    setAlphaUsed(args[0], s.row, args[2] == "on");
    return 0;
}

int cmdRename(const Args& args) { return rename(args, NameKind::Texture, "usage: txdtool rename FILE ROW NAME"); }

int cmdRenameAlpha(const Args& args)
{
    return rename(args, NameKind::Alpha, "usage: txdtool rename-alpha FILE ROW NAME");
}

int cmdDelete(const Args& args)
{
    const std::string usage = "usage: txdtool delete FILE ROW";
    if (args.size() != 2) throw UsageError(usage);
    const SelectedRow s = selectRow(args[0], args[1], usage);
    if (s.opened.rows.size() == 1) throw std::runtime_error(kLastTextureMessage);
    deleteTexture(args[0], s.row);
    return 0;
}

int cmdDuplicate(const Args& args) { return staged(args, "usage: txdtool duplicate FILE ROW", duplicateTexture); }

int cmdNewImage(const Args& args)
{
    if (args.size() != 1) throw UsageError("usage: txdtool new-image FILE");
    appendNewImage(args[0]);
    return 0;
}

int cmdNew(const Args& args)
{
    if (args.size() != 1) throw UsageError("usage: txdtool new FILE");
    std::cout << createDictionary(args[0]) << '\n';
    return 0;
}

int cmdHeader(const Args& args)
{
    const std::string usage = "usage: txdtool header FILE ROW [FIELD=TEXT ...]";
    if (args.size() < 2) throw UsageError(usage);
    // Check the edits before touching the file.
    std::vector<std::pair<size_t, std::string>> edits;
    for (size_t i = 2; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos) throw UsageError(usage);
        const std::string key = args[i].substr(0, eq);
        size_t field = kInfoFieldCount;
        for (size_t f = 0; f < kInfoFieldCount; ++f)
            if (key == kInfoFields[f].key) field = f;
        if (field == kInfoFieldCount) throw UsageError(usage);
        edits.emplace_back(field, args[i].substr(eq + 1));
    }
    const SelectedRow s = selectRow(args[0], args[1], usage);
    auto cells = readInfoTexts(args[0], s.row);
    if (edits.empty()) {
        for (size_t f = 0; f < kInfoFieldCount; ++f) std::cout << kInfoFields[f].label << '\t' << cells[f] << '\n';
        return 0;
    }
    for (const auto& [field, text] : edits) cells[field] = text;
    writeInfoFields(args[0], s.row, cells);
    return 0;
}

}  // namespace pelvanox::tool
