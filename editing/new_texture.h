// New image and new dictionary: the two constant blocks they write, the placeholder texture's
// pixels, and the two commands.
#pragma once

#include "editing/layout_write.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pelvanox {

constexpr size_t kPlaceholderPixelBytes = 64 * 64 * 4;
// The placeholder picture (placeholder_pixels.cpp, generated at build time by tools/gen_placeholder).
extern const std::array<uint8_t, kPlaceholderPixelBytes> kPlaceholderPixels;

// A DictionaryHeader whose dict_size (bytes 4 to 7) is set when the file is written.
extern const std::array<uint8_t, 16> NewDictionaryTemplate;
// One texture block: header, level_size and the placeholder's 64 x 64 32-bit pixels. Its lead
// bytes are an empty extension chunk header, so that appended after a raster it stands where the
// previous texture's extension chunk belongs.
extern const std::array<uint8_t, 16512> NewTextureTemplate;

// The placeholder texture as a new texture of a file: the template's header and raster, its
// chunks stamped with `stamp` when one is given.
TextureOut placeholderTexture(std::optional<uint32_t> stamp);

// Writes a new well-formed dictionary of `textures` under `chosenPath` with its extension replaced
// by ".txd" (appended when it has none) and returns that path, staged as createDictionary is.
std::string writeNewDictionary(const std::string& chosenPath, const std::vector<TextureOut>& textures);

// Writes a new dictionary of one placeholder texture under `chosenPath` with its extension
// replaced by ".txd" (appended when it has none) and returns that path. The file is written
// beside its place and renamed there only when complete, so a failure leaves neither a partial
// file nor a change to an existing file of that name.
std::string createDictionary(const std::string& chosenPath);

}  // namespace pelvanox
