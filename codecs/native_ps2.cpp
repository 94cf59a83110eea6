/*
 * Works out where a PS2 texture's levels and palette lie and converts them to the PC's layout.
 * layoutOf does the planning from the record alone: it unpacks the 64-byte raster header,
 * cross-checks its fields, places each level and either fills a Layout or sets a refusal.
 * describePs2 returns the public part of that plan, and the palette and level readers build it
 * again on each call to find their offsets. Reading a level then drops the padding, undoes the
 * swizzle or reorders the channels, by format.
 */
#include "codecs/native_ps2.h"

#include "codecs/raster_channels.h"
#include "platform/dictionary_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <stdexcept>

namespace pelvanox {

namespace {

constexpr uint32_t kMaxSide = 1024;             // the GS's limit
// Also the size of Layout's level array, so a larger count has to be refused before the array is
// filled.
constexpr unsigned kMaxLevels = 7;
constexpr int64_t kTransferHeaderBytes = 0x50;  // in front of each level and the CLUT, new layout
constexpr uint32_t kLayoutSwizzled8 = 1, kLayoutTransferHeaders = 2;
constexpr uint32_t kVersion310 = 0x31000;       // 3.1.0.0: GTA III's PS2 stamp

// The first message is a refusal found in the header alone; the second is thrown once a level's
// bytes have been read.
const char* const kSizesDisagree = "PS2 texture whose sizes disagree with its data";
const char* const kTransferDisagrees = "this PS2 texture's transfer headers disagree with its levels";

struct LevelPlace {
    uint32_t width = 0, height = 0;       // of the picture
    uint32_t paddedWidth = 0, paddedHeight = 0;
    uint64_t bytes = 0;                   // stored, padded
    uint64_t offset = 0;                  // of its texels in the data struct
};

// Everything the raster header says about where the texels lie.
struct Layout {
    // When native carries a refusal, the fields below may be only partly filled.
    Ps2RasterHeader header;
    NativeTexture native;
    bool swizzled = false;
    unsigned clutEntries = 0;
    unsigned clutEntryBytes = 0;  // 4 (PSMCT32) or 2 (PSMCT16S)
    uint64_t clutOffset = 0;
    // Only the first native.levels entries are set.
    std::array<LevelPlace, kMaxLevels> levels{};
};

// The low 32-bit word comes first.
uint64_t u64At(const uint8_t* p) { return getU32(p) | (uint64_t{getU32(p + 4)} << 32); }

// Texels travel in 16-byte quadwords: 1 and 16 both give 16, and 17 gives 32.
uint64_t roundUp16(uint64_t v) { return (v + 15) & ~uint64_t{15}; }

// The PSM the GS reads texels of a depth in, and the CSM of a CLUT's entries.
uint32_t psmOf(uint32_t depth)
{
    // The fallback 0xFF can't equal the six-bit field it is compared with, so an unknown depth
    // never matches.
    switch (depth) {
    case 32: return 0x00;
    case 16: return 0x0A;
    case 8: return 0x13;
    case 4: return 0x14;
    default: return 0xFF;
    }
}

// The PC format of the header's raster format and depth; Unknown where they don't go together.
RasterFormat formatOf(const Ps2RasterHeader& h)
{
    // For a palette format the code describes the CLUT's entries, 0x0500 for 32-bit and 0x0100 for
    // 16-bit, while the depth is that of the indices.
    const uint32_t code = h.rasterFormat & kFormatCodeMask;
    const bool pal8 = h.rasterFormat & kFlagPalette8, pal4 = h.rasterFormat & kFlagPalette4;
    if (pal8 && pal4) return RasterFormat::Unknown;
    if (pal8 || pal4) {
        if (code != 0x0500 && code != 0x0100) return RasterFormat::Unknown;
        if (h.depth != (pal8 ? 8u : 4u)) return RasterFormat::Unknown;
        return pal8 ? RasterFormat::Palette8 : RasterFormat::Palette4;
    }
    if (code == 0x0500 && h.depth == 32) return RasterFormat::Rgba8888;
    if (code == 0x0100 && h.depth == 16) return RasterFormat::Rgba1555;
    return RasterFormat::Unknown;
}

// The smallest level a GS transfer sends, by depth and swizzle.
LevelSize minimumTransfer(uint32_t depth, bool swizzled)
{
    // The last case serves depth 4. Small mip levels are stored at least this large: a swizzled
    // 8-bit level of 4 x 4 texels takes 16 x 4, or 64 bytes.
    switch (depth) {
    case 32: return {2, 1};
    case 16: return {4, 1};
    case 8: return swizzled ? LevelSize{16, 4} : LevelSize{8, 1};
    default: return swizzled ? LevelSize{32, 4} : LevelSize{8, 1};
    }
}

// Reads nothing from the file. The checks run from the general to the particular, and each early
// return leaves a refusal in native; whoever uses the offsets has to look at that first.
Layout layoutOf(const TextureRecord& row)
{
    Layout l;
    NativeTexture& n = l.native;
    const std::string unknown = unknownLayoutRefusal(TexturePlatform::PS2);
    if (!row.ps2 || !row.chunks) {
        n.refusal = unknown;
        return l;
    }
    const Ps2RasterHeader& h = l.header = Ps2RasterHeader::unpack(row.ps2->rasterHeader);
    n.format = formatOf(h);
    n.width = h.width;
    n.height = h.height;
    const bool palette = isPaletteFormat(n.format);
    // TEX0 keeps the texel format in bits 20 to 25 and the CLUT's format in bits 51 to 54. Both
    // must agree with the raster format and depth, otherwise the texels could be taken for another
    // layout's.
    const uint32_t psm = static_cast<uint32_t>(h.tex0 >> 20) & 0x3F;
    const uint32_t cpsm = static_cast<uint32_t>(h.tex0 >> 51) & 0x0F;
    const bool clut32 = (h.rasterFormat & kFormatCodeMask) == 0x0500;
    if (n.format == RasterFormat::Unknown || h.layout > kLayoutTransferHeaders || psm != psmOf(h.depth) ||
        (palette && cpsm != (clut32 ? 0x00u : 0x0Au))) {
        n.refusal = unknown;
        return l;
    }
    // Zero sides are refused with the oversized ones; the limit also keeps the byte counts below
    // far from overflow.
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) {
        n.refusal = "PS2 texture of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
        return l;
    }
    const unsigned levels = h.levels();
    // levels() can return 8 from its three-bit field, one more than the array holds.
    if (levels > kMaxLevels) {
        n.refusal = "PS2 texture of more than 7 levels";
        return l;
    }
    // The old layouts' mip levels are not laid out alike by every writer: level 0 alone is read.
    const bool headers = h.layout == kLayoutTransferHeaders;
    n.levels = headers ? levels : 1;
    // Texels of 16 and 32 bits are never swizzled. Indices of 8 bits are from layout 1 on; those
    // of 4 bits only in layout 2 and with a stamp later than 3.1.0.0.
    l.swizzled = (h.depth == 8 && h.layout >= kLayoutSwizzled8) ||
                 (h.depth == 4 && headers && rwVersionOf(row.ps2->rasterStamp) > kVersion310);

