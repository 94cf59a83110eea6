/*
 * Draws seeded random texels and lays them down in a console's byte order and in the PC's. The
 * Xbox path takes a finished PC twin and rearranges its bytes; the PS2 path draws each palette
 * entry and texel once and writes it to both sides. The D3D9 path makes a single texture, sized
 * from the format table. PS2 data is then wrapped in nested chunks, and the two offset functions
 * at the end depend on that nesting.
 */
#include "tests/support/console_natives.h"

#include <algorithm>
#include <stdexcept>

namespace pelvanox::test {

namespace {

void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void set64(Bytes& b, size_t at, uint64_t v)
{
    set32(b, at, static_cast<uint32_t>(v));
    set32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

// The length field counts the data alone, without these 12 header bytes: 4 bytes of data make a
// 16-byte chunk whose length says 4.
Bytes chunk(uint32_t type, const Bytes& data, uint32_t stamp)
{
    Bytes b;
    put32(b, type);
    put32(b, static_cast<uint32_t>(data.size()));
    put32(b, stamp);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The floor of 1 keeps the short side alive while the long one still halves: level 3 of a 16 x 4
// texture is 2 x 1.
uint32_t sideOf(uint32_t side, unsigned level) { return std::max(1u, side >> level); }

// The seeded bytes the tests' patterns use.
class Random {
public:
    // The + 7 gives seed 0 a nonzero state; from zero, the shifts and xors of next() would return
    // zero for ever.
    explicit Random(uint8_t seed) : x_(seed * 2246822519u + 7u) {}
    uint8_t next()
    {
        x_ ^= x_ << 13, x_ ^= x_ >> 17, x_ ^= x_ << 5;
        return static_cast<uint8_t>(x_ >> 8);
    }

private:
    uint32_t x_;
};

// The element a texel (x, y) of a w x h Xbox level goes to: the bits of x and y taken in turns
// from bit 0, x first, while each side has bits left.
uint32_t mortonElement(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    uint32_t element = 0;
    unsigned bit = 0, xBit = 0, yBit = 0;
    // Once s reaches the shorter side, only the longer one gives bits. In a 4 x 2 level, (2, 1)
    // sets bit 1 from y and bit 2 from x, which makes element 6. Both sides must be powers of two,
    // or elements can run past w * h.
    for (uint32_t s = 1; s < w || s < h; s *= 2) {
        if (s < w) element |= ((x >> xBit++) & 1u) << bit++;
        if (s < h) element |= ((y >> yBit++) & 1u) << bit++;
    }
    return element;
}

// The element a texel (x, y) of a swizzled PS2 level W elements wide goes to.
uint32_t ps2Element(uint32_t x, uint32_t y, uint32_t W)
{
    // L is log2 of W, so 1 << (L + 1) below is 2 * W, half the elements of a group of four rows.
    // This holds only when W is a power of two.
    unsigned L = 0;
    while ((1u << L) < W) ++L;
    const uint32_t g = y / 4, r = y % 4;
    // In even groups the last two rows have their x flipped by 4, in odd groups the first two.
    const uint32_t f = ((r >> 1) & 1) ^ (g & 1);
    const uint32_t xs = x ^ (4 * f);
    const uint32_t c = xs % 8 + 8 * (xs / 16);
    // Bit 3 of x is left out of c and enters here as bit 1; odd rows take the upper half of the
    // group. With W = 16, (5, 2) has xs = 1, c = 1 and s = 1 + 0 + 4 + 0 = 5, and (9, 1) has c = 1
    // and s = 0 + 2 + 4 + 32 = 38.
    const uint32_t s = ((r >> 1) & 1) + 2 * ((x >> 3) & 1) + 4 * c + (1u << (L + 1)) * (r & 1);
    return g * 4 * W + s;
}

// Full alpha is 128 on the PS2 side: 64 gives 64 * 255 / 128 = 127, and values from 128 up give
// 255.
uint8_t widened(uint8_t a) { return static_cast<uint8_t>(a >= 128 ? 255 : a * 255 / 128); }
// Repeating the top three bits at the bottom makes both ends exact: 31 gives 248 | 7 = 255. The
// argument must already be masked to 5 bits.
uint8_t widen5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

// A texelBytes of 0 is what marks a block format to d3d9Texture, not flag bit 3, which A8 and A8L8
// carry too. Dxt1 and Dxt1Alpha differ only in raster format and alpha flag.
D3d9FormatInfo d3d9FormatInfo(D3d9Format f)
{
    switch (f) {
    case D3d9Format::A8R8G8B8: return {"8888", 21, 0x0500, 32, 1, 4, 0};
    case D3d9Format::X8R8G8B8: return {"888", 22, 0x0600, 32, 0, 4, 0};
    case D3d9Format::R5G6B5: return {"565", 23, 0x0200, 16, 0, 2, 0};
    case D3d9Format::X1R5G5B5: return {"555", 24, 0x0A00, 16, 0, 2, 0};
    case D3d9Format::A1R5G5B5: return {"1555", 25, 0x0100, 16, 1, 2, 0};
    case D3d9Format::A4R4G4B4: return {"4444", 26, 0x0300, 16, 1, 2, 0};
    case D3d9Format::A8: return {"A8", 28, 0x0000, 8, 9, 1, 0};
    case D3d9Format::P8: return {"PAL8", 41, 0x2500, 8, 1, 1, 0};
    case D3d9Format::L8: return {"LUM8", 50, 0x0400, 8, 0, 1, 0};
    case D3d9Format::A8L8: return {"A8L8", 51, 0x0000, 16, 9, 2, 0};
    case D3d9Format::Dxt1: return {"DXT1", 0x31545844, 0x0200, 16, 8, 0, 8};
    case D3d9Format::Dxt1Alpha: return {"DXT1", 0x31545844, 0x0100, 16, 9, 0, 8};
    case D3d9Format::Dxt3: return {"DXT3", 0x33545844, 0x0300, 16, 9, 0, 16};
    case D3d9Format::Dxt5: return {"DXT5", 0x35545844, 0x0300, 16, 9, 0, 16};
    }
    throw std::invalid_argument("no such D3D9 format");
}

TextureSpec d3d9Texture(D3d9Format format, std::string name, uint16_t width, uint16_t height, uint8_t levels, uint8_t seed)
{
    const D3d9FormatInfo info = d3d9FormatInfo(format);
    TextureSpec t;
    t.name = std::move(name);
    t.platformId = 9;
    t.depth = info.depth;
    t.width = width;
    t.height = height;
    // For this platform the field holds the Direct3D format code, not a yes or no.
    t.hasAlpha = info.code;
    t.compression = info.flags;
    t.rasterFormat = info.rasterFormat | (levels > 1 ? 0x8000u : 0u);
    t.mipCount = levels;
    Random random(seed);
    if (format == D3d9Format::P8)
        for (int i = 0; i < 1024; ++i) t.palette.push_back(random.next());
    for (unsigned n = 0; n < levels; ++n) {
        const uint32_t w = sideOf(width, n), h = sideOf(height, n);
        // Block formats round each side up to whole blocks, so a 1 x 1 level still takes one. DXT1
        // at 5 x 3 is 2 x 1 blocks, 16 bytes.
        const uint64_t bytes = info.texelBytes ? uint64_t{w} * h * info.texelBytes
                                               : uint64_t{(w + 3) / 4} * ((h + 3) / 4) * info.blockBytes;
        LevelSpec level;
        for (uint64_t i = 0; i < bytes; ++i) level.bytes.push_back(random.next());
        t.levels.push_back(level);
    }
    return t;
}

ConsoleTexture xboxTexture(PcFormat format, std::string name, uint16_t width, uint16_t height, uint8_t levels, uint8_t seed)
{
    const PcFormatInfo info = pcFormatInfo(format);
    ConsoleTexture out;
    out.twin = pcTexture(format, name, width, height, levels, seed);
    TextureSpec& x = out.native;
    // Everything is copied from the twin, then overridden where the Xbox differs; levels and
    // palette are emptied because both go into raster as bytes.
    x = out.twin;
    x.platformId = 5;
    x.levels.clear();
    x.palette.clear();
    x.compression = format == PcFormat::Dxt1 ? 0x0C : format == PcFormat::Dxt3 ? 0x0E : format == PcFormat::Dxt5 ? 0x0F : 0;
    x.hasAlpha = info.alpha ? 1 : 0;  // u16 has alpha, u16 cube flag 0
    Bytes data;
    for (unsigned n = 0; n < levels; ++n) {
        const Bytes& linear = out.twin.levels[n].bytes;
        if (info.blockBytes != 0) {
            data.insert(data.end(), linear.begin(), linear.end());
            continue;
        }
        const uint32_t w = sideOf(width, n), h = sideOf(height, n), texel = info.pixelBytes;
        Bytes swizzled(linear.size());
        // The texel size scales both offsets, so a texel moves whole. Sides must be powers of two
        // for mortonElement to stay inside swizzled.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t xx = 0; xx < w; ++xx)
                std::copy_n(&linear[texel * (y * w + xx)], texel, &swizzled[texel * mortonElement(xx, y, w, h)]);
        data.insert(data.end(), swizzled.begin(), swizzled.end());
    }
    // The total leaves out the palette, which lies between this number and the texels. An 8-bit 4
    // x 4 texture of three levels has 16 + 4 + 1 = 21 bytes and is padded to 24.
    const uint32_t total = static_cast<uint32_t>((data.size() + 3) / 4 * 4);
    data.resize(total);
    put32(x.raster, total);
    Bytes palette = out.twin.palette;
    for (size_t i = 0; i + 3 < palette.size(); i += 4) std::swap(palette[i], palette[i + 2]);
    x.raster.insert(x.raster.end(), palette.begin(), palette.end());
    x.raster.insert(x.raster.end(), data.begin(), data.end());
    return out;
}

ConsoleTexture ps2Texture(const Ps2Spec& spec)
{
    const bool pal4 = spec.texels == Ps2Texels::Pal4, pal8 = spec.texels == Ps2Texels::Pal8;
    const uint32_t depth = pal4 ? 4 : pal8 ? 8 : spec.texels == Ps2Texels::Rgba8888 ? 32 : 16;
    const bool headers = spec.layout == 2;
    // 8-bit texels are swizzled in layouts 1 and 2, 4-bit ones only in layout 2 and not under
    // kGta3Ps2Stamp, 16- and 32-bit ones never.
    const bool swizzled = (depth == 8 && spec.layout >= 1) || (depth == 4 && headers && spec.stamp != kGta3Ps2Stamp);
    const unsigned levels = headers ? spec.levels : 1;
    Random random(spec.seed);
    // The modulus is an unsigned int, so a maxAlpha of 255 gives 256 and cannot wrap to a division
    // by zero.
    const auto alpha = [&] { return static_cast<uint8_t>(random.next() % (spec.maxAlpha + 1u)); };

    ConsoleTexture out;
    TextureSpec& twin = out.twin;
    const PcFormat pcFormat = pal4 ? PcFormat::Pal4 : pal8 ? PcFormat::Pal8 : depth == 32 ? PcFormat::R8888 : PcFormat::R1555;
    twin = pcTexture(pcFormat, spec.name, static_cast<uint16_t>(spec.width), static_cast<uint16_t>(spec.height),
                     static_cast<uint8_t>(levels), spec.seed);
    twin.alphaName = spec.mask;
    // The levels pcTexture made are dropped, since the twin must hold the texels drawn below for
    // the native.
    twin.levels.clear();

    // The palette: entries in index order, then as the GS stores them.
    const unsigned entries = pal8 ? 256 : pal4 ? 16 : 0;
    const unsigned entryBytes = spec.clut16 ? 2 : 4;
    // Where a 4-bit palette has 24 entries, the last 8 stay zero and the twin does not get them.
    const unsigned clutEntries = pal4 ? (headers && spec.stamp != kGta3Ps2Stamp ? 24 : 16) : entries;
    Bytes clut(size_t{clutEntries} * entryBytes);
    if (entries) {
        twin.palette.assign(pal4 ? 128 : 1024, 0);
        for (unsigned i = 0; i < entries; ++i) {
            // A 256-entry palette is stored with bits 3 and 4 of the index swapped: entry 8 goes
            // to place 16, 16 to 8, and 24 stays.
            const unsigned stored = entries == 256 ? (i & ~0x18u) | ((i & 0x08u) << 1) | ((i & 0x10u) >> 1) : i;
            uint8_t* pc = &twin.palette[4 * i];
            if (spec.clut16) {
                const unsigned v = random.next() | (random.next() << 8);
                clut[2 * stored] = static_cast<uint8_t>(v), clut[2 * stored + 1] = static_cast<uint8_t>(v >> 8);
                pc[0] = widen5(v & 31), pc[1] = widen5((v >> 5) & 31), pc[2] = widen5((v >> 10) & 31);
                pc[3] = (v & 0x8000) ? 255 : 0;
            } else {
                const uint8_t rgba[4] = {random.next(), random.next(), random.next(), alpha()};
                std::copy_n(rgba, 4, &clut[4 * stored]);
                pc[0] = rgba[0], pc[1] = rgba[1], pc[2] = rgba[2], pc[3] = widened(rgba[3]);
            }
        }
    }

    Bytes pixels;
    for (unsigned n = 0; n < levels; ++n) {
        const uint32_t w = sideOf(spec.width, n), h = sideOf(spec.height, n);
        uint32_t minW = depth == 32 ? 2 : depth == 16 ? 4 : 8, minH = 1;
        // ps2Element works in groups of four rows, so small swizzled levels are padded: a 4 x 2
        // level of 8 bits is laid out as 16 x 4.
        if (swizzled) minW = depth == 8 ? 16 : 32, minH = 4;
        const uint32_t tw = std::max(w, minW), th = std::max(h, minH);
        // Rounding to 16 keeps the division in the transfer header exact: a 1 x 1 level of 16 bits
        // is padded to 4 x 1, 8 bytes, and takes 16.
        const size_t bytes = (size_t{tw} * th * depth / 8 + 15) / 16 * 16;
        Bytes level(bytes, 0);
        LevelSpec pc;
        // Only the real texels are visited, so the padding stays zero in the native and never
        // reaches the twin.
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                if (entries) {
                    const uint8_t index = static_cast<uint8_t>(random.next() % entries);
                    pc.bytes.push_back(index);
                    const uint32_t e = swizzled ? ps2Element(x, y, tw) : y * tw + x;
                    // At 4 bits two elements share a byte, the even one in the low half: 6 and 7
                    // both go to byte 3. The |= relies on level starting as zeros.
                    if (depth == 8) level[e] = index;
                    else level[e / 2] |= static_cast<uint8_t>(e % 2 ? index << 4 : index);
                } else if (depth == 32) {
                    const uint8_t rgba[4] = {random.next(), random.next(), random.next(), alpha()};
                    std::copy_n(rgba, 4, &level[4 * (size_t{y} * tw + x)]);
                    // Texels become B, G, R, A for the PC, while the palette entries above keep R,
                    // G, B, A.
                    pc.bytes.insert(pc.bytes.end(), {rgba[2], rgba[1], rgba[0], widened(rgba[3])});
                } else {
                    const unsigned v = random.next() | (random.next() << 8);  // R 0-4, G 5-9, B 10-14, A 15
                    level[2 * (size_t{y} * tw + x)] = static_cast<uint8_t>(v);
                    level[2 * (size_t{y} * tw + x) + 1] = static_cast<uint8_t>(v >> 8);
                    // Swaps red and blue and leaves green and alpha in place: 0x001F becomes
                    // 0x7C00.
                    const unsigned swapped = (v & 0x83E0u) | ((v & 31u) << 10) | ((v >> 10) & 31u);
                    pc.bytes.push_back(static_cast<uint8_t>(swapped));
                    pc.bytes.push_back(static_cast<uint8_t>(swapped >> 8));
                }
            }
        }
        twin.levels.push_back(pc);
        if (headers) {
            Bytes header(80, 0);
            set32(header, 0, 3), set32(header, 12, 0x10000000), set32(header, 16, 0x0E);
            set32(header, 24, 0x51);
            // A swizzled level is announced with half its padded sides, so 64 x 64 is written as
            // 32 x 32.
            set32(header, 32, swizzled ? tw / 2 : tw), set32(header, 36, swizzled ? th / 2 : th), set32(header, 40, 0x52);
            set32(header, 56, 0x53);
            set32(header, 64, static_cast<uint32_t>(bytes / 16)), set32(header, 76, 0x08000000);
            pixels.insert(pixels.end(), header.begin(), header.end());
        }
        pixels.insert(pixels.end(), level.begin(), level.end());
    }
    Bytes palette;
    if (entries) {
        if (headers) {
            Bytes header(80, 0);
            // Width times height must equal the stored entries: 24 entries are 8 x 3, 16 are 8 x
            // 2.
            set32(header, 32, pal8 ? 16 : 8), set32(header, 36, pal8 ? 16 : clutEntries / 8);
            set32(header, 64, static_cast<uint32_t>((clut.size() + 15) / 16));
            palette = header;
        }
        palette.insert(palette.end(), clut.begin(), clut.end());
    }

    Bytes raster(64, 0);
    set32(raster, 0, spec.width), set32(raster, 4, spec.height), set32(raster, 8, depth);
    const uint32_t clutCode = spec.clut16 ? 0x0100 : 0x0500;
    const uint32_t format = (pal4 ? 0x4000 | clutCode : pal8 ? 0x2000 | clutCode : depth == 32 ? 0x0500 : 0x0100) | 4 |
                            (levels > 1 ? 0x8000u : 0u);
    set32(raster, 12, format | (spec.layout << 16));
    const uint64_t psm = depth == 32 ? 0x00 : depth == 16 ? 0x0A : depth == 8 ? 0x13 : 0x14;
    unsigned tw = 0, thh = 0;
    while ((1u << tw) < spec.width) ++tw;
    while ((1u << thh) < spec.height) ++thh;
    // The fields need 64 bits before they are shifted: a height of 16 gives thh = 4, and 4 << 30
    // is already 2^32.
    uint64_t tex0 = psm << 20 | uint64_t{tw} << 26 | uint64_t{thh} << 30 | uint64_t{1} << 34;
    if (entries) tex0 |= uint64_t{spec.clut16 ? 0x0Au : 0x00u} << 51 | uint64_t{1} << 61;
    set64(raster, 16, tex0);
    set32(raster, 28, (levels - 1) << 2);
    // Both sizes include the 80-byte headers. The palette follows the pixels directly, so the
    // first size tells where it begins.
    set32(raster, 48, static_cast<uint32_t>(pixels.size()));
    set32(raster, 52, static_cast<uint32_t>(palette.size()));
    set32(raster, 56, 0x800);
    set32(raster, 60, 0x0FC0);

    Bytes data = pixels;
    data.insert(data.end(), palette.begin(), palette.end());
    Bytes rasterStruct = chunk(1, raster, spec.stamp);
    const Bytes dataStruct = chunk(1, data, spec.stamp);
    rasterStruct.insert(rasterStruct.end(), dataStruct.begin(), dataStruct.end());

    Bytes head;
    put32(head, kPs2Id);
    put32(head, 0x1102);
    auto string = [&](const std::string& s) {
        Bytes b(s.begin(), s.end());
        // Pads to a multiple of 4 with at least one NUL: "ps2" takes 4 bytes, a name of 4 letters
        // takes 8, an empty one 4.
        b.resize((s.size() + 4) / 4 * 4, 0);
        return chunk(2, b, spec.stamp);
    };
    Bytes children = chunk(1, head, spec.stamp);
    // ps2RasterHeaderAt counts on this order of name, mask and raster after the first struct.
    for (const Bytes& part : {string(spec.name), string(spec.mask), chunk(1, rasterStruct, spec.stamp)})
        children.insert(children.end(), part.begin(), part.end());

    TextureSpec& native = out.native;
    native.name = spec.name;
    native.alphaName = spec.mask;
    native.platformId = kPs2Id;
    native.nativeChildren = children;
    native.nativeVersion = spec.stamp;
    native.extensionVersion = spec.stamp;
    native.extension = chunk(0x110, {0xC0, 0x0F, 0, 0}, spec.stamp);
    return out;
}

size_t ps2RasterHeaderAt(const TextureSpec& native)
{
    // struct (12 + 8), two strings, the raster struct's header, its header struct's header
    const Bytes& c = native.nativeChildren.value();
    size_t at = 20;
    // Reads the low 16 bits of each string's length. With the name "ps2" and no mask the result is
    // 20 + 16 + 16 + 24 = 76.
    for (int i = 0; i < 2; ++i) at += 12 + (c.at(at + 4) | c.at(at + 5) << 8);
    return at + 12 + 12;
}

// In layout 2 this is where the first level's 80-byte transfer header starts, with the texels
// after it.
size_t ps2DataAt(const TextureSpec& native) { return ps2RasterHeaderAt(native) + 64 + 12; }

}  // namespace pelvanox::test
