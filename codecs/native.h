// A texture native of any platform in the PC's terms: the format its texels take in a PC (D3D8 or
// D3D9) texture, its size and levels, and each level's bytes in a PC texture's layout. Each
// platform's struct layout and codec is one row of a table; the display and every command that
// reads texels go through it rather than asking which platform a texture is.
#pragma once

#include "codecs/raster_format.h"
#include "dictionary/layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox {

class DictionaryFile;

struct NativeTexture {
    RasterFormat format = RasterFormat::Unknown;  // of the same texels in a PC texture
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned levels = 0;  // the levels that can be read
    // Why the texels can't be read ("PS2 texture of an unknown layout"); empty when they can.
    std::string refusal;
    bool readable() const { return refusal.empty(); }
};

struct NativeLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // as a PC texture stores the level, levelBytes() of them
};

struct PlatformCodec {
    TexturePlatform platform;
    std::string_view name;  // as the list names the platform: "PC", "D3D9", "Xbox", "PS2"
    // What the texture holds, from its record alone (no read).
    NativeTexture (*describe)(const TextureRecord& row);
    // The palette as a PC texture holds it (red, green, blue, alpha; paletteBytes() of the format),
    // empty for a format without one.
    std::vector<uint8_t> (*readPalette)(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native);
    // Level n (< native.levels) of a readable texture. Data that disagrees with what the record
    // says throws std::runtime_error with the reason.
    NativeLevel (*readLevel)(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native,
                             unsigned level);
};

// The row of the table for a platform; none for a platform the editor has no codec for.
const PlatformCodec* platformCodec(TexturePlatform platform);
// The list's name of a texture's platform: the table's, or "platform N" for another id.
std::string platformName(const TextureRecord& row);

// The texture as its platform's codec describes it; a texture of another platform, or one read by
// position, is described as unreadable with its reason.
NativeTexture describeNative(const TextureRecord& row);

// Whether the texture lies on a console (Xbox, PS2): its texels are read only through its codec.
bool isConsolePlatform(TexturePlatform platform);

// The reasons the codecs give.
std::string unknownLayoutRefusal(TexturePlatform platform);  // "PS2 texture of an unknown layout"

}  // namespace pelvanox
