// txdtool export and export-all: the picture that the window shows for a row, saved as a BMP,
// PNG or TGA file, or the texture's levels as a DDS file, for one row or for every row of a
// dictionary.
#include "tools/command_table.h"
#include "tools/commands.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

PictureMode modeOf(const SplitArgs& split) { return split.has("--alpha") ? PictureMode::Alpha : PictureMode::Colour; }

}  // namespace

int cmdExport(const Args& args)
{
    const std::string usage = usageOf("export");
    const SplitArgs o = splitArgs(args, 3, {"--alpha", "--level0"}, usage);
    const SelectedRow s = selectRow(o.plain[0], o.plain[1], usage);
    tellDamage(s.document);
    if (!s.document.exportRow(s.row, modeOf(o), o.plain[2], o.has("--level0"))) {
        std::cerr << s.document.nothingToExport(s.row) << '\n';
        return 1;
    }
    return 0;
}

int cmdExportAll(const Args& args)
{
    const std::string usage = usageOf("export-all");
    const SplitArgs o = splitArgs(args, 2, {"--alpha", "--png", "--tga", "--dds", "--level0"}, usage);
    if (o.has("--png") + o.has("--tga") + o.has("--dds") > 1) throw UsageError(usage);
    const PictureFile format = o.has("--png")   ? PictureFile::Png
                               : o.has("--tga") ? PictureFile::Tga
                               : o.has("--dds") ? PictureFile::Dds
                                                : PictureFile::Bmp;
    Document document;
    const std::exception_ptr walkError = document.open(o.plain[0]);
    tellDamage(document);
    const ExportAllReport report =
        document.exportAll(o.plain[1], modeOf(o), format, terminalProgress("exported"), o.has("--level0"));
    for (const ExportAllReport::Note& n : report.notes)
        std::cerr << "row " << n.row + 1 << " (" << escapeName(n.name) << "): " << n.reason << '\n';
    std::cout.flush();
    if (walkError) std::rethrow_exception(walkError);
    return report.failed() ? 1 : 0;
}

}  // namespace pelvanox::tool
