/*
 * Turns the texts of a list row back into the offsets of its texture, the reverse of what rowText
 * writes for them.
 */
#include "editing/row_place.h"

#include "platform/strtoint.h"

namespace pelvanox {

namespace {
// Sub-items leave out the name, so each index is one below its column: start is column 5 but
// sub-item 4.
constexpr size_t kStart = 4, kSize = 5, kEnd = 6;
}

int64_t rowHeader(const TextureEntry& row)
{
    return StrToInt(row.sub(kStart)) - static_cast<int64_t>(kTextureHeaderSize);
}

RowPlace rowPlace(const TextureEntry& row)
{
    RowPlace place;
    place.start = StrToInt(row.sub(kStart));
    if (row.subItems.size() == kEnd) {
        place.end = StrToInt(row.sub(kSize));
        place.size = 0;
    } else {
        place.size = StrToInt(row.sub(kSize));
        place.end = StrToInt(row.sub(kEnd));
    }
    return place;
}

}  // namespace pelvanox
