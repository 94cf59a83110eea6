/*
 * Writes PNG files in memory for tests, from given samples or as a blank picture of any claimed
 * size. buildPng gathers all filtered rows through appendRow and compresses them in one call,
 * while buildBlankPng feeds one zero row to zlib over and over and so never holds the picture.
 * Both wrap the result in chunks through appendPngChunk, which adds length and CRC.
 */
#include "tests/support/png_fixture.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace pelvanox::test {

int pngChannels(uint8_t colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

void putBe32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void appendPngChunk(Bytes& out, const char* type, const Bytes& data)
{
    putBe32(out, static_cast<uint32_t>(data.size()));
    // The length counts the data alone, but the CRC covers type and data, so its start is marked
    // after the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

namespace {

// One filtered row of the pixels at columns x0, x0 + dx, ... of row y.
void appendRow(Bytes& out, const PngSpec& s, uint32_t y, uint32_t x0, uint32_t dx)
{
    const int n = pngChannels(s.colorType);
    Bytes row;
    unsigned bits = 0, used = 0;
    for (uint32_t x = x0; x < s.width; x += dx) {
        for (int c = 0; c < n; ++c) {
            const uint16_t v = s.samples[(size_t{y} * s.width + x) * n + c];
            if (s.depth == 16) {
                row.push_back(static_cast<uint8_t>(v >> 8));
                row.push_back(static_cast<uint8_t>(v));
                continue;
            }
            // Samples under 16 bits are packed from the high bit down: at depth 4, 0xA then 0x3
            // gives 0xA3. Each value must fit the depth, or it would overlap the sample before it.
            bits = (bits << s.depth) | v;
            used += s.depth;
            if (used == 8) {
                row.push_back(static_cast<uint8_t>(bits));
                bits = used = 0;
            }
        }
    }
    // A part-filled last byte is padded with low zero bits: 1, 0, 1 at depth 1 gives 0xA0.
    if (used > 0) row.push_back(static_cast<uint8_t>(bits << (8 - used)));
    // Filter distance is a whole pixel in bytes, at least 1: 3 for 8-bit RGB, 1 for 1-bit grey.
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(n) * s.depth / 8);
    out.push_back(s.filter);
    for (size_t i = 0; i < row.size(); ++i)
        out.push_back(static_cast<uint8_t>(row[i] - (s.filter == 1 && i >= bpp ? row[i - bpp] : 0)));
}

}  // namespace

Bytes buildPng(const PngSpec& s)
{
    Bytes raw;
    if (!s.interlaced) {
        for (uint32_t y = 0; y < s.height; ++y) appendRow(raw, s, y, 0, 1);
    } else {
        const uint32_t x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
        const uint32_t y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
        // These are the seven Adam7 passes. One with no columns must be skipped, or each of its
        // rows would still write a filter byte; width 1 leaves out the passes starting at columns
        // 4, 2 and 1.
        for (int p = 0; p < 7; ++p)
            if (x0[p] < s.width)
                for (uint32_t y = y0[p]; y < s.height; y += dy[p]) appendRow(raw, s, y, x0[p], dx[p]);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes idat(size);
    if (compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), s.level) != Z_OK)
        throw std::runtime_error("zlib could not compress the rows");
    idat.resize(size);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBe32(ihdr, s.width);
    putBe32(ihdr, s.height);
    ihdr.insert(ihdr.end(), {s.depth, s.colorType, 0, 0, uint8_t(s.interlaced ? 1 : 0)});
    appendPngChunk(out, "IHDR", ihdr);
    if (!s.palette.empty()) appendPngChunk(out, "PLTE", s.palette);
    if (!s.trns.empty()) appendPngChunk(out, "tRNS", s.trns);
    for (const auto& [type, data] : s.chunks) appendPngChunk(out, type.c_str(), data);
    appendPngChunk(out, "IDAT", idat);
    appendPngChunk(out, "IEND", {});
    return out;
}

Bytes buildBlankPng(uint32_t width, uint32_t height, uint8_t colorType, uint8_t depth)
{
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("zlib could not start");
    // One filter byte, then the row's bits rounded up to bytes: 10 pixels of 1-bit grey take 1 +
    // 2.
    const Bytes row(1 + (size_t{width} * static_cast<size_t>(pngChannels(colorType)) * depth + 7) / 8, 0);
    Bytes idat;
    Bytes piece(1 << 16);
    // The extra turn at y == height brings no input and finishes the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int ret;
        // A full output piece may mean that more is waiting, so deflate runs again until it leaves
        // room, and on the last turn until the stream ends.
        do {
            z.next_out = piece.data();
            z.avail_out = static_cast<uInt>(piece.size());
            ret = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.insert(idat.end(), piece.data(), z.next_out);
        } while (z.avail_out == 0 || (last && ret != Z_STREAM_END));
    }
    deflateEnd(&z);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
    appendPngChunk(out, "IHDR", ihdr);
    if (colorType == 3) appendPngChunk(out, "PLTE", {0, 0, 0});
    appendPngChunk(out, "IDAT", idat);
    appendPngChunk(out, "IEND", {});
    return out;
}

}  // namespace pelvanox::test
