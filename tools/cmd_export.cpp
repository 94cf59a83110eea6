// txdtool export and export-all: the picture that the window shows for a row, saved as a BMP,
// PNG or TGA file, or the texture's levels as a DDS file, for one row or for every row of a
// dictionary.
#include "editing/desktop.h"
#include "editing/export.h"
#include "editing/refusal.h"
#include "tools/command_table.h"
#include "tools/commands.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

PictureMode modeOf(const SplitArgs& split) { return split.has("--alpha") ? PictureMode::Alpha : PictureMode::Colour; }

// export FILE ROW -: the picture as a PNG (a BMP with --bmp) on standard output, never onto a
// terminal.
int exportToOutput(const SplitArgs& o, const std::string& usage)
{
    if (o.has("--level0")) throw UsageError(usage);
    if (desktop::outputGoesToTerminal()) throw Refusal("standard output is a terminal; give a file name or a pipe");
    const SelectedRow s = selectRow(o.plain[0], o.plain[1], usage);
    tellDamage(s.document);
    Bitmap shown;
    if (!s.document.picture(s.row, modeOf(o), shown)) {
        std::cerr << "nothing to export\n";
        return 1;
    }
    const std::string bytes =
        encodePicture(shown, o.has("--bmp") ? PictureFile::Bmp : PictureFile::Png, modeOf(o) == PictureMode::Alpha);
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    if (!std::cout) throw Refusal("the picture could not be written to standard output");
    return 0;
}

}  // namespace

int cmdExport(const Args& args)
{
    const std::string usage = usageOf("export");
    const SplitArgs o = splitArgs(args, 3, {"--alpha", "--level0", "--bmp"}, usage);
    if (o.plain[2] == "-") return exportToOutput(o, usage);
    if (o.has("--bmp")) throw UsageError(usage);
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
