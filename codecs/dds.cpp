/*
 * Reads and writes DDS textures with their mip chains and turns a single level into a 32-bit
 * picture. readLayout does the judging for both readDdsHeader and decodeDds: kind of texture,
 * format, size, level count and length, so that the copying after it needs no checks of its own. A
 * decoded texture keeps each level in the file's own encoding, and pixels are unpacked only when
 * ddsLevelPicture is asked for a level. encodeDds is the reverse path and checks the texture
 * before it writes. Both directions share one table of uncompressed layouts and one rule for a
 * level's size.
 */
#include "codecs/dds.h"

#include "codecs/picture_budget.h"
#include "codecs/raster_decode.h"
#include "dictionary/layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

const char* const kInvalidDdsText = "DDS image is not valid";

namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kHeaderSize = 124;
constexpr size_t kPixelFormatSize = 32;
// The magic and the header make 128 bytes, and the first level starts right behind them.
constexpr size_t kDataOffset = kMagicSize + kHeaderSize;

// Header fields, as offsets into the file (the magic included).
constexpr size_t kFlags = 8, kHeight = 12, kWidth = 16, kPitch = 20, kDepth = 24, kMipCount = 28;
constexpr size_t kPfSize = 76, kPfFlags = 80, kFourCc = 84, kBitCount = 88, kRedMask = 92, kGreenMask = 96,
                 kBlueMask = 100, kAlphaMask = 104, kCaps = 108, kCaps2 = 112;

enum HeaderFlag : uint32_t {
    kHasCaps = 0x1, kHasHeight = 0x2, kHasWidth = 0x4, kHasPitch = 0x8, kHasPixelFormat = 0x1000,
    kHasMipCount = 0x20000, kHasLinearSize = 0x80000, kHasDepth = 0x800000,
};
enum PixelFormatFlag : uint32_t {
    kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCcFlag = 0x4, kRgb = 0x40, kYuv = 0x200, kLuminance = 0x20000,
};
enum Caps : uint32_t { kComplex = 0x8, kTexture = 0x1000, kMipmap = 0x400000 };
enum Caps2 : uint32_t { kCubeMap = 0x200, kVolume = 0x200000 };

// Takes exactly four characters and their closing zero. The first lands in the lowest byte, so the
// number matches the little-endian field: "DXT1" gives 0x31545844.
constexpr uint32_t fourCc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

[[noreturn]] void invalid() { throw std::runtime_error(kInvalidDdsText); }
// For files that are well formed but of a kind not handled here, so the user learns what the file
// is; invalid() is for damaged ones.
[[noreturn]] void holds(const std::string& what) { throw std::runtime_error("this DDS holds " + what); }

// How an uncompressed format lies in the file's pixel format fields.
struct Layout {
    DdsFormat format;
    uint32_t flags;  // kRgb, kLuminance or kAlphaOnly, with kAlphaPixels where alpha is kept
    uint32_t bits;
    uint32_t red, green, blue, alpha;
};

