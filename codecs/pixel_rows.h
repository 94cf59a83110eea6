// The byte loops under the mix view and the 32-bit display, each in a plain form and a vector form
// that give the same bytes. The vector forms run on SSE2 (every x86-64 processor) and, for the
// byte shuffles, SSSE3 where the processor has it; Path::Best picks the fastest the processor runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pelvanox {

enum class Path { Best, Plain };

// (wa * a + wb * b) / (wa + wb) rounded down for every pair of bytes, as a 16-bit multiplication
// and shift, which exists when every weighted sum fits in 16 bits (wa + wb <= 257) and the
// multiplier is exact for all of them. The check runs over every sum once per pair of weights.
struct ByteMean {
    uint16_t wa = 0, wb = 0, magic = 0;
    unsigned shift = 0;
};
std::optional<ByteMean> byteMean(uint32_t wa, uint32_t wb);

// out[i] = the mean of a[i] and b[i], for n bytes.
void meanRow(const ByteMean& mean, const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n, Path path = Path::Best);

// Each 4-byte pixel's first three bytes weighed against its fourth: out gets 3 bytes a pixel, each
// the mean of a colour byte (weight mean.wa) and the pixel's fourth byte (weight mean.wb).
void meanWithFourthByte(const ByteMean& mean, const uint8_t* in, uint8_t* out, size_t pixels, Path path = Path::Best);

// The first three bytes of each of `pixels` 4-byte pixels, packed: writes exactly 3 * pixels bytes.
void pack32To24(const uint8_t* in, uint8_t* out, size_t pixels, Path path = Path::Best);

// Each 4-byte pixel in place: its fourth byte into the first three, 255 into the fourth (the grey
// levels of the alpha).
void greyOfAlpha(uint8_t* pixels, size_t count, Path path = Path::Best);

// Each 4-byte pixel in place: 255 into its fourth byte.
void opaqueAlpha(uint8_t* pixels, size_t count, Path path = Path::Best);

}  // namespace pelvanox
