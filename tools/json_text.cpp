/*
 * Builds a quoted JSON string byte by byte, giving valid UTF-8 whatever the input bytes are.
 */
#include "tools/json_text.h"

#include <cstdio>

namespace pelvanox::tool {

std::string jsonString(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Room for the backslash, the u, four hex digits and the closing null.
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c >= 0x80) {
            // Two-byte UTF-8: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

}  // namespace pelvanox::tool
