// The display of one row of the texture list: reads the texture's header and level 0 from the
// dictionary into the picture the window shows and export saves. The document calls it for the
// window and for txdtool alike.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/raster_format.h"
#include "codecs/header_fields.h"
#include "dictionary/layout.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace pelvanox {

class DictionaryFile;

struct HeaderInfo {
    TextureHeader header;
    std::optional<bool> alphaUsed;                    // D3D8 has_alpha 0 -> false, 1 -> true, other -> nullopt
    std::array<std::string, kInfoFieldCount> labels;  // the info grid's labels, by the row's platform
    std::array<std::string, kInfoFieldCount> texts;   // the info grid's values
    bool editable = true;                             // false for the fields of a PS2 raster header
};

struct DisplayHooks {
    std::function<void(const HeaderInfo&)> onHeader;   // after the header is read, before any pixel
    std::function<void(bool visible)> setViewVisible;  // hidden before a 32-bit decode, shown after a full one
};

// How a row's level 0 is decoded. A row read by its chunks is the format its header names; a row
// of the positional walk, and a chunked row of 8 or 32 bits whose header names no format, is read
// as the layout models its depth: 8 bits a palette and indices, 32 bits 8888 (888 where the code
// says so). Sixteen bits of no known format are shown as grey levels; D3D9 textures (of the
// later games) show by their Direct3D format; Xbox and PS2 textures through their platform's codec
// (Native), brought into a PC texture's layout first; textures of other platforms and other depths
// have no picture.
enum class Decode { None, Grey16, Format, Native };
struct RowFormat {
    Decode decode = Decode::None;
    RasterFormat format = RasterFormat::Unknown;
};
RowFormat rowFormat(const TextureRecord& row);
// Why a row has no picture, when its codec can say ("PS2 texture of an unknown layout"); empty
// for a row that has one and for a PC row of a depth no codec reads.
std::string noPictureReason(const TextureRecord& row);

// Whether a row's alpha picture is the grey levels of its colour picture's fourth byte: 8888 and
// 888 levels (888's fourth byte shows as opaque in both), read straight from the file.
bool alphaInColourPicture(const RowFormat& how);

// Opens `path`, reads the header at the row's header offset, calls onHeader, then fills `picture`
// with level 0: PAL8 and PAL4 as an 8-bit picture of the indices whose palette holds the colours
// and, in its flags, the entries' alpha (in alpha mode a grey palette of the entries' alpha), every other format as a 32-bit picture of
// blue, green, red, alpha (in alpha mode grey levels of the alpha). A row with no picture leaves
// the picture as it was and returns false. The picture is given only the rows the file holds: a
// level that runs past the end of the file (or, for a row read by its chunks, past its raster)
// leaves the rows read in the picture and throws.
bool displayTexture(const std::string& path, const TextureRecord& row, bool alphaMode, Bitmap& picture,
                    const DisplayHooks& hooks = {});
// The same from a dictionary the caller holds open (for reading), so that a walk over every row
// opens the file once; the file's position afterwards is unspecified. A 32-bit level is read into
// the picture's own buffer when it already has the level's shape.
bool displayTexture(DictionaryFile& file, const TextureRecord& row, bool alphaMode, Bitmap& picture,
                    const DisplayHooks& hooks = {});

// The error of a level that runs past the end of its texture's raster.
extern const char* const kLevelPastRasterText;

}  // namespace pelvanox
