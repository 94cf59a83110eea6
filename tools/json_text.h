// JSON texts for --json output: names are bytes, each written as the code point of its value
// (U+0000-U+00FF, the window's Latin-1 reading of a name).
#pragma once

#include <string>
#include <string_view>

namespace pelvanox::tool {

// `bytes` as a quoted JSON string.
std::string jsonString(std::string_view bytes);

}  // namespace pelvanox::tool
