// Test fixtures: a writer of dictionaries with the real chunk structure of a game-written file
// (chunk headers, count, texture natives, empty extension chunks, the 24 closing bytes), and
// small file helpers. Options cover trailing bytes, the editor mark, odd depths and raw names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox::test {

using Bytes = std::vector<uint8_t>;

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
};

struct DictionarySpec {
    std::vector<TextureSpec> textures;
    bool closingBytes = true;                // the 24 bytes of two empty extension chunks
    Bytes trailing;                          // after the dictionary (archive fill bytes)
    bool editorMark = false;                 // appended last
    std::optional<uint32_t> countOverride;   // texture_count as written
    std::optional<uint32_t> dictSizeOverride;
};

// The modelled raster of a texture: palette + level_size + indices (8), level_size + values.
Bytes patternRaster(uint8_t depth, uint16_t width, uint16_t height, uint8_t seed);

// Bytes of a dictionary. With closingBytes: dict_size = (length of dictionary incl. closing bytes) - 12, as the game's
// tools write it. Without: dict_size = (length up to the last raster) + 12, as this program
// leaves a file after a layout change.
Bytes buildDictionary(const DictionarySpec& spec);

// Offset of texture i's raster ("start") in a dictionary built from spec.
int64_t rasterStart(const DictionarySpec& spec, size_t index);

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
