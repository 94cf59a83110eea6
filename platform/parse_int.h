// The one text-to-integer conversion of the program. Every number that a list cell or a grid
// cell holds as text is read back through it.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelvanox {

// Accepts: leading blanks; then either an optional '+' or '-' and decimal digits in
// [-2147483648, 2147483647], or one of the prefixes "$", "x", "X", "0x", "0X" and hexadecimal
// digits whose value fits in 32 bits (taken as its two's-complement pattern), with no sign.
// Nothing may follow the digits. Anything else throws ConvertError with the text.
int32_t parseInt32(std::string_view text);

// The same texts for a field of `bits` bits (8 or 32): decimal numbers from -2^(bits-1) to
// 2^bits - 1, negative ones taken as their two's-complement pattern, or a prefix and hexadecimal
// digits of at most 2^bits - 1. Anything else throws ConvertError with the text.
uint32_t parseField(std::string_view text, unsigned bits);

}  // namespace pelvanox
