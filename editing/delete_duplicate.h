// Deleting a texture and appending a byte-for-byte copy of one. Both change the file's length,
// so both run on a staged copy: a failure leaves the dictionary as it was and the caller does
// not reopen it; on success the caller reopens the dictionary to rebuild its list.
#pragma once

#include "dictionary/layout.h"

#include <string>

namespace pelvanox {

// What the window shows (and txdtool prints) instead of deleting the only texture of a list.
extern const char* const kLastTextureMessage;

// Cuts at the content end, moves everything behind the row's block down over it, sets dict_size
// and writes texture_count - 1. The one-row check is the caller's.
void deleteTexture(const std::string& path, const TextureRecord& row);
// Cuts at the content end, appends the row's whole block (its 12 lead bytes included), sets
// dict_size and writes texture_count + 1.
void duplicateTexture(const std::string& path, const TextureRecord& row);

}  // namespace pelvanox
