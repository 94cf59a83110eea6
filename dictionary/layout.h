// The TXD layout as the program models it: a 16-byte DictionaryHeader, the texture count at
// offset 24, then texture blocks of a 124-byte TextureHeader and a raster whose length follows
// from depth, width and height. Fields are packed and unpacked by hand, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox {

constexpr int64_t kFirstTextureHeader = 16;
constexpr int64_t kTextureCountOffset = 24;
constexpr size_t kDictionaryHeaderSize = 16;
constexpr size_t kTextureHeaderSize = 124;
constexpr size_t kNameSize = 32;
constexpr size_t kPaletteSize = 1024;
constexpr size_t kChunkHeaderSize = 12;
constexpr size_t kStructSize = 88;  // a PC texture's struct before its palette and levels

// Chunk types of a texture dictionary stream.
namespace chunk {
constexpr uint32_t Struct = 1, Extension = 3, TextureNative = 0x15, TextureDictionary = 0x16;
}

// The 13 bytes an import appends at the end of the file.
constexpr std::string_view EditorMark = "pelvanox 2.8a";

uint32_t getU32(const uint8_t* p);
uint16_t getU16(const uint8_t* p);
void putU32(uint8_t* p, uint32_t v);
void putU16(uint8_t* p, uint16_t v);

struct DictionaryHeader {
    uint32_t dict_type = 0;
    uint32_t dict_size = 0;
    uint32_t dict_version = 0;
    uint32_t dict_struct_type = 0;

    static DictionaryHeader unpack(const uint8_t* bytes);
    void pack(uint8_t* bytes) const;
    // dict_size - 12 in 32-bit arithmetic.
    uint32_t contentEnd() const { return dict_size - 12u; }
};

using NameField = std::array<uint8_t, kNameSize>;

struct TextureHeader {
    uint32_t lead_type = 0;
    uint32_t lead_size = 0;
    uint32_t lead_version = 0;
    uint32_t native_type = 0;
    uint32_t native_size = 0;
    uint32_t native_version = 0;
    uint32_t struct_type = 0;
    uint32_t struct_size = 0;
    uint32_t struct_version = 0;
    uint32_t platform_id = 0;
    uint32_t filter_flags = 0;
    NameField texture_name{};
    NameField alpha_name{};
    uint32_t raster_format = 0;
    uint32_t has_alpha = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 0;
    uint8_t mip_count = 0;
    uint8_t raster_type = 0;
    uint8_t compression = 0;

    static TextureHeader unpack(const uint8_t* bytes);
    void pack(uint8_t* bytes) const;
};

// Byte offsets of the fields inside a TextureHeader.
namespace th {
constexpr size_t lead_type = 0, lead_size = 4, lead_version = 8, native_type = 12, native_size = 16,
                 native_version = 20, struct_type = 24, struct_size = 28, struct_version = 32,
                 platform_id = 36, filter_flags = 40, texture_name = 44, alpha_name = 76,
                 raster_format = 108, has_alpha = 112, width = 116, height = 118, depth = 120,
                 mip_count = 121, raster_type = 122, compression = 123;
}

// A name field shown as text: its bytes up to the first NUL (all 32 when there is none).
std::string nameText(const NameField& field);
// A name field taken whole: exactly 32 bytes, NULs included.
std::string storedName(const NameField& field);
// The field for an answer: 32 NULs with the answer's first min(length, 32) bytes over them.
NameField nameField(std::string_view answer);

// Raster length by depth: 8 -> 1028 + w*h, 16 -> 4 + 2*w*h, 32 -> 4 + 4*w*h, the products
// taken in 32 bits (so they wrap), the sum not; any other depth is not modelled (nullopt).
std::optional<uint64_t> rasterLength(uint8_t depth, uint16_t width, uint16_t height);

// The RenderWare version a chunk's stamp packs (3.1.0.0 is 0x31000); old stamps (no build) are the
// version shifted right by 8.
uint32_t rwVersionOf(uint32_t stamp);

// The platform a texture's struct was written for, by its platform field.
enum class TexturePlatform { PC, D3D9, Xbox, PS2, Other };
TexturePlatform platformOf(const TextureHeader& header);

// What a PS2 texture's native chunk holds beside its 8-byte struct, when its children are the ones
// the console writes: two strings, a raster struct of a 64-byte header and the pixel data, the extension.
struct Ps2Native {
    NameField name{};  // the strings' bytes up to their NUL, cut at 32 bytes
    NameField mask{};
    std::array<uint8_t, 64> rasterHeader{};
    uint32_t rasterStamp = 0;  // the version stamp of the raster header's chunk
    int64_t data = 0;          // the first byte of the pixel data struct's data
    uint32_t dataSize = 0;
};

// Where a texture's chunks lie in a file read by its chunks.
struct TextureChunks {
    int64_t native = 0;            // the texture-native chunk header
    uint32_t nativeSize = 0;
    int64_t extension = 0;         // its extension chunk header
    uint32_t extensionSize = 0;
    // Just behind the texture's last byte.
    int64_t blockEnd() const { return native + 12 + nativeSize; }
};

// One texture as the index walk found it: where its header and raster lie, and its header's fields
// (the names as their 32 stored bytes).
struct TextureRecord {
    int64_t headerOffset = 0;             // the 124-byte TextureHeader
    int64_t rasterOffset = 0;             // the first raster byte, headerOffset + 124
    std::optional<int64_t> rasterLength;  // none for a depth the layout does not model
    TextureHeader header;
    std::optional<TextureChunks> chunks;  // set when the file was read by its chunks
    std::optional<Ps2Native> ps2;         // set for a PS2 texture whose chunks the walk could read

    // Just behind the raster; the raster offset itself when the length is not modelled.
    int64_t end() const { return rasterOffset + rasterLength.value_or(0); }
    TexturePlatform platform() const { return platformOf(header); }
};

// What a file read by its chunks says of the dictionary beyond its header and rows.
struct DictionaryStream {
    uint32_t structVersion = 0;   // the dictionary's struct chunk
    uint16_t deviceId = 0;        // the 16 bits after the texture count
    int64_t extension = 0;        // the dictionary's extension chunk header
    uint32_t extensionSize = 0;
    int64_t end = 0;              // just behind the dictionary chunk
};

}  // namespace pelvanox
