/*
 * Turns the bytes of a BMP file into a Bitmap and a Bitmap back into such bytes. Reading starts in
 * readLayout, which checks the headers and settles format, size and offsets; readBmpHeader stops
 * there, while decodeBmp goes on to the colour table and then either unpacks runs or copies rows.
 * Reader's bounds checks turn a field or block past the end of the file into the one error text.
 * Writing builds the headers and table first and appends the rows uncompressed, last row first.
 */
#include "codecs/bmp.h"

#include "dictionary/layout.h"
#include "codecs/picture_budget.h"
#include "codecs/picture_file.h"
#include "platform/errors.h"

#include <algorithm>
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
        // Compares the length with what is left behind the offset; a sum of offset and length
        // could wrap around and pass. The first test keeps the subtraction from going below zero.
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
    // JPEG and PNG files do not come here, so their depth field is not judged.
    default: invalid();
    }
}

// Other has no pixel bytes to write, so it throws here, before bmpHeaders has built anything.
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
    // Only the exact byte order that Bitmap keeps is taken. A 16-bit file with 5-6-5 masks becomes
    // Other: its size is known but its pixels are not loaded.
    if (bpp == 32 && red == 0x00FF0000u && green == 0x0000FF00u && blue == 0x000000FFu) return PixelFormat::Bits32;
    if (bpp == 16 && red == 0x7C00u && green == 0x03E0u && blue == 0x001Fu) return PixelFormat::Bits16;
    if (bpp == 16 || bpp == 32) return PixelFormat::Other;
    invalid();
}

void putI32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }

}  // namespace

