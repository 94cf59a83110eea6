/*
 * Turns text into a 32-bit signed integer, decimal or hexadecimal, and throws ConvertError built
 * from the whole input for anything else. Leading spaces and tabs are skipped, then the prefix
 * picks one of two digit loops. Each loop checks the range after every digit, so the 64-bit
 * accumulator cannot overflow however long the text is; trailing characters, blanks included, are
 * refused.
 */
#include "platform/strtoint.h"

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

}  // namespace

int32_t StrToInt(std::string_view text)
{
    auto fail = [&]() -> ConvertError { return ConvertError(std::string(text)); };
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) throw fail();

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (hex) {
        if (i == text.size()) throw fail();
        uint64_t value = 0;
        for (; i < text.size(); ++i) {
            int d = hexDigit(text[i]);
            if (d < 0) throw fail();
            value = value * 16 + static_cast<uint64_t>(d);
            if (value > 0xFFFFFFFFull) throw fail();
        }
        // Hex digits name the 32 bits themselves, so "$FFFFFFFF" gives -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) throw fail();
    // The negative side reaches one further: "-2147483648" passes, "2147483648" throws.
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') throw fail();
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit) throw fail();
    }
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

}  // namespace pelvanox