    const LevelSize minimum = minimumTransfer(h.depth, l.swizzled);
    // Running position in the data struct. For an 8-bit 64 x 64 texture with transfer headers,
    // level 0's 4096 bytes start at 80; another header follows, so level 1 starts at 80 + 4096 +
    // 80 = 4256.
    uint64_t at = 0;
    for (unsigned k = 0; k < n.levels; ++k) {
        LevelPlace& p = l.levels[k];
        const LevelSize size = levelSize(h.width, h.height, k);
        p.width = size.width;
        p.height = size.height;
        p.paddedWidth = std::max(size.width, minimum.width);
        p.paddedHeight = std::max(size.height, minimum.height);
        // Unswizzling works on blocks of 16 columns and whole groups of four rows. A height of 6
        // would make the second group reach past the stored rows, so such a level is refused.
        if (l.swizzled && (!std::has_single_bit(p.paddedWidth) || p.paddedHeight % 4 != 0)) {
            n.refusal = unknown;
            return l;
        }
        // Multiplied before dividing, so 4-bit sizes stay exact: 8 x 1 texels make 4 bytes, stored
        // as 16.
        p.bytes = roundUp16(uint64_t{p.paddedWidth} * p.paddedHeight * h.depth / 8);
        if (headers) at += kTransferHeaderBytes;
        // The header has already been stepped over, so the offset is that of the texels;
        // readPs2Level steps back to fetch the header.
        p.offset = at;
        at += p.bytes;
    }
    const uint64_t pixelBytes = at;
    if (palette) {
        l.clutEntries = n.format == RasterFormat::Palette8 ? 256 : 16;
        l.clutEntryBytes = clut32 ? 4 : 2;
        // Counted from the pixel size the header states, not from the sum of the levels, which may
        // be smaller.
        l.clutOffset = uint64_t{h.pixelSize} + (headers ? kTransferHeaderBytes : 0);
    }
    const uint64_t clutBytes = uint64_t{l.clutEntries} * l.clutEntryBytes;
    const uint64_t paletteBytesNeeded = palette ? clutBytes + (headers ? kTransferHeaderBytes : 0) : 0;
    // The stated sizes may exceed what is needed but not fall short, and the two together must fit
    // in the data struct. The sum is taken in 64 bits because two 32-bit sizes could wrap.
    if (pixelBytes > h.pixelSize || paletteBytesNeeded > h.paletteSize ||
        uint64_t{h.pixelSize} + h.paletteSize > row.ps2->dataSize)
        n.refusal = kSizesDisagree;
    return l;
}

// Nibble or byte `element` of a level's stored bytes.
inline uint8_t elementAt(const uint8_t* stored, uint64_t element, bool nibbles)
{
    // The low nibble comes first: in a byte 0xA3, element 0 is 3 and element 1 is 10.
    if (!nibbles) return stored[element];
    const uint8_t b = stored[element >> 1];
    return (element & 1) ? static_cast<uint8_t>(b >> 4) : static_cast<uint8_t>(b & 15);
}

// The indices of a level, one byte a texel, in rows of its picture's width.
void readIndices(const Layout& l, const LevelPlace& p, const uint8_t* stored, uint8_t* out)
{
    // `out` receives width x height bytes, even for 4-bit indices. Stored rows advance by the
    // padded width and output rows by the picture's, which is how padding drops out.
    const bool nibbles = l.header.depth == 4;
    const uint32_t w = p.paddedWidth;
    if (!l.swizzled) {
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x) out[size_t{y} * p.width + x] = elementAt(stored, uint64_t{y} * w + x, nibbles);
        return;
    }
    // Each group of four rows is a permutation of its own elements; the element of (x, y) within
    // its group depends on x, y mod 4 and the group's parity, which eight tables of x hold.
    std::vector<uint32_t> tables(size_t{8} * p.width);
    // Tables 0 to 3 serve the rows of even groups and 4 to 7 those of odd ones. Subtracting the
    // group's start leaves an offset within the group, so a table fits every group of the same
    // parity.
    for (uint32_t t = 0; t < 8; ++t)
        for (uint32_t x = 0; x < p.width; ++x)
            tables[size_t{t} * p.width + x] = ps2SwizzledElement(x, t, w) - t / 4 * 4 * w;
    for (uint32_t y = 0; y < p.height; ++y) {
        // Row 9 lies in group 2, an even one: it uses table 1 and starts from element 8 * w.
        const uint64_t group = uint64_t{y / 4} * 4 * w;
        const uint32_t* table = tables.data() + size_t{(y / 4) % 2 * 4 + y % 4} * p.width;
        uint8_t* to = out + size_t{y} * p.width;
        // The group's start counts elements, not bytes, so nibbles have to go through elementAt;
        // for 8-bit indices the two are the same and a plain pointer will do.
        if (nibbles) {
            for (uint32_t x = 0; x < p.width; ++x) to[x] = elementAt(stored, group + table[x], true);
        } else {
            const uint8_t* from = stored + group;
            for (uint32_t x = 0; x < p.width; ++x) to[x] = from[table[x]];
        }
    }
}

