// txdtool commands that change a texture's format, size and mip chain.
#include "tools/commands.h"

#include "editing/transform.h"

#include <iostream>

namespace pelvanox::tool {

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
    return onOffCommand(args, "usage: txdtool mips FILE ROW on|off", &Document::setMipChain);
}

int cmdResize(const Args& args)
{
    const std::string usage = "usage: txdtool resize FILE ROW WIDTH HEIGHT";
    if (args.size() != 4) throw UsageError(usage);
    // The document refuses the sides that lie outside its range.
    const int width = parseDigits(args[2], usage), height = parseDigits(args[3], usage);
    SelectedRow s = selectRow(args[0], args[1], usage);
    s.document.resizeTexture(s.row, width, height);
    return 0;
}

}  // namespace pelvanox::tool
