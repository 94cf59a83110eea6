// Where a RenderWare stream stored in an archive entry ends. The archive keeps no file's true
// length, only whole sectors, so a stream is cut at its first chunk's end and the sector padding
// after it is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelvanox::img {

inline constexpr size_t kChunkHeaderSize = 12;

// 12 + the first chunk's size, when `head` (the entry's first bytes) starts with a chunk header of
// a RenderWare stream (a chunk type below 2^24, as every RenderWare and plugin chunk type is, and
// a library stamp of versions 3.0 to 3.7) whose chunk fits within the `available` bytes of the
// entry; nullopt for any other content.
std::optional<int64_t> renderwareStreamLength(std::string_view head, int64_t available);

}  // namespace pelvanox::img
