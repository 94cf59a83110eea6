/*
 * Builds the bytes of a BMP file from a description, for tests that need valid as well as
 * deliberately inconsistent images. Headers, masks and palette are written at computed offsets,
 * then the pixel data is appended, and last the sizes are filled in. Optional fields replace
 * computed values without moving the data.
 */
#include "tests/support/bmp_fixture.h"

#include <algorithm>

namespace pelvanox::test {

namespace {

// Little-endian, as BMP requires: 0x01020304 is stored as 04 03 02 01.
void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

Bytes buildBmp(const BmpSpec& spec)
{
    // Headers of 52 bytes or more contain the masks; with shorter ones they follow the header and
    // push the palette back.
    const bool masksInHeader = spec.headerSize >= 52;
    const size_t maskBytes = masksInHeader ? 0 : 4 * spec.masks.size();
    const size_t paletteAt = 14 + spec.headerSize + maskBytes;
    const size_t pixelsAt = paletteAt + 4 * spec.palette.size();
    Bytes b(pixelsAt, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, spec.pixelOffsetField.value_or(static_cast<uint32_t>(pixelsAt)));
    put32(b, 14, spec.headerSize);
    put32(b, 18, static_cast<uint32_t>(spec.width));
    const int32_t height = spec.heightField.value_or(spec.topDown ? -spec.height : spec.height);
    put32(b, 22, static_cast<uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, spec.bpp);
    put32(b, 30, spec.compression);
    put32(b, 46, spec.colorsUsed.value_or(static_cast<uint32_t>(spec.palette.size())));
    for (size_t i = 0; i < spec.masks.size(); ++i)
        put32(b, masksInHeader ? 54 + 4 * i : 14 + spec.headerSize + 4 * i, spec.masks[i]);
    for (size_t i = 0; i < spec.palette.size(); ++i)
        for (size_t k = 0; k < 4; ++k) b[paletteAt + 4 * i + k] = spec.palette[i][k];

    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives
    // 12.
    const size_t stride = (static_cast<size_t>(spec.width) * spec.bpp + 31) / 32 * 4;
    for (size_t r = 0; r < spec.rows.size(); ++r) {
        // The description lists rows from the top, while a bottom-up file starts with the last.
        const Bytes& row = spec.rows[spec.topDown ? r : spec.rows.size() - 1 - r];
        Bytes padded(stride, 0);
        std::copy(row.begin(), row.begin() + std::min(row.size(), stride), padded.begin());
        b.insert(b.end(), padded.begin(), padded.end());
    }
    b.insert(b.end(), spec.encoded.begin(), spec.encoded.end());
    // Both sizes depend on the appended data, so they come last.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 34, static_cast<uint32_t>(b.size() - pixelsAt));
    return b;
}

}  // namespace pelvanox::test
