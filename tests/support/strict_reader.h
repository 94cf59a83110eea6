// A strict reader of texture dictionaries for the tests. It takes only a well-formed RenderWare stream:
// true chunk sizes, every chunk inside its parent and the children of each parent tiling it, the count
// agreeing with the native chunks, the closing extension chunks present, nothing after the dictionary,
// and PC and D3D9 textures whose palette and levels fill their struct exactly (a D3D9 one's fields
// as San Andreas reads them), PS2 natives of the console's chunks. It shares no code with the
// program, so that what the program writes can be checked against it.
#pragma once

#include "tests/support/pc_format.h"
#include "tests/support/txd_builder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox::test {

struct StrictTexture {
    int64_t nativeOffset = 0;  // where the native chunk's header lies
    uint32_t nativeVersion = 0;
    uint32_t structVersion = 0;
    uint32_t platformId = 0;
    Bytes structData;  // all of the struct chunk's data; for PC textures also split up below
    // PC (platform 8) and D3D9 (platform 9) textures only; `format` PC ones only.
    Bytes header;      // the 88 bytes before the palette
    Bytes palette;
    std::vector<Bytes> levels;  // each level's bytes, without its byte count
    std::string name;           // the name fields up to their first NUL
    std::string maskName;
    std::optional<PcFormat> format;
    uint32_t rasterFormat = 0;
    uint8_t depth = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    // Every texture.
    uint32_t extensionVersion = 0;
    Bytes extension;  // the extension chunk's data: whole plugin chunks
};

struct StrictDictionary {
    uint32_t version = 0;  // of the dictionary chunk
    uint32_t structVersion = 0;
    uint16_t deviceId = 0;
    std::vector<StrictTexture> textures;
    uint32_t extensionVersion = 0;
    Bytes extension;
};

// Reads a dictionary stream; throws std::runtime_error("at offset N: what is wrong") unless well-formed.
StrictDictionary readStrict(const Bytes& bytes);

}  // namespace pelvanox::test
