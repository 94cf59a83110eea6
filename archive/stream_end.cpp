#include "archive/stream_end.h"

#include "platform/little_endian.h"

namespace pelvanox::img {

namespace {

// A library stamp of RenderWare 3.0 to 3.7: an old one (the version shifted right by 8) or a
// packed version and build.
bool isLibraryStamp(uint32_t stamp)
{
    if ((stamp & 0xFFFF0000) == 0) return stamp >= 0x300 && stamp <= 0x3FF;
    const uint32_t version = 0x30000 + ((stamp >> 14) & 0x3FF00) + ((stamp >> 16) & 0x3F);
    return version >= 0x31000 && version <= 0x37FFF;
}

}  // namespace

std::optional<int64_t> renderwareStreamLength(std::string_view head, int64_t available)
{
    if (head.size() < kChunkHeaderSize) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
    // Other files of the games' archives start with four letters (COL3, ANPK, bnry ...), which a
    // chunk type never has in its high byte.
    if (le::get32(bytes) >> 24 != 0 || !isLibraryStamp(le::get32(bytes + 8))) return std::nullopt;
    const int64_t length = static_cast<int64_t>(kChunkHeaderSize) + le::get32(bytes + 4);
    if (length > available) return std::nullopt;
    return length;
}

}  // namespace pelvanox::img
