// Where a list row says its texture lies: the row's "start", "size" and "end" texts read back
// with the program's text-to-integer conversion. The header lies at start - 124.
#pragma once

#include "dictionary/layout.h"

#include <cstdint>

namespace pelvanox {

struct RowPlace {
    int64_t start = 0;
    int64_t size = 0;
    int64_t end = 0;
    int64_t header() const { return start - static_cast<int64_t>(kTextureHeaderSize); }
};

// Where the row's TextureHeader lies, start - 124 (renaming, alpha used and the header fields
// need nothing else).
int64_t rowHeader(const TextureEntry& row);
// Start, size and end. A row of a depth that is not modelled has six sub-items, the sixth
// holding its end: its raster length is 0 and its block is the 124-byte header alone.
RowPlace rowPlace(const TextureEntry& row);

}  // namespace pelvanox