namespace {

// What the headers say of the picture and where its parts lie.
struct BmpLayout {
    PictureHeader picture;
    uint16_t bpp = 0;
    uint32_t compression = kRgb;
    bool topDown = false;
    uint64_t paletteOffset = 0;
    uint32_t pixelOffset = 0;
    uint32_t colorsUsed = 0;
};

BmpLayout readLayout(const Reader& in)
{
    const std::string_view bytes = in.bytes;
    // These 54 bytes cover each fixed field read below; the longer headers are checked once their
    // size is known.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') invalid();
    BmpLayout layout;
    layout.pixelOffset = in.u32(10);
    const uint32_t headerSize = in.u32(14);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        invalid();
    // Called only for its check that the whole header lies in the file; the pointer is not needed.
    in.at(kFileHeaderSize, headerSize);
    const int32_t width = in.i32(18);
    const int32_t rawHeight = in.i32(22);
    layout.bpp = in.u16(28);
    layout.compression = in.u32(30);
    layout.colorsUsed = in.u32(46);
    // The height is bounded before it is negated, since the lowest 32-bit value has no positive
    // counterpart. A negative height means rows from the top; a negative width has no meaning and
    // is refused.
    if (width < 0 || width > kMaxSide || rawHeight < -kMaxSide || rawHeight > kMaxSide) invalid();
    layout.topDown = rawHeight < 0;
    const int height = layout.topDown ? -rawHeight : rawHeight;

    layout.paletteOffset = kFileHeaderSize + headerSize;
    PixelFormat format;
    switch (layout.compression) {
    case kRgb:
    case kRle8:
    case kRle4: format = formatOfDepth(layout.bpp); break;
    case kBitfields:
    case kAlphaBitfields: {
        // The masks sit in the larger headers, or follow a 40-byte header.
        const uint64_t masks = headerSize >= 52 ? kFileHeaderSize + kInfoHeaderSize : layout.paletteOffset;
        // Only the 40-byte header is below 52, so the masks start at byte 54 in both cases. Behind
        // that header they push the earliest table or pixel position to byte 66 for three masks,
        // or 70 for four.
        if (headerSize < 52) layout.paletteOffset += layout.compression == kBitfields ? 12 : 16;
        format = formatOfMasks(layout.bpp, in.u32(masks), in.u32(masks + 4), in.u32(masks + 8));
        break;
    }
    case kJpeg:
    case kPng: format = PixelFormat::Other; break;
    default: invalid();
    }
    // The pixels lie behind the headers and masks.
    if (layout.pixelOffset < layout.paletteOffset) invalid();
    if (layout.compression == kRle8 && layout.bpp != 8) invalid();
    if (layout.compression == kRle4 && layout.bpp != 4) invalid();
    // decodeRle places its rows from the bottom up only, so a compressed file that asks for rows
    // from the top is refused.
    if (layout.topDown && (layout.compression == kRle8 || layout.compression == kRle4)) invalid();
    // Other pictures pass this check too, although they will hold no pixels.
    checkPictureBudget(width, height);
    layout.picture = {format, width, height, false};
    return layout;
}

// The runs of an RLE8 or RLE4 file from `at` into the picture's rows, bottom row first. Pixels no
// run reaches keep index 0 and a run past the end of its row is cut there, as Windows draws them;
// the runs may end without their end-of-picture mark, but not inside a run.
void decodeRle(const Reader& in, uint64_t at, bool nibbles, Bitmap& bitmap)
{
    const uint64_t end = in.bytes.size();
    const int64_t width = bitmap.width(), height = bitmap.height();
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    // Writes one palette index at the current place and moves right. Outside the picture nothing
    // is written, but x still advances.
    const auto put = [&](unsigned index) {
        if (x < width && y < height) {
            uint8_t* row = bitmap.scanLine(static_cast<int>(height - 1 - y));
            if (!nibbles) {
                row[x] = static_cast<uint8_t>(index);
            } else {
                // Two pixels share a byte, the left one in the high half, and the other half must
                // be kept: at x = 5, index 3 turns byte 2 from 0xA0 into 0xA3.
                uint8_t& pair = row[x / 2];
                pair = static_cast<uint8_t>(x % 2 ? (pair & 0xF0) | index : (pair & 0x0F) | (index << 4));
            }
        }
        ++x;
    };
    // Stops quietly when fewer than two bytes are left, so a file without an end mark keeps the
    // rows decoded so far.
    while (at + 2 <= end && y < height) {
        const uint8_t* pair = in.at(at, 2);
        at += 2;
        const unsigned count = pair[0], value = pair[1];
        if (count > 0) {
            // In RLE4 the two halves of the value alternate, high half first: count 5 with value
            // 0x12 gives 1, 2, 1, 2, 1.
            for (unsigned i = 0; i < count && x < width; ++i) put(nibbles ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        // Only this mark or a move changes the row. A full row does not wrap into the next, so
        // further runs before the mark are dropped.
        if (value == 0) {  // end of the row
            x = 0;
            ++y;
        } else if (value == 1) {  // end of the picture
            return;
        } else if (value == 2) {  // a move right and up
            const uint8_t* delta = in.at(at, 2);
            at += 2;
            // The move keeps the column and adds to it, and the pixels it skips stay at index 0. x
            // is held at the width; a y past the top simply ends the loop.
            x = std::min<int64_t>(x + delta[0], width);
            y += delta[1];
        } else {  // `value` pixels as they are, padded to a 16-bit boundary
            // The value is 3 or more here. Five RLE4 pixels take 3 bytes and the position moves on
            // by 4. Only the 3 bytes must be present, so a missing pad byte at the end of the file
            // does no harm.
            const uint64_t length = nibbles ? (value + 1) / 2 : value;
            const uint8_t* literal = in.at(at, length);
            at += (length + 1) / 2 * 2;
            // The position has already passed the whole block, so cutting pixels at the row's end
            // does not put the reading of later runs out of step.
            for (unsigned i = 0; i < value && x < width; ++i)
                put(nibbles ? (i % 2 ? literal[i / 2] & 0xF : literal[i / 2] >> 4) : literal[i]);
        }
    }
}

}  // namespace

PictureHeader readBmpHeader(std::string_view bytes) { return readLayout(Reader{bytes}).picture; }

Bitmap decodeBmp(std::string_view bytes)
{
    const Reader in{bytes};
    const BmpLayout layout = readLayout(in);
    const PixelFormat format = layout.picture.format;
    const int width = layout.picture.width, height = layout.picture.height;

    Bitmap bitmap;
    // The bitmap is still 0 x 0, so setting the format allocates nothing; the size follows once
    // the file's data has been checked.
    bitmap.setPixelFormat(format);
    if (format == PixelFormat::Other) {
        bitmap.setSize(width, height);  // no pixel bytes
        return bitmap;
    }

    if (layout.bpp <= 8) {
        // A count of 0 stands for the full table of the depth, so 16 entries at 4 bits. More than
        // 256 would overrun the palette array. Entries beyond a shorter table stay black.
        const uint32_t entries = layout.colorsUsed == 0 ? (1u << layout.bpp) : layout.colorsUsed;
        if (entries > 256) invalid();
        const uint8_t* table = in.at(layout.paletteOffset, 4ull * entries);
        // The table stores blue, green, red and a fourth byte, which is not carried over: flags
        // stays 0.
        for (uint32_t i = 0; i < entries; ++i)
            bitmap.palette()[i] = PaletteEntry{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    }

    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // A zero length checks the offset alone. Without it, an offset past the end would give a
        // blank picture instead of an error, as decodeRle's loop would never start.
        in.at(layout.pixelOffset, 0);
        bitmap.setSize(width, height);
        decodeRle(in, layout.pixelOffset, layout.compression == kRle4, bitmap);
        return bitmap;
    }
    const uint64_t stride = static_cast<uint64_t>(strideOf(format, width));
    // The whole block is checked before setSize allocates, so a small file cannot claim a huge
    // buffer. With sides of at most 2^24 the product cannot overflow.
    const uint8_t* pixels = in.at(layout.pixelOffset, stride * static_cast<uint64_t>(height));
    bitmap.setSize(width, height);
    for (int r = 0; r < height; ++r)
        std::memcpy(bitmap.scanLine(layout.topDown ? r : height - 1 - r), pixels + stride * static_cast<uint64_t>(r),
                    stride);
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
    // The rows begin at byte 54 when there is no table and at 54 + 1024 = 1078 for 8 bits.
    const uint64_t offset = kFileHeaderSize + kInfoHeaderSize + 4ull * entries;
    // The size and offset fields are 32 bits wide, so a larger file could not be described.
    if (offset + imageSize > 0xFFFFFFFFull) throw std::length_error("the picture is too large for a bitmap file");

    // Starts as zeros, so the header fields not set below, and the fourth byte of each table
    // entry, read as 0.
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
    // This also fits 16-bit pictures, because plain 16-bit BMP pixels are 5-5-5, the layout Bitmap
    // uses.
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
    // Whole rows are copied, since Bitmap pads them to 4 bytes as the file does. A stride of 0
    // leaves nothing to append. r must be signed for the loop to end after row 0.
    for (int r = bitmap.height() - 1; r >= 0 && stride > 0; --r)
        out.append(reinterpret_cast<const char*>(bitmap.scanLine(r)), stride);
    return out;
}

void saveBmp(const Bitmap& bitmap, const std::string& path) { writePictureBytes(path, encodeBmp(bitmap)); }

}  // namespace pelvanox
