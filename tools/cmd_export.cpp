// txdtool export and export-all: the picture that the window shows for a row, saved as a BMP or
// PNG file, for one row or for every row of a dictionary.
#include "tools/commands.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

PictureMode modeOf(const SplitArgs& split) { return split.has("--alpha") ? PictureMode::Alpha : PictureMode::Colour; }

}  // namespace

int cmdExport(const Args& args)
{
    const std::string usage = "usage: txdtool export FILE ROW OUT [--alpha]";
    const SplitArgs o = splitArgs(args, 3, {"--alpha"}, usage);
    const SelectedRow s = selectRow(o.plain[0], o.plain[1], usage);
    if (!s.document.exportRow(s.row, modeOf(o), o.plain[2])) {
        std::cerr << "nothing to export\n";
        return 1;
    }
    return 0;
}

int cmdExportAll(const Args& args)
{
    const std::string usage = "usage: txdtool export-all FILE DIR [--alpha] [--png]";
    const SplitArgs o = splitArgs(args, 2, {"--alpha", "--png"}, usage);
    Document document;
    const std::exception_ptr walkError = document.open(o.plain[0]);
    const ExportAllReport report = document.exportAll(o.plain[1], modeOf(o),
                                                      o.has("--png") ? PictureFile::Png : PictureFile::Bmp,
                                                      terminalProgress("exported"));
    for (const ExportAllReport::Note& n : report.notes)
        std::cerr << "row " << n.row + 1 << " (" << escapeName(n.name) << "): " << n.reason << '\n';
    std::cout.flush();
    if (walkError) std::rethrow_exception(walkError);
    return report.failed() ? 1 : 0;
}

}  // namespace pelvanox::tool
