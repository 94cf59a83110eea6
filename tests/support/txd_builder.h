// Test fixtures: a writer of dictionaries with the real chunk structure of a game-written file
// (chunk headers, count, texture natives, extension chunks, the 24 closing bytes), and
// small file helpers. Options cover trailing bytes, the editor mark, odd depths and raw names, and
// what real dictionaries hold beyond the modelled raster: mip levels, palettes, plugin chunks, other
// platforms, device ids and version stamps.
#pragma once

#include "tests/support/pc_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox::test {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kDefaultStamp = 0x0800FFFF;

// One mip level of a texture struct: the u32 byte count written before it, then its bytes.
struct LevelSpec {
    Bytes bytes;
    std::optional<uint32_t> byteCount;  // as written; default: the length of `bytes`
};

struct TextureSpec {
    std::string name = "tex";             // written over 32 NULs, cut at 32 bytes
    std::string alphaName = "";
    uint8_t depth = 32;
    uint16_t width = 4;
    uint16_t height = 4;
    uint32_t hasAlpha = 1;
    std::optional<uint32_t> rasterFormat;  // default: 0x2500/0x0500 by depth and hasAlpha
    uint8_t mipCount = 1;
    uint8_t rasterType = 4;
    uint8_t compression = 0;
    // The raster bytes (palette and level_size included). Empty: a pattern of the modelled
    // length, seeded by `seed`. For depths other than 8, 16 and 32 the default is no bytes.
    Bytes raster;
    uint8_t seed = 1;
    // The bytes after the 88 header bytes are `palette`, then `raster` when given, else `levels`
    // (each with its byte count); with none of the three, the modelled pattern above.
    Bytes palette;
    std::vector<LevelSpec> levels;
    Bytes extension;                           // data of the texture's extension chunk (plugin chunks)
    // The native chunk's children before its extension, written in place of the struct the fields
    // above make: how a PS2 native is built.
    std::optional<Bytes> nativeChildren;
    uint32_t platformId = 8;
    std::optional<uint32_t> nativeVersion;     // stamps of the texture's chunks; default: the dictionary's
    std::optional<uint32_t> structVersion;
    std::optional<uint32_t> extensionVersion;
};

struct DictionarySpec {
    std::vector<TextureSpec> textures;
    bool closingBytes = true;                // the last texture's extension chunk and the dictionary's (24 bytes when empty)
    Bytes trailing;                          // after the dictionary (archive fill bytes)
    bool editorMark = false;                 // appended last
    std::optional<uint32_t> countOverride;   // texture_count as written
    std::optional<uint32_t> dictSizeOverride;
    std::optional<uint16_t> deviceId;        // given: u16 count and u16 device id; else the count as u32
    uint32_t version = kDefaultStamp;        // stamp of every chunk that a texture does not stamp itself
    Bytes extension;                         // data of the dictionary's own (closing) extension chunk
};

// The modelled raster of a texture: palette + level_size + indices (8), level_size + values.
Bytes patternRaster(uint8_t depth, uint16_t width, uint16_t height, uint8_t seed);

// The levels of a texture of format f, each of the bytes the format needs, filled with a pattern.
std::vector<LevelSpec> patternLevels(PcFormat format, uint16_t width, uint16_t height, uint8_t levels, uint8_t seed);
// The palette format f needs (1024 bytes for PAL8, 128 for PAL4, none else), filled with a pattern.
Bytes patternPalette(PcFormat format, uint8_t seed);
// A well-formed PC texture of format f: depth, raster format (mip flag with more than one level),
// compression, alpha flag, palette and levels as a PC writer gives them.
TextureSpec pcTexture(PcFormat format, std::string name, uint16_t width, uint16_t height, uint8_t levels = 1,
                      uint8_t seed = 1);
// A chunk: its 12-byte header, then `data` (a plugin chunk for an extension, or a broken stream's part).
Bytes chunkBytes(uint32_t type, const Bytes& data, uint32_t version = kDefaultStamp);

// Bytes of a dictionary. Chunk sizes are true: a native chunk holds its struct chunk (88 bytes, then
// palette and levels) and its extension chunk. The closing bytes are the last texture's extension chunk
// and the dictionary's (a dictionary without textures gets two empty ones). With closingBytes: dict_size =
// (length of dictionary incl. closing bytes) - 12, as the game's tools write it. Without: dict_size =
// (length up to the last raster) + 12, as this program leaves a file after a layout change, and neither
// the last texture's extension data nor the dictionary's is written.
Bytes buildDictionary(const DictionarySpec& spec);

// Offset of texture i's raster ("start", the byte after the 88 header bytes) in a dictionary built from spec.
int64_t rasterStart(const DictionarySpec& spec, size_t index);
// Offset of texture i's native chunk header.
int64_t nativeOffset(const DictionarySpec& spec, size_t index);

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

}  // namespace pelvanox::test
