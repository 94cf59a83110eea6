// Names and the row texts made from them are 8-bit bytes shown as Latin-1: one byte, one
// character, so every byte comes back when the text is turned into bytes again.
#pragma once

#include <QString>

#include <string_view>

namespace pelvanox {

inline QString latin1(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace pelvanox
