#include "editing/alpha_used.h"

#include "dictionary/rewrite.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

TextureHeader setAlphaUsed(const std::string& path, const TextureRecord& row, bool checked)
{
    DictionaryFile file = DictionaryFile::open(path);
    const int64_t at = row.headerOffset;
    TextureHeader header = readTextureHeader(file, at);
    header.has_alpha = checked ? 1 : 0;
    if (row.header.depth == 8) header.raster_format = checked ? 0x2500 : 0x2600;
    else if (row.header.depth == 32) header.raster_format = checked ? 0x0500 : 0x0600;
    writeTextureHeader(file, at, header);
    file.close();
    return header;
}

}  // namespace pelvanox