// Reading matches a file against these rows and writing copies a row into the header, so a new row
// changes both. Luminance rows carry their mask in the red field. The block-compressed formats
// have no row because a FOURCC names them.
constexpr Layout kLayouts[] = {
    {DdsFormat::A8R8G8B8, kRgb | kAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {DdsFormat::X8R8G8B8, kRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {DdsFormat::R8G8B8, kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {DdsFormat::R5G6B5, kRgb, 16, 0xF800, 0x7E0, 0x1F, 0},
    {DdsFormat::A1R5G5B5, kRgb | kAlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {DdsFormat::X1R5G5B5, kRgb, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {DdsFormat::A4R4G4B4, kRgb | kAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {DdsFormat::L8, kLuminance, 8, 0xFF, 0, 0, 0},
    {DdsFormat::A8, kAlphaOnly, 8, 0, 0, 0, 0xFF},
    {DdsFormat::A8L8, kLuminance | kAlphaPixels, 16, 0xFF, 0, 0, 0xFF00},
};

const Layout* layoutOf(DdsFormat format)
{
    for (const Layout& l : kLayouts)
        if (l.format == format) return &l;
    return nullptr;
}

// Gives 0 for the DXT formats, whose size goes by blocks; callers must tell them apart first.
uint32_t bytesPerPixel(DdsFormat format)
{
    const Layout* l = layoutOf(format);
    return l ? l->bits / 8 : 0;
}

std::string hex(uint32_t v)
{
    // Eight digits and the closing zero are the most a 32-bit number needs.
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

// The FOURCC as its four characters when they are printable, else its number (Direct3D writes
// some formats, e.g. 16-bit floats, as a number there).
std::string fourCcName(uint32_t code)
{
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(code >> (8 * i));
        // Bytes of 0x80 and up are caught whether char is signed or not: as negative numbers by
        // the first test, else by the second. Code 113 has zero bytes, so it reads "number 113".
        if (c < 0x20 || c > 0x7E) return "number " + std::to_string(code);
        name += c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

DdsFormat formatOfFourCc(uint32_t code)
{
    if (code == fourCc("DXT1")) return DdsFormat::Dxt1;
    if (code == fourCc("DXT3")) return DdsFormat::Dxt3;
    if (code == fourCc("DXT5")) return DdsFormat::Dxt5;
    // This code announces a further header that holds the real format, so it gets its own message.
    // DXT2 and DXT4 end in the line below and are named as they are.
    if (code == fourCc("DX10")) holds("a DX10 header");
    holds("the format " + fourCcName(code));
}

// Masks that are not one of the kept layouts: named by their bits and masks.
[[noreturn]] void unlisted(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Several kind bits may be set at once, and the first in this order names the format. Alpha is
    // what remains, since formatOfMasks has already refused flags without any kind.
    std::string kind = flags & kLuminance ? "luminance" : flags & kYuv ? "YUV" : flags & kRgb ? "RGB" : "alpha";
    std::string text = "the format of " + std::to_string(bits) + "-bit " + kind + " pixels with masks ";
    if (flags & (kRgb | kYuv)) text += hex(r) + " " + hex(g) + " " + hex(b) + " ";
    else if (flags & kLuminance) text += hex(r) + " ";
    // The alpha mask counts only when a flag announces it; otherwise 0 is shown, whatever the
    // field holds.
    text += hex(flags & (kAlphaPixels | kAlphaOnly) ? a : 0);
    holds(text);
}

// Finds the table row with the same kind, depth, presence of alpha and masks. A 32-bit RGB file
// without the alpha flag is X8R8G8B8 even if its alpha mask field is filled, because that field is
// then ignored.
DdsFormat formatOfMasks(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    const uint32_t kinds = flags & (kRgb | kLuminance | kAlphaOnly | kYuv);
    const bool alpha = flags & (kAlphaPixels | kAlphaOnly);
    for (const Layout& l : kLayouts) {
        const uint32_t lKind = l.flags & ~kAlphaPixels;
        const bool lAlpha = l.alpha != 0;
        if (kinds != lKind || bits != l.bits || alpha != lAlpha) continue;
        // Only the masks that matter to the kind are compared: alpha alone for A8, red alone for
        // luminance. A writer that repeats the luminance mask in green and blue is therefore
        // accepted.
        if (lKind == kAlphaOnly ? a == l.alpha
                                : r == l.red && (lKind == kLuminance || (g == l.green && b == l.blue)) &&
                                      (!alpha || a == l.alpha))
            return l.format;
    }
    // With no kind bit set the header says nothing about its pixels, so it is damage and not an
    // unlisted format.
    if (kinds == 0) invalid();
    unlisted(flags, bits, r, g, b, a);
}

// Does no bounds check of its own: readLayout must first make sure that the 128 header bytes are
// there, and offsets must stay within them.
struct Reader {
    std::string_view bytes;
    uint32_t u32(size_t offset) const { return getU32(reinterpret_cast<const uint8_t*>(bytes.data()) + offset); }
};

// A side's levels: max(1, side >> n).
uint32_t levelSide(uint32_t side, size_t level) { return level >= 32 ? 1 : std::max<uint32_t>(1, side >> level); }

// Counts the levels from the larger side down to 1, halving and rounding down: 300 x 20 goes 300,
// 150, 75, 37, 18, 9, 4, 2, 1, so 9 levels.
unsigned chainLength(uint32_t width, uint32_t height)
{
    unsigned n = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++n;
    return n;
}

}  // namespace

bool isDxt(DdsFormat format)
{
    return format == DdsFormat::Dxt1 || format == DdsFormat::Dxt3 || format == DdsFormat::Dxt5;
}

const char* ddsFormatName(DdsFormat format)
{
    switch (format) {
    case DdsFormat::Dxt1: return "DXT1";
    case DdsFormat::Dxt3: return "DXT3";
    case DdsFormat::Dxt5: return "DXT5";
    case DdsFormat::A8R8G8B8: return "A8R8G8B8";
    case DdsFormat::X8R8G8B8: return "X8R8G8B8";
    case DdsFormat::R8G8B8: return "R8G8B8";
    case DdsFormat::R5G6B5: return "R5G6B5";
    case DdsFormat::A1R5G5B5: return "A1R5G5B5";
    case DdsFormat::X1R5G5B5: return "X1R5G5B5";
    case DdsFormat::A4R4G4B4: return "A4R4G4B4";
    case DdsFormat::L8: return "L8";
    case DdsFormat::A8: return "A8";
    case DdsFormat::A8L8: return "A8L8";
    }
    return "";
}

// DXT stores blocks of 4 x 4 pixels, and a partly filled block counts whole: 10 x 6 takes 3 x 2 =
// 6 blocks, 48 bytes in DXT1 and 96 in the others. Uncompressed rows are packed without padding,
// so 3 x 2 in R8G8B8 takes 18 bytes.
uint64_t ddsLevelBytes(DdsFormat format, uint32_t width, uint32_t height)
{
    if (isDxt(format)) {
        const uint64_t blocks = uint64_t{std::max(1u, (width + 3) / 4)} * std::max(1u, (height + 3) / 4);
        return blocks * (format == DdsFormat::Dxt1 ? 8 : 16);
    }
    return uint64_t{width} * height * bytesPerPixel(format);
}

// Input shorter than the magic gives a shorter piece and so compares unequal.
bool looksLikeDds(std::string_view bytes) { return bytes.substr(0, kMagicSize) == "DDS "; }

namespace {

// What a DDS header says, checked against itself and the file's length.
struct DdsLayout {
    DdsFormat format = DdsFormat::A8R8G8B8;
    uint32_t width = 0, height = 0;
    size_t levels = 0;
};

DdsLayout readLayout(std::string_view bytes)
{
    // The length test must come first, as the reads below rely on it.
    if (bytes.size() < kDataOffset || !looksLikeDds(bytes)) invalid();
    const Reader in{bytes};
    if (in.u32(4) != kHeaderSize || in.u32(kPfSize) != kPixelFormatSize) invalid();
    const uint32_t flags = in.u32(kFlags);
    const uint32_t caps2 = in.u32(kCaps2);
    // What the file holds is told before its size is judged: a cube map's six faces make a
    // length that a single texture's header disagrees with.
    if (caps2 & kCubeMap) holds("a cube map");
    // The depth field counts only when its flag is set, and a depth of 1 is still a flat texture.
    if ((caps2 & kVolume) || ((flags & kHasDepth) && in.u32(kDepth) > 1)) holds("a volume texture");

    const uint32_t pfFlags = in.u32(kPfFlags);
    DdsLayout layout;
    // The FOURCC flag decides alone: when it is set, the bit count and masks are not looked at.
    layout.format = pfFlags & kFourCcFlag
                        ? formatOfFourCc(in.u32(kFourCc))
                        : formatOfMasks(pfFlags, in.u32(kBitCount), in.u32(kRedMask), in.u32(kGreenMask),
                                        in.u32(kBlueMask), in.u32(kAlphaMask));
    layout.width = in.u32(kWidth);
    layout.height = in.u32(kHeight);
    // Refused before the chain is measured, since a level's side is rounded up to 1 and would hide
    // an empty picture.
    if (layout.width == 0 || layout.height == 0) invalid();
    checkPictureBudget(layout.width, layout.height);

    // Some writers mark a chain only in the caps.
    const uint32_t claimed = (flags & kHasMipCount) || (in.u32(kCaps) & kMipmap) ? in.u32(kMipCount) : 0;
    // Limiting the claim also limits the loop below, whose length would otherwise come straight
    // from the file.
    const unsigned most = chainLength(layout.width, layout.height);
    if (claimed > most)
        throw std::runtime_error("the DDS claims " + std::to_string(claimed) + " mip levels: a picture of " +
                                 std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                                 " has at most " + std::to_string(most));
    // A count of 0, or no count at all, still leaves the picture itself as the one level.
    layout.levels = std::max<uint32_t>(1, claimed);

    // Every level's bytes must lie in the file before any is copied.
    uint64_t needed = 0;
    // Sizes are worked out from format and sides; the file's own pitch field is not consulted.
    for (size_t i = 0; i < layout.levels; ++i)
        needed += ddsLevelBytes(layout.format, levelSide(layout.width, i), levelSide(layout.height, i));
    // Bytes left over behind the last level are allowed and ignored.
    const uint64_t held = bytes.size() - kDataOffset;
    if (needed > held)
        throw std::runtime_error("the DDS is cut short: its " + std::to_string(layout.levels) + " level" +
                                 (layout.levels == 1 ? " needs " : "s need ") + std::to_string(needed) +
                                 " bytes, it holds " + std::to_string(held));
    return layout;
}

// Tells whether the format can carry alpha, not whether any pixel uses it.
bool formatHasAlpha(DdsFormat format)
{
    switch (format) {
    case DdsFormat::Dxt1:  // where a block uses its transparent colour
    case DdsFormat::Dxt3:
    case DdsFormat::Dxt5:
    case DdsFormat::A8R8G8B8:
    case DdsFormat::A1R5G5B5:
    case DdsFormat::A4R4G4B4:
    case DdsFormat::A8:
    case DdsFormat::A8L8: return true;
    default: return false;
    }
}

}  // namespace

PictureHeader readDdsHeader(std::string_view bytes)
{
    const DdsLayout layout = readLayout(bytes);
    // Bits32 is reported whatever depth the file stores, as levels are unpacked to 32 bits. For
    // DXT1 the alpha answer is true by format alone, while ddsLevelPicture looks at the pixels and
    // may say false.
    return {PixelFormat::Bits32, static_cast<int>(layout.width), static_cast<int>(layout.height),
            formatHasAlpha(layout.format)};
}

DdsTexture decodeDds(std::string_view bytes)
{
    const DdsLayout layout = readLayout(bytes);
    DdsTexture texture;
    texture.format = layout.format;
    texture.width = layout.width;
    texture.height = layout.height;
    const size_t levels = layout.levels;

    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) + kDataOffset;
    texture.levels.reserve(levels);
    // Levels lie one after another, largest first, with no gaps. readLayout summed the same sizes,
    // so the pointer cannot run past the data.
    for (size_t i = 0; i < levels; ++i) {
        const auto size = static_cast<size_t>(
            ddsLevelBytes(texture.format, levelSide(texture.width, i), levelSide(texture.height, i)));
        texture.levels.emplace_back(at, at + size);
        at += size;
    }
    return texture;
}

std::string encodeDds(const DdsTexture& texture)
{
    // A chain longer than the sides allow is refused because readLayout would not take the file
    // back.
    if (texture.width == 0 || texture.height == 0 || texture.levels.empty() ||
        texture.levels.size() > chainLength(texture.width, texture.height))
        throw std::invalid_argument("a DDS texture needs a size and 1 to its chain's length of levels");
    uint64_t total = kDataOffset;
    for (size_t i = 0; i < texture.levels.size(); ++i) {
        // The levels are written as they are, so one of the wrong length would shift those behind
        // it for a reader that computes their sizes.
        if (texture.levels[i].size() !=
            ddsLevelBytes(texture.format, levelSide(texture.width, i), levelSide(texture.height, i)))
            throw std::invalid_argument("a DDS level's bytes do not match its size");
        total += texture.levels[i].size();
    }

    std::string out(kDataOffset, '\0');
    // Space is reserved before the pointer is taken, because a later reallocation would leave it
    // dangling. The header is filled in before any level is appended.
    out.reserve(static_cast<size_t>(total));
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    std::memcpy(p, "DDS ", kMagicSize);
    const bool dxt = isDxt(texture.format);
    const bool chain = texture.levels.size() > 1;
    putU32(p + 4, kHeaderSize);
    // The level count is flagged even for a single level, where the field holds 1.
    putU32(p + kFlags, kHasCaps | kHasHeight | kHasWidth | kHasPixelFormat | kHasMipCount |
                           (dxt ? kHasLinearSize : kHasPitch));
    putU32(p + kHeight, texture.height);
    putU32(p + kWidth, texture.width);
    // One field with two meanings, told apart by the flag above: the byte size of the first level
    // for DXT, the bytes of a row otherwise, such as 300 for 100 pixels of R8G8B8.
    putU32(p + kPitch, static_cast<uint32_t>(dxt ? texture.levels[0].size()
                                                 : uint64_t{texture.width} * bytesPerPixel(texture.format)));
    putU32(p + kMipCount, static_cast<uint32_t>(texture.levels.size()));
    putU32(p + kPfSize, kPixelFormatSize);
    if (dxt) {
        putU32(p + kPfFlags, kFourCcFlag);
        putU32(p + kFourCc, fourCc(texture.format == DdsFormat::Dxt1   ? "DXT1"
                                   : texture.format == DdsFormat::Dxt3 ? "DXT3"
                                                                       : "DXT5"));
    } else {
        // Each format that is not DXT has a row in kLayouts, so the pointer is not null. A new
        // uncompressed format needs its row before it can be written.
        const Layout& l = *layoutOf(texture.format);
        putU32(p + kPfFlags, l.flags);
        putU32(p + kBitCount, l.bits);
        putU32(p + kRedMask, l.red);
        putU32(p + kGreenMask, l.green);
        putU32(p + kBlueMask, l.blue);
        putU32(p + kAlphaMask, l.alpha);
    }
    // The chain is marked here as well as in the count, which serves readers that look only at the
    // caps.
    putU32(p + kCaps, kTexture | (chain ? kComplex | kMipmap : 0));
    for (const std::vector<uint8_t>& level : texture.levels)
        out.append(reinterpret_cast<const char*>(level.data()), level.size());
    return out;
}

namespace {

RasterFormat rasterFormatOf(DdsFormat format)
{
    switch (format) {
    case DdsFormat::Dxt1: return RasterFormat::Dxt1;
    case DdsFormat::Dxt3: return RasterFormat::Dxt3;
    case DdsFormat::Dxt5: return RasterFormat::Dxt5;
    case DdsFormat::A8R8G8B8: return RasterFormat::Rgba8888;
    case DdsFormat::X8R8G8B8: return RasterFormat::Rgb888;
    case DdsFormat::R5G6B5: return RasterFormat::Rgb565;
    case DdsFormat::A1R5G5B5: return RasterFormat::Rgba1555;
    case DdsFormat::X1R5G5B5: return RasterFormat::Rgb555;
    case DdsFormat::A4R4G4B4: return RasterFormat::Rgba4444;
    case DdsFormat::L8: return RasterFormat::Luminance8;
    // Unknown is no error here: it sends ddsLevelPicture to its own pixel loop.
    default: return RasterFormat::Unknown;
    }
}


}  // namespace

Bitmap ddsLevelPicture(const DdsTexture& texture, size_t level)
{
    if (level >= texture.levels.size()) throw std::out_of_range("the DDS has no such level");
    const std::vector<uint8_t>& bytes = texture.levels[level];
    const int width = static_cast<int>(levelSide(texture.width, level));
    const int height = static_cast<int>(levelSide(texture.height, level));
    // A DdsTexture need not come from decodeDds, so the length is checked again before the pixel
    // loop trusts it.
    if (bytes.size() != ddsLevelBytes(texture.format, levelSide(texture.width, level), levelSide(texture.height, level)))
        throw std::invalid_argument("a DDS level's bytes do not match its size");
    Bitmap picture;
    const RasterFormat raster = rasterFormatOf(texture.format);
    if (raster != RasterFormat::Unknown) {
        picture = decodeRgbaLevel(LevelBytes{raster, width, height, {}, bytes}).picture;
    } else {
        // A8, A8L8 and R8G8B8, which no PC raster format stores.
        picture = Bitmap(PixelFormat::Bits32, width, height);
        // The step is 1 byte for A8, 2 for A8L8 and 3 for R8G8B8, never 0, since DXT formats take
        // the other branch.
        const size_t step = bytesPerPixel(texture.format);
        const uint8_t* in = bytes.data();
        for (int y = 0; y < height; ++y) {
            uint8_t* out = picture.scanLine(y);
            for (int x = 0; x < width; ++x, in += step, out += 4) {
                switch (texture.format) {
                // A8 has no colour, so its pixels are black with the stored alpha.
                case DdsFormat::A8: out[0] = out[1] = out[2] = 0, out[3] = in[0]; break;
                case DdsFormat::A8L8: out[0] = out[1] = out[2] = in[0], out[3] = in[1]; break;
                // R8G8B8 lies in the file as blue, green, red, the order of the picture's rows, so
                // the bytes are copied straight and made opaque.
                default: out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255; break;
                }
            }
        }
    }
    // Other formats answer by format, even when each pixel happens to be opaque. DXT1 starts as
    // false and is settled by the scan below, which stops at the first pixel that is not 255.
    bool alpha = texture.format != DdsFormat::Dxt1 && formatHasAlpha(texture.format);
    if (texture.format == DdsFormat::Dxt1) {
        // DXT1 carries alpha only where a block uses its transparent colour.
        for (int y = 0; y < height && !alpha; ++y)
            for (int x = 0; x < width && !alpha; ++x) alpha = picture.scanLine(y)[4 * x + 3] != 255;
    }
    // Set last, so this answer replaces any flag the picture brought from decodeRgbaLevel.
    picture.setHasAlpha(alpha);
    return picture;
}

}  // namespace pelvanox
