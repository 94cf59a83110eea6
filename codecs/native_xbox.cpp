/*
 * Describes an Xbox texture record and reads its palette and levels out of the dictionary file.
 * describeXbox comes first: it settles format, sides and level count, and reports trouble as a
 * refusal text instead of throwing. The two readers then compute their file offsets from that
 * description, stepping over the total size, the palette and the earlier levels. They repeat none
 * of its checks, so they need a description that carries no refusal. Uncompressed levels go
 * through unswizzleMorton, which looks up each texel's stored place in one table for x and one for
 * y.
 */
#include "codecs/native_xbox.h"

#include "platform/dictionary_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

namespace {

constexpr int64_t kTotalFieldBytes = 4;  // the u32 total size behind the 88 header bytes

const char* const kTotalDisagrees = "this Xbox texture's pixel data size disagrees with its levels";

// Clearing the lowest set bit leaves 0 only for a single bit: 8 & 7 is 0, but 6 & 5 is 4. Zero
// would pass that test, so it is ruled out first.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// The offsets a swizzled level gives each x (in one table) and each y (in another): the x and y
// bits alternate from bit 0, x first, until the shorter side runs out of bits.
void mortonSpreads(uint32_t width, uint32_t height, std::vector<uint32_t>& xs, std::vector<uint32_t>& ys)
{
    // The masks mx and my say which bits of the stored index belong to x and to y, and they never
    // share a bit. For 8 x 2, mx is binary 1101 and my is 0010. So x = 5 spreads to 9, y = 1
    // spreads to 2, and texel (5, 1) is element 11.
    uint32_t mx = 0, my = 0;
    unsigned k = 0;
    for (uint32_t s = 1; s < width || s < height; s <<= 1) {
        if (s < width) mx |= 1u << k++;
        if (s < height) my |= 1u << k++;
    }
    // The bits of v, lowest first, into the set bits of the mask, lowest first.
    auto spread = [](uint32_t v, uint32_t mask) {
        uint32_t out = 0;
        // mask & (0u - mask) picks out the lowest set bit and mask & (mask - 1) drops it, so each
        // bit of v uses up one bit of the mask.
        for (; mask != 0 && v != 0; mask &= mask - 1, v >>= 1)
            if (v & 1) out |= mask & (0u - mask);
        return out;
    };
    xs.resize(width);
    ys.resize(height);
    for (uint32_t x = 0; x < width; ++x) xs[x] = spread(x, mx);
    for (uint32_t y = 0; y < height; ++y) ys[y] = spread(y, my);
}

// Since the x and y offsets have no bits in common, their sum is the element's index: the row
// pointer takes the y part once and the inner loop adds the x part. N is a template argument so
// that every copy has a size fixed at compile time.
template <size_t N>
void gather(const uint8_t* in, uint8_t* out, const std::vector<uint32_t>& xs, const std::vector<uint32_t>& ys)
{
    const size_t width = xs.size();
    for (size_t y = 0; y < ys.size(); ++y) {
        const uint8_t* row = in + N * size_t{ys[y]};
        uint8_t* to = out + N * width * y;
        for (size_t x = 0; x < width; ++x) std::memcpy(to + N * x, row + N * size_t{xs[x]}, N);
    }
}

// A DXT code counts only together with a matching raster format code and a depth of 16; any other
// pairing is Unknown, which describeXbox refuses. Without compression, only the formats listed in
// the second switch pass.
RasterFormat formatOf(const TextureHeader& h)
{
    const uint32_t code = h.raster_format & kFormatCodeMask;
    switch (h.compression) {
    case xboxdxt::Dxt1: return (code == 0x0100 || code == 0x0200) && h.depth == 16 ? RasterFormat::Dxt1 : RasterFormat::Unknown;
    case xboxdxt::Dxt3: return code == 0x0300 && h.depth == 16 ? RasterFormat::Dxt3 : RasterFormat::Unknown;
    case xboxdxt::Dxt5: return code == 0x0300 && h.depth == 16 ? RasterFormat::Dxt5 : RasterFormat::Unknown;
    case xboxdxt::None: break;
    default: return RasterFormat::Unknown;
    }
    const RasterFormat format = rasterFormatOf(h.raster_format, h.depth, 0);
    switch (format) {
    case RasterFormat::Rgba8888:
    case RasterFormat::Rgb888:
    case RasterFormat::Rgba1555:
    case RasterFormat::Rgb555:
    case RasterFormat::Rgb565:
    case RasterFormat::Rgba4444:
    case RasterFormat::Palette8: return format;
    default: return RasterFormat::Unknown;
    }
}

// Bytes of the levels before level n.
uint64_t levelsBefore(const NativeTexture& native, unsigned n)
{
    // With n as the level count this is the size of all levels, and with n as a level's number it
    // is that level's offset behind the palette. The sum is 64 bits wide.
    uint64_t total = 0;
    for (unsigned k = 0; k < n; ++k) {
        const LevelSize size = levelSize(native.width, native.height, k);
        total += levelBytes(native.format, size.width, size.height);
    }
    return total;
}

}  // namespace

