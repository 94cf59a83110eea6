// txdtool commands that change a texture's format, size and mip chain.
#include "tools/commands.h"

#include "editing/transform.h"

#include <iostream>

namespace pelvanox::tool {

namespace {

// A side as typed: decimal digits only; the document refuses what lies outside its range.
int parseSide(const std::string& text, const std::string& usage)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        throw UsageError(usage);
    return std::stoi(text);
}

}  // namespace

int cmdConvert(const Args& args)
{
    const std::string usage =
        "usage: txdtool convert FILE ROW 8888|888|1555|565|4444|555|LUM8|PAL8|PAL4|DXT1|DXT3|DXT5";
    if (args.size() != 3) throw UsageError(usage);
    const std::optional<RasterFormat> format = rasterFormatNamed(args[2]);
    if (!format) throw UsageError(usage);
    SelectedRow s = selectRow(args[0], args[1], usage);
    if (s.document.conversionLosesAlpha(s.row, *format))
        std::cerr << "warning: the texture's alpha is lost in " << args[2] << '\n';
    s.document.convertTexture(s.row, *format);
    return 0;
}

int cmdMips(const Args& args)
{
    const std::string usage = "usage: txdtool mips FILE ROW on|off";
    if (args.size() != 3 || (args[2] != "on" && args[2] != "off")) throw UsageError(usage);
    SelectedRow s = selectRow(args[0], args[1], usage);
    s.document.setMipChain(s.row, args[2] == "on");
    return 0;
}

int cmdResize(const Args& args)
{
    const std::string usage = "usage: txdtool resize FILE ROW WIDTH HEIGHT";
    if (args.size() != 4) throw UsageError(usage);
    const int width = parseSide(args[2], usage), height = parseSide(args[3], usage);
    SelectedRow s = selectRow(args[0], args[1], usage);
    s.document.resizeTexture(s.row, width, height);
    return 0;
}

}  // namespace pelvanox::tool