// 32-bit texels (R, G, B, A of 0..128) as a PC's 8888 (B, G, R, A of 0..255).
void readTexels32(const LevelPlace& p, const uint8_t* stored, uint8_t* out)
{
    // Rows are stepped by the padded width on the way in and by the picture's width on the way
    // out.
    for (uint32_t y = 0; y < p.height; ++y) {
        const uint8_t* from = stored + size_t{4} * p.paddedWidth * y;
        uint8_t* to = out + size_t{4} * p.width * y;
        for (uint32_t x = 0; x < p.width; ++x, from += 4, to += 4) {
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = widenPs2Alpha(from[3]);
        }
    }
}

// ABGR1555 (red in the low bits) as a PC's A1R5G5B5.
inline unsigned swapRedBlue(unsigned v) { return (v & 0x83E0u) | ((v & 31u) << 10) | ((v >> 10) & 31u); }

// Alpha and green keep their places and the two outer five-bit fields change over: pure red 0x001F
// becomes 0x7C00.
void readTexels16(const LevelPlace& p, const uint8_t* stored, uint8_t* out)
{
    for (uint32_t y = 0; y < p.height; ++y) {
        const uint8_t* from = stored + size_t{2} * p.paddedWidth * y;
        uint8_t* to = out + size_t{2} * p.width * y;
        for (uint32_t x = 0; x < p.width; ++x) putU16(to + 2 * x, static_cast<uint16_t>(swapRedBlue(getU16(from + 2 * x))));
    }
}

