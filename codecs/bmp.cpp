#include "codecs/bmp.h"

#include "dictionary/layout.h"
#include "codecs/picture_file.h"
#include "platform/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <memory>

namespace pelvanox {

const char* const kInvalidBitmapText = "Bitmap image is not valid";

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// Larger sides than this are taken as damage, whatever the file's length.
constexpr int64_t kMaxSide = int64_t{1} << 24;

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kJpeg = 4, kPng = 5, kAlphaBitfields = 6 };

[[noreturn]] void invalid() { throw std::runtime_error(kInvalidBitmapText); }

// Little-endian fields of the file, each checked against its length.
struct Reader {
    std::string_view bytes;
    const uint8_t* at(uint64_t offset, uint64_t length) const
    {
        if (offset > bytes.size() || length > bytes.size() - offset) invalid();
        return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
    }
    uint32_t u32(uint64_t offset) const { return getU32(at(offset, 4)); }
    uint16_t u16(uint64_t offset) const { return getU16(at(offset, 2)); }
    int32_t i32(uint64_t offset) const { return static_cast<int32_t>(u32(offset)); }
};

PixelFormat formatOfDepth(uint16_t bpp)
{
    switch (bpp) {
    case 1: return PixelFormat::Bits1;
    case 4: return PixelFormat::Bits4;
    case 8: return PixelFormat::Bits8;
    case 16: return PixelFormat::Bits16;
    case 24: return PixelFormat::Bits24;
    case 32: return PixelFormat::Bits32;
    default: invalid();
    }
}

int depthOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Bits1: return 1;
    case PixelFormat::Bits4: return 4;
    case PixelFormat::Bits8: return 8;
    case PixelFormat::Bits16: return 16;
    case PixelFormat::Bits24: return 24;
    case PixelFormat::Bits32: return 32;
    case PixelFormat::Other: break;
    }
    throw std::invalid_argument("a picture of this pixel format cannot be saved as a bitmap file");
}

// The pixel format the masks of a BI_BITFIELDS file give, Other when we do not keep them.
PixelFormat formatOfMasks(uint16_t bpp, uint32_t red, uint32_t green, uint32_t blue)
{
    if (bpp == 32 && red == 0x00FF0000u && green == 0x0000FF00u && blue == 0x000000FFu) return PixelFormat::Bits32;
    if (bpp == 16 && red == 0x7C00u && green == 0x03E0u && blue == 0x001Fu) return PixelFormat::Bits16;
    if (bpp == 16 || bpp == 32) return PixelFormat::Other;
    invalid();
}

void putI32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }

}  // namespace

