/*
 * Reads integers through one grammar: parseInteger checks the text against the caller's limits and
 * returns a magnitude with its sign and base, and the two public functions turn that into a signed
 * number or a bit pattern. Each refusal carries the whole text, leading blanks included.
 */
#include "platform/parse_int.h"

#include "platform/errors.h"

#include <string>

namespace pelvanox {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The one grammar of both conversions: a hexadecimal text gives its value (at most hexMax) as it
// stands, a decimal one its signed value in [-negativeLimit, positiveLimit].
struct Parsed {
    bool hex = false;
    bool negative = false;
    uint64_t value = 0;  // the magnitude
};

Parsed parseInteger(std::string_view text, uint64_t hexMax, uint64_t negativeLimit, uint64_t positiveLimit)
{
    auto fail = [&]() -> ConvertError { return ConvertError(std::string(text)); };
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) throw fail();

    Parsed parsed;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        parsed.hex = true;
        // A plain "0" or "012" matches neither prefix and goes on as decimal.
        ++i;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        parsed.hex = true;
        i += 2;
    }

    if (parsed.hex) {
        if (i == text.size()) throw fail();
        for (; i < text.size(); ++i) {
            int d = hexDigit(text[i]);
            if (d < 0) throw fail();
            parsed.value = parsed.value * 16 + static_cast<uint64_t>(d);
            // Checking after each digit also prevents overflow: the value stays at or below 32
            // bits before a step, so times 16 plus 15 fits easily in 64.
            if (parsed.value > hexMax) throw fail();
        }
        return parsed;
    }

    if (text[i] == '+' || text[i] == '-') {
        parsed.negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) throw fail();
    // The two limits differ by one for 32-bit numbers: "-2147483648" passes and "2147483648" is
    // refused.
    const uint64_t limit = parsed.negative ? negativeLimit : positiveLimit;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') throw fail();
        parsed.value = parsed.value * 10 + static_cast<uint64_t>(c - '0');
        if (parsed.value > limit) throw fail();
    }
    return parsed;
}

}  // namespace

int32_t parseInt32(std::string_view text)
{
    const Parsed p = parseInteger(text, 0xFFFFFFFFull, 2147483648ull, 2147483647ull);
    // Hexadecimal is a bit pattern, so "$FFFFFFFF" gives -1.
    if (p.hex) return static_cast<int32_t>(static_cast<uint32_t>(p.value));
    // Negated in 64 bits, because the magnitude 2147483648 does not fit an int32_t.
    return p.negative ? static_cast<int32_t>(-static_cast<int64_t>(p.value)) : static_cast<int32_t>(p.value);
}

uint32_t parseField(std::string_view text, unsigned bits)
{
    // The shift is done in 64 bits so that a 32-bit field works as well.
    const uint64_t max = (uint64_t{1} << bits) - 1;
    const Parsed p = parseInteger(text, max, uint64_t{1} << (bits - 1), max);
    // With 8 bits "-1" becomes 256 - 1 = 255 and "-128" becomes 128. The mask is for "-0", where
    // 256 - 0 would otherwise leave the field.
    const uint64_t pattern = p.negative ? ((max + 1) - p.value) & max : p.value;
    return static_cast<uint32_t>(pattern);
}

}  // namespace pelvanox