// The cross-check of a new-layout level's transfer header: its TRXREG holds the level's padded
// size (swizzled indices travel as 32- or 16-bit pixels of half the width and height) and its
// IMAGE tag the number of quadwords that follow.
void checkTransferHeader(const Layout& l, const LevelPlace& p, const uint8_t* header)
{
    // For a swizzled 8-bit level of 64 x 64 the header must say 32 x 32 and 4096 / 16 = 256
    // quadwords. The tag is the last of the header's five quadwords, and its low 15 bits hold the
    // count.
    const uint32_t w = l.swizzled ? p.paddedWidth / 2 : p.paddedWidth;
    const uint32_t h = l.swizzled ? p.paddedHeight / 2 : p.paddedHeight;
    if (getU32(header + 32) != w || getU32(header + 36) != h || (getU32(header + 64) & 0x7FFF) != p.bytes / 16)
        throw std::runtime_error(kTransferDisagrees);
}

}  // namespace

// The fields fill the 64 bytes without gaps. No value is judged here; layoutOf does that.
Ps2RasterHeader Ps2RasterHeader::unpack(const std::array<uint8_t, 64>& bytes)
{
    const uint8_t* b = bytes.data();
    Ps2RasterHeader h;
    h.width = getU32(b);
    h.height = getU32(b + 4);
    h.depth = getU32(b + 8);
    h.rasterFormat = getU16(b + 12);
    h.layout = getU16(b + 14);
    h.tex0 = u64At(b + 16);
    h.clutAddress = getU32(b + 24);
    h.tex1 = getU32(b + 28);
    h.miptbp1 = u64At(b + 32);
    h.miptbp2 = u64At(b + 40);
    h.pixelSize = getU32(b + 48);
    h.paletteSize = getU32(b + 52);
    h.gsMemory = getU32(b + 56);
    h.mipmapKL = getU32(b + 60);
    return h;
}

// Bits 2 to 4 of TEX1 count the levels below the first, so 0x18 gives 6 + 1 = 7. Without the mip
// chain flag TEX1 is ignored.
unsigned Ps2RasterHeader::levels() const { return (rasterFormat & kFlagMipChain) ? ((tex1 >> 2) & 7) + 1 : 1; }

// 128 is the PS2's full opacity, so it and anything above give 255; 64 gives 127, rounded down.
uint8_t widenPs2Alpha(uint8_t alpha) { return static_cast<uint8_t>(alpha >= 128 ? 255 : alpha * 255 / 128); }

// Rounds to the nearest, which undoes widenPs2Alpha exactly for every value from 0 to 128: 127
// returns to 64 and 255 to 128.
uint8_t narrowPs2Alpha(uint8_t alpha) { return static_cast<uint8_t>((alpha * 128 + 127) / 255); }

// The stored element of texel (x, y), counted from the level's start. `width` is the padded width,
// and the formula needs it to be a multiple of 16. With a width of 16, texel (9, 1) lies at 2 + 4
// + 32 = 38 and texel (1, 2) at 1 + 20 = 21.
uint32_t ps2SwizzledElement(uint32_t x, uint32_t y, uint32_t width)
{
    const uint32_t group = y / 4, r = y % 4;
    // Exchanges the two halves of each eight columns in the last two rows of an even group and the
    // first two of an odd one, which is why the tables in readIndices need the group's parity.
    const uint32_t flip = ((r >> 1) ^ group) & 1;
    const uint32_t xs = x ^ (4 * flip);
    const uint32_t column = (xs % 8) + 8 * (xs / 16);
    // The column picks a unit of four elements, the row pair and bit 3 of x pick the element
    // within it, and an odd row goes to the second half of the group.
    const uint32_t s = (r >> 1) + 2 * ((x >> 3) & 1) + 4 * column + (2 * width) * (r & 1);
    return group * 4 * width + s;
}

NativeTexture describePs2(const TextureRecord& row) { return layoutOf(row).native; }