NativeTexture describeXbox(const TextureRecord& row)
{
    const TextureHeader& h = row.header;
    NativeTexture native;
    native.format = formatOf(h);
    native.width = h.width;
    native.height = h.height;
    // Levels past the first count only where the raster format says it has them.
    native.levels = (h.raster_format & kFlagMipChain) ? h.mip_count : std::min<unsigned>(h.mip_count, 1);
    // The upper 16 bits of this field are the cube field, the lower ones the has-alpha field, so a
    // value of 1 is no cube and 0x00010000 is one.
    const bool cube = (h.has_alpha >> 16) != 0;
    // The order matters: the format is known before any size is computed from it, and the sides
    // and level count are checked before the levels are summed up.
    if (!row.chunks || native.format == RasterFormat::Unknown) {
        native.refusal = unknownLayoutRefusal(TexturePlatform::Xbox);
    } else if (cube) {
        native.refusal = "Xbox cube texture";
    } else if (native.width == 0 || native.height == 0 || native.levels == 0) {
        // A mip count of 0 also ends here, because the minimum with 1 leaves it at 0.
        native.refusal = "Xbox texture of no pixels";
    } else if (native.levels > fullMipCount(native.width, native.height)) {
        native.refusal = "Xbox texture of more levels than its size holds";
    } else if (!isDxtFormat(native.format) && !(isPowerOfTwo(native.width) && isPowerOfTwo(native.height))) {
        native.refusal = "Xbox texture whose sides are not powers of two";
    } else {
        // The sum includes the total size field and the palette, so a description that passes
        // guarantees that readXboxLevel can subtract both from the length without wrapping. A
        // record without a length counts as 0 bytes and is refused, since at least 4 are needed.
        const uint64_t needed = kTotalFieldBytes + paletteBytes(native.format) + levelsBefore(native, native.levels);
        if (needed > static_cast<uint64_t>(row.rasterLength.value_or(0)))
            native.refusal = "Xbox texture whose levels run past its data";
    }
    return native;
}

std::vector<uint8_t> readXboxPalette(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native)
{
    std::vector<uint8_t> palette(paletteBytes(native.format));
    // Formats without a palette return here, before the file is touched.
    if (palette.empty()) return palette;
    file.seek(row.rasterOffset + kTotalFieldBytes);
    file.read(palette.data(), palette.size());
    // Swapping the first and third byte of each entry turns the stored 10 20 30 FF into 30 20 10
    // FF, that is R, G, B, A.
    for (size_t i = 0; i < palette.size(); i += 4) std::swap(palette[i], palette[i + 2]);  // B, G, R, A
    return palette;
}

// The level must be below native.levels, as the size checks cover only that many.
NativeLevel readXboxLevel(DictionaryFile& file, const TextureRecord& row, const NativeTexture& native, unsigned level)
{
    uint8_t total[4];
    file.seek(row.rasterOffset);
    file.read(total, sizeof total);
    const uint64_t levels = levelsBefore(native, native.levels);
    // The stored total may lie anywhere from the levels' sum up to this room. Levels of 21 bytes,
    // for instance, come with a total of 24, which passes if the room is at least 24.
    const uint64_t room = static_cast<uint64_t>(row.rasterLength.value_or(0)) - kTotalFieldBytes - paletteBytes(native.format);
    // The total is the levels' bytes rounded up to a multiple of 4.
    if (getU32(total) < levels || getU32(total) > room) throw std::runtime_error(kTotalDisagrees);

    const LevelSize size = levelSize(native.width, native.height, level);
    const uint64_t bytes = levelBytes(native.format, size.width, size.height);
    std::vector<uint8_t> stored(static_cast<size_t>(bytes));
    file.seek(row.rasterOffset + kTotalFieldBytes + paletteBytes(native.format) +
              static_cast<int64_t>(levelsBefore(native, level)));
    file.read(stored.data(), stored.size());
    NativeLevel out{size.width, size.height, {}};
    if (isDxtFormat(native.format)) {
        out.pixels = std::move(stored);
    } else {
        // The texels are gathered from scattered places, so they need a second buffer and cannot
        // be reordered in place.
        out.pixels.resize(stored.size());
        unswizzleMorton(stored.data(), out.pixels.data(), size.width, size.height,
                        static_cast<unsigned>(levelBytes(native.format, 1, 1)));
    }
    return out;
}

void unswizzleMorton(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height, unsigned texelBytes)
{
    // Other sides would give offsets outside the level: in one of 6 x 4, texel (5, 3) would map to
    // element 17 + 10 = 27 of only 24.
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height)) throw std::invalid_argument("a swizzled level's sides are powers of two");
    std::vector<uint32_t> xs, ys;
    mortonSpreads(width, height, xs, ys);
    switch (texelBytes) {
    case 1: gather<1>(in, out, xs, ys); break;
    case 2: gather<2>(in, out, xs, ys); break;
    case 4: gather<4>(in, out, xs, ys); break;
    default: throw std::invalid_argument("a swizzled texel is 1, 2 or 4 bytes");
    }
}

}  // namespace pelvanox
