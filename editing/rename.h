// Renaming a texture or its alpha (mask) name, in place. Names are 32-byte fields of 8-bit
// characters; the dialog or the in-place edit that asks for the name is the caller's.
#pragma once

#include "dictionary/layout.h"
#include "platform/dictionary_file.h"

#include <functional>
#include <optional>
#include <string>

namespace pelvanox {

enum class NameKind { Texture, Alpha };

// What a rename says of a name longer than the game reads: 31 bytes and the NUL behind them.
extern const char* const kNameTooLongRefusal;  // "names hold at most 31 bytes"
constexpr size_t kMaxNameBytes = 31;

// Reads the row's header from the dictionary (open for writing) and calls `ask` with the field's stored string (all 32 bytes, NULs
// included); the answer is compared with it as a whole string. When they differ the field gets
// the answer over 32 NULs and the header is written back with one call (an answer of more than
// 31 bytes is refused, Refusal(kNameTooLongRefusal), with nothing written); the
// answer is returned as given, for the row to show. When they are equal nothing is written and
// std::nullopt is returned.
std::optional<std::string> renameTexture(DictionaryFile& file, const TextureRecord& row, NameKind which,
                                         const std::function<std::string(const std::string& stored)>& ask);

}  // namespace pelvanox
