// The pieces every command that writes a texture's levels again shares: reading its level 0 as
// it stands, the count rule of a chain made again, and the level bytes of a raster as the file
// holds them (each level its u32 byte count, then its bytes).
#pragma once

#include "codecs/bitmap.h"
#include "codecs/dxt_encode.h"
#include "codecs/raster_format.h"
#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <cstdint>
#include <span>
#include <string>

namespace pelvanox {

// `length` bytes of the file at `offset`.
std::string readFileBytes(DictionaryFile& file, int64_t offset, size_t length);
// The bytes of the file at `offset` into `into`, which they fill.
void readFileInto(DictionaryFile& file, int64_t offset, std::span<uint8_t> into);

// The texture's palette and level 0 as they stand in `format`: the palette bytes, the level's
// u32 byte count, its bytes. A level that runs past the row's raster throws
// std::runtime_error(kLevelPastRasterText).
std::string levelZeroBytes(DictionaryFile& file, const TextureRecord& row, RasterFormat format);
// Those bytes decoded to blue, green, red, alpha.
Bitmap decodedLevelZero(const std::string& bytes, const TextureRecord& row, RasterFormat format);
// Level 0 of the texture as it stands in `format`, decoded to blue, green, red, alpha.
Bitmap currentLevel(DictionaryFile& file, const TextureRecord& row, RasterFormat format);

// How many levels a texture's chain has when it is made again at width x height: a full chain
// stays full, a shorter one keeps its count as far as the new size allows; a row of the
// positional walk holds one level.
unsigned chainLevelCount(const TextureRecord& row, int width, int height);

// Whether a DXT texture may be width x height: each side a multiple of 4, or 1 or 2.
bool dxtSizeFits(int width, int height);
// Whether a DXT1 header's code keeps the 1-bit alpha (0x0100) rather than being opaque (0x0200).
bool dxt1KeepsAlpha(const TextureHeader& header);

// Sets every alpha byte of a 32-bit picture to 255, so that the mip filter weighs the colours of
// a format without an alpha alike.
void makeOpaque(Bitmap& picture);

// Appends one level: its byte count, then its bytes.
void appendLevel(std::string& raster, const uint8_t* bytes, size_t size);
// Appends levels 1 .. levels - 1 filtered from `top` and encoded in `format` (any but PAL8, PAL4).
void appendMipLevels(std::string& raster, RasterFormat format, const Bitmap& top, unsigned levels, bool dxt1Alpha,
                     DxtQuality quality = DxtQuality::Normal, const DxtRowSpread& spread = {});
// Appends levels 1 .. levels - 1 of a palette texture: filtered from `top` and mapped back onto
// its palette (red, green, blue, alpha bytes of `entries` entries).
void appendPaletteLevels(std::string& raster, const Bitmap& top, const uint8_t* paletteRgba, int entries,
                         unsigned levels);

}  // namespace pelvanox
