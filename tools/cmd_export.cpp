// txdtool export and export-all: the picture that the window shows for a row, saved as a BMP
// file, for one row or for every row of a dictionary.
#include "tools/commands.h"

#include "codecs/bmp.h"
#include "codecs/display.h"
#include "editing/import_export.h"

#include "platform/errors.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <set>

namespace pelvanox::tool {

namespace {

// The picture of a row as the window shows it; false when the row's depth has none.
bool pictureOf(const std::string& path, const TextureEntry& row, bool alpha, Bitmap& picture)
{
    Palette current{};
    return displayTexture(path, row, alpha, picture, current);
}

// A texture's name as a file name inside the export folder: '/', '\', control bytes and the
// names "." and ".." become '_', bytes 0x80 and above are Latin-1 and become UTF-8.
std::string exportFileStem(const std::string& name)
{
    if (name == "." || name == "..") return "_";
    std::string out;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
            out += '_';
        } else if (c >= 0x80) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

int cmdExport(const Args& args)
{
    const std::string usage = "usage: txdtool export FILE ROW OUT [--alpha]";
    const SplitArgs o = splitArgs(args, 3, {"--alpha"}, usage);
    const SelectedRow s = selectRow(o.plain[0], o.plain[1], usage);
    Bitmap picture;
    if (!pictureOf(o.plain[0], s.row, o.has("--alpha"), picture)) {
        std::cerr << "nothing to export\n";
        return 1;
    }
    exportBitmap(picture, o.plain[2]);
    return 0;
}

int cmdExportAll(const Args& args)
{
    const std::string usage = "usage: txdtool export-all FILE DIR [--alpha]";
    const SplitArgs o = splitArgs(args, 2, {"--alpha"}, usage);
    const std::string& path = o.plain[0];
    const OpenResult opened = loadRows(path);
    const std::filesystem::path dir(o.plain[1]);
    std::filesystem::create_directories(dir);

    bool failed = false;
    std::set<std::string> used;
    Bitmap picture;  // one buffer for every row
    for (size_t i = 0; i < opened.rows.size(); ++i) {
        const TextureEntry& row = opened.rows[i];
        const std::string shown = exportPresetName(row, "texture");
        const std::string label = "row " + std::to_string(i + 1) + " (" + escapeName(shown) + "): ";
        try {
            if (!pictureOf(path, row, o.has("--alpha"), picture)) {
                std::cerr << label << "nothing to export\n";
                continue;
            }
            const std::string stem = exportFileStem(shown);
            std::string name = stem;
            for (int k = 2; used.count(name) != 0; ++k) name = stem + "-" + std::to_string(k);
            // Created new: a file or link already standing there is removed first, never
            // written through.
            const std::string target = (dir / (name + ".bmp")).string();
            try {
                saveBmp(picture, target, SaveMode::CreateNew);
            } catch (const InOutError& e) {
                if (e.code() != EEXIST) throw;
                std::filesystem::remove(target);
                saveBmp(picture, target, SaveMode::CreateNew);
            }
            used.insert(name);
        } catch (const std::exception& e) {
            std::cerr << label << e.what() << '\n';
            failed = true;
        }
    }
    std::cout.flush();
    if (opened.error) std::rethrow_exception(opened.error);
    return failed ? 1 : 0;
}

}  // namespace pelvanox::tool