// Expects a texture that describePs2 found readable, since the CLUT's place comes from the layout.
// The result has the PC palette's size, whatever the width of the stored entries.
std::vector<uint8_t> readPs2Palette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native)
{
    std::vector<uint8_t> palette(paletteBytes(native.format));
    if (palette.empty()) return palette;
    const Layout l = layoutOf(row);
    std::vector<uint8_t> clut(size_t{l.clutEntries} * l.clutEntryBytes);
    file.seek(row.ps2->data + static_cast<int64_t>(l.clutOffset));
    file.read(clut.data(), clut.size());
    // In a 256-entry CLUT index 8 is fetched from place 16 and index 16 from place 8, while 24
    // stays put. A 16-entry CLUT is read in order.
    for (unsigned i = 0; i < l.clutEntries; ++i) {
        // 256-entry CLUTs lie in the GS's order, which exchanges bits 3 and 4 of the index.
        const unsigned stored = l.clutEntries == 256 ? (i & ~0x18u) | (i & 0x08u) << 1 | (i & 0x10u) >> 1 : i;
        uint8_t* to = palette.data() + 4 * i;
        if (l.clutEntryBytes == 4) {
            // Red comes first in both the CLUT and the PC palette, so only alpha changes, unlike
            // 32-bit texels, where red and blue trade places.
            const uint8_t* e = clut.data() + 4 * stored;
            to[0] = e[0], to[1] = e[1], to[2] = e[2], to[3] = widenPs2Alpha(e[3]);
        } else {
            // Five bits a channel with red lowest; the top bit makes alpha either 0 or 255.
            const unsigned v = getU16(clut.data() + 2 * stored);
            to[0] = widen5(v & 31), to[1] = widen5((v >> 5) & 31), to[2] = widen5((v >> 10) & 31);
            to[3] = (v & 0x8000) ? 255 : 0;
        }
    }
    return palette;
}

// A level that can't be asked for is std::invalid_argument; a transfer header that contradicts the
// layout is std::runtime_error.
NativeLevel readPs2Level(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level)
{
    const Layout l = layoutOf(row);
    if (!l.native.readable() || level >= l.native.levels) throw std::invalid_argument("no such level of this PS2 texture");
    const LevelPlace& p = l.levels[level];
    const bool headers = l.header.layout == kLayoutTransferHeaders;
    std::vector<uint8_t> stored(static_cast<size_t>(p.bytes + (headers ? kTransferHeaderBytes : 0)));
    // Starts at the transfer header where there is one, so one read brings both it and the texels.
    file.seek(row.ps2->data + static_cast<int64_t>(p.offset) - (headers ? kTransferHeaderBytes : 0));
    file.read(stored.data(), stored.size());
    if (headers) checkTransferHeader(l, p, stored.data());
    const uint8_t* texels = stored.data() + (headers ? kTransferHeaderBytes : 0);

    // Sized for the picture, not the padded level.
    NativeLevel out{p.width, p.height, std::vector<uint8_t>(static_cast<size_t>(levelBytes(native.format, p.width, p.height)))};
    switch (native.format) {
    case RasterFormat::Rgba8888: readTexels32(p, texels, out.pixels.data()); break;
    case RasterFormat::Rgba1555: readTexels16(p, texels, out.pixels.data()); break;
    // The two palette formats end up here: a readable texture has one of the four formats formatOf
    // gives.
    default: readIndices(l, p, texels, out.pixels.data()); break;
    }
    return out;
}

std::array<Ps2InfoField, 14> ps2InfoFields(const Ps2RasterHeader& h)
{
    // `digits` is a minimum, padded with zeros, so 0x500 shows as 0x0500. The longest text, 0x and
    // 16 digits, fits the buffer.
    auto hex = [](uint64_t v, int digits) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(v));
        return std::string(text);
    };
    return {{
        {"width", std::to_string(h.width)},
        {"height", std::to_string(h.height)},
        {"depth", std::to_string(h.depth)},
        {"raster format", hex(h.rasterFormat, 4)},
        {"layout version", std::to_string(h.layout)},
        {"TEX0", hex(h.tex0, 16)},
        {"CLUT address", std::to_string(h.clutAddress)},
        {"TEX1", hex(h.tex1, 8)},
        {"MIPTBP1", hex(h.miptbp1, 16)},
        {"MIPTBP2", hex(h.miptbp2, 16)},
        {"pixel bytes", std::to_string(h.pixelSize)},
        {"palette bytes", std::to_string(h.paletteSize)},
        {"GS memory", std::to_string(h.gsMemory)},
        {"mipmap K/L", hex(h.mipmapKL, 4)},
    }};
}

}  // namespace pelvanox
