// Channel widening and narrowing shared by the raster decoders and encoders: widening
// replicates the top bits (so 0 and the largest value map to 0 and 255), narrowing rounds to
// the nearest value, which makes narrow(widen(v)) == v.
#pragma once

#include <cstdint>

namespace pelvanox {

struct Bgra {
    uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const Bgra&) const = default;
};

constexpr uint8_t widen4(unsigned v) { return static_cast<uint8_t>(v * 17); }
constexpr uint8_t widen5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
constexpr uint8_t widen6(unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

constexpr unsigned narrow4(unsigned v) { return (v * 15 + 127) / 255; }
constexpr unsigned narrow5(unsigned v) { return (v * 31 + 127) / 255; }
constexpr unsigned narrow6(unsigned v) { return (v * 63 + 127) / 255; }

constexpr Bgra from565(unsigned v) { return {widen5(v & 31), widen6((v >> 5) & 63), widen5(v >> 11), 255}; }
constexpr Bgra from1555(unsigned v)
{
    return {widen5(v & 31), widen5((v >> 5) & 31), widen5((v >> 10) & 31), static_cast<uint8_t>(v & 0x8000 ? 255 : 0)};
}
constexpr Bgra from4444(unsigned v)
{
    return {widen4(v & 15), widen4((v >> 4) & 15), widen4((v >> 8) & 15), widen4(v >> 12)};
}

constexpr unsigned to565(Bgra c) { return narrow5(c.r) << 11 | narrow6(c.g) << 5 | narrow5(c.b); }
constexpr unsigned to1555(Bgra c)
{
    return (c.a >= 128 ? 0x8000u : 0u) | narrow5(c.r) << 10 | narrow5(c.g) << 5 | narrow5(c.b);
}
constexpr unsigned to555(Bgra c) { return narrow5(c.r) << 10 | narrow5(c.g) << 5 | narrow5(c.b); }
constexpr unsigned to4444(Bgra c)
{
    return narrow4(c.a) << 12 | narrow4(c.r) << 8 | narrow4(c.g) << 4 | narrow4(c.b);
}

// Rec. 601 luma, rounded; a grey colour keeps its level.
constexpr uint8_t lumaOf(Bgra c) { return static_cast<uint8_t>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000); }

}  // namespace pelvanox