Bitmap decodeBmp(std::string_view bytes)
{
    const Reader in{bytes};
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') invalid();
    const uint32_t pixelOffset = in.u32(10);
    const uint32_t headerSize = in.u32(14);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        invalid();
    in.at(kFileHeaderSize, headerSize);
    const int32_t width = in.i32(18);
    const int32_t rawHeight = in.i32(22);
    const uint16_t bpp = in.u16(28);
    const uint32_t compression = in.u32(30);
    const uint32_t colorsUsed = in.u32(46);
    if (width < 0 || width > kMaxSide || rawHeight < -kMaxSide || rawHeight > kMaxSide) invalid();
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;

    uint64_t paletteOffset = kFileHeaderSize + headerSize;
    PixelFormat format;
    switch (compression) {
    case kRgb: format = formatOfDepth(bpp); break;
    case kBitfields:
    case kAlphaBitfields: {
        // The masks sit in the larger headers, or follow a 40-byte header.
        const uint64_t masks = headerSize >= 52 ? kFileHeaderSize + kInfoHeaderSize : paletteOffset;
        if (headerSize < 52) paletteOffset += compression == kBitfields ? 12 : 16;
        format = formatOfMasks(bpp, in.u32(masks), in.u32(masks + 4), in.u32(masks + 8));
        break;
    }
    case kRle8:
    case kRle4:
    case kJpeg:
    case kPng: format = PixelFormat::Other; break;
    default: invalid();
    }
    // The pixels lie behind the headers and masks.
    if (pixelOffset < paletteOffset) invalid();
    if (compression == kRle8 && bpp != 8) invalid();
    if (compression == kRle4 && bpp != 4) invalid();
    if (topDown && (compression == kRle8 || compression == kRle4)) invalid();

    Bitmap bitmap;
    bitmap.setPixelFormat(format);
    if (format == PixelFormat::Other) {
        bitmap.setSize(width, height);  // no pixel bytes
        return bitmap;
    }

    if (bpp <= 8) {
        const uint32_t entries = colorsUsed == 0 ? (1u << bpp) : colorsUsed;
        if (entries > 256) invalid();
        const uint8_t* table = in.at(paletteOffset, 4ull * entries);
        for (uint32_t i = 0; i < entries; ++i)
            bitmap.palette()[i] = PaletteEntry{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    }

    const uint64_t stride = static_cast<uint64_t>(strideOf(format, width));
    const uint8_t* pixels = in.at(pixelOffset, stride * static_cast<uint64_t>(height));
    bitmap.setSize(width, height);
    if (stride == 0) return bitmap;
    for (int r = 0; r < height; ++r)
        std::memcpy(bitmap.scanLine(topDown ? r : height - 1 - r), pixels + stride * static_cast<uint64_t>(r), stride);
    return bitmap;
}

Bitmap loadBmp(const std::string& path) { return decodeBmp(readPictureFile(path)); }

namespace {

// The headers and colour table of the file that holds `bitmap`; the rows follow them, bottom row
// first, each `stride` bytes.
std::string bmpHeaders(const Bitmap& bitmap)
{
    const int bpp = depthOf(bitmap.pixelFormat());
    const uint32_t entries = bpp <= 8 ? (1u << bpp) : 0;
    const uint64_t imageSize = static_cast<uint64_t>(bitmap.stride()) * static_cast<uint64_t>(bitmap.height());
    const uint64_t offset = kFileHeaderSize + kInfoHeaderSize + 4ull * entries;
    if (offset + imageSize > 0xFFFFFFFFull) throw std::length_error("the picture is too large for a bitmap file");

    std::string out(offset, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    putU32(p + 2, static_cast<uint32_t>(offset + imageSize));
    putU32(p + 10, static_cast<uint32_t>(offset));
    uint8_t* info = p + kFileHeaderSize;
    putU32(info, kInfoHeaderSize);
    putI32(info + 4, bitmap.width());
    putI32(info + 8, bitmap.height());  // positive: rows bottom-up
    putU16(info + 12, 1);
    putU16(info + 14, static_cast<uint16_t>(bpp));
    putU32(info + 16, kRgb);
    putU32(info + 20, static_cast<uint32_t>(imageSize));
    putU32(info + 32, entries);
    uint8_t* table = info + kInfoHeaderSize;
    for (uint32_t i = 0; i < entries; ++i) {
        const PaletteEntry& e = bitmap.palette()[i];
        table[4 * i] = e.blue;
        table[4 * i + 1] = e.green;
        table[4 * i + 2] = e.red;
    }
    return out;
}

}  // namespace

std::string encodeBmp(const Bitmap& bitmap)
{
    std::string out = bmpHeaders(bitmap);
    const size_t stride = static_cast<size_t>(bitmap.stride());
    out.reserve(out.size() + stride * static_cast<size_t>(bitmap.height()));
    for (int r = bitmap.height() - 1; r >= 0 && stride > 0; --r)
        out.append(reinterpret_cast<const char*>(bitmap.scanLine(r)), stride);
    return out;
}

void saveBmp(const Bitmap& bitmap, const std::string& path, SaveMode mode)
{
    writePictureBytes(path, encodeBmp(bitmap), mode);
}

}  // namespace pelvanox
