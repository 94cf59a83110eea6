#include "editing/alpha_used.h"

#include "dictionary/rewrite.h"
#include "editing/row_place.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

void setAlphaUsed(const std::string& path, const TextureEntry& row, bool checked)
{
    DictionaryFile file = DictionaryFile::open(path);
    const int64_t at = rowHeader(row);
    TextureHeader header = readTextureHeader(file, at);
    header.has_alpha = checked ? 1 : 0;
    const std::string& bpp = row.sub(1);
    if (bpp == "8") header.raster_format = checked ? 0x2500 : 0x2600;
    else if (bpp == "32") header.raster_format = checked ? 0x0500 : 0x0600;
    writeTextureHeader(file, at, header);
    file.close();
}

}  // namespace pelvanox
