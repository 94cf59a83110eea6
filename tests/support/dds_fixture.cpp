/*
 * Fills a zeroed header at fixed offsets and appends the payload as given, for DDS and for TGA.
 * The fields are not checked against each other or the data, so a spec can describe a file that
 * contradicts itself. putLe overwrites in place, so the buffer must already have its header's
 * length.
 */
#include "tests/support/dds_fixture.h"

namespace pelvanox::test {

namespace {

void putLe(Bytes& b, size_t at, uint32_t v, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Bytes buildDds(const DdsSpec& spec)
{
    Bytes b(128, 0);
    b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    if (spec.mipCount) flags |= dds::MipCountFlag;
    if (spec.depth) flags |= dds::DepthFlag;
    putLe(b, 4, spec.headerSize);
    putLe(b, 8, flags);
    putLe(b, 12, spec.height);
    putLe(b, 16, spec.width);
    putLe(b, 24, spec.depth);
    putLe(b, 28, spec.mipCount);
    putLe(b, 76, spec.pfSize);
    // With a four-character code, the spec's pfFlags, bits and masks are not written at all.
    if (!spec.fourCc.empty()) {
        putLe(b, 80, dds::FourCc);
        for (size_t i = 0; i < 4 && i < spec.fourCc.size(); ++i) b[84 + i] = static_cast<uint8_t>(spec.fourCc[i]);
    } else {
        putLe(b, 80, spec.pfFlags);
        putLe(b, 88, spec.bits);
        for (size_t i = 0; i < 4; ++i) putLe(b, 92 + 4 * i, spec.masks[i]);
    }
    // The mip caps need more than one level, the flag above just a nonzero count, so a count of 1
    // sets the flag alone.
    putLe(b, 108, 0x1000 | (spec.mipCount > 1 ? 0x400008u : 0u));
    putLe(b, 112, spec.caps2);
    b.insert(b.end(), spec.data.begin(), spec.data.end());
    return b;
}

Bytes buildTga(const TgaSpec& spec)
{
    Bytes b(18, 0);
    b[0] = static_cast<uint8_t>(spec.id.size());
    b[1] = spec.mapType;
    b[2] = spec.type;
    putLe(b, 3, spec.mapFirst, 2);
    putLe(b, 5, spec.mapLength, 2);
    b[7] = spec.mapBits;
    putLe(b, 12, spec.width, 2);
    putLe(b, 14, spec.height, 2);
    b[16] = spec.bits;
    b[17] = spec.descriptor;
    b.insert(b.end(), spec.id.begin(), spec.id.end());
    b.insert(b.end(), spec.map.begin(), spec.map.end());
    b.insert(b.end(), spec.data.begin(), spec.data.end());
    return b;
}

}  // namespace pelvanox::test
