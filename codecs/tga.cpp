/*
 * Reads TGA files into 32-bit pictures and writes pictures as uncompressed 32-bit TGA files. For
 * reading, readLayout checks the header against the file's length and the size budget and records
 * where the map and pixels lie; both the header query and the full decode start from it. The
 * decoder then walks the pixels in file order, letting PixelKind turn bytes into a colour and
 * Placement find the spot in the picture. The writer shares only the constants and the footer
 * signature with the reader.
 */
#include "codecs/tga.h"

#include "codecs/picture_budget.h"
#include "codecs/raster_channels.h"
#include "dictionary/layout.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace pelvanox {

const char* const kInvalidTgaText = "TGA image is not valid";

namespace {

constexpr size_t kHeaderSize = 18;
constexpr unsigned kRightToLeft = 0x10, kTopDown = 0x20, kInterleave = 0xC0, kAlphaBits = 0x0F;
// The low two bits give the kind of pixel and kRle is a flag on top of them, so 10 is true colour
// in RLE packets.
enum ImageType : uint8_t { kColourMapped = 1, kTrueColour = 2, kGrey = 3, kRle = 8 };

[[noreturn]] void invalid() { throw std::runtime_error(kInvalidTgaText); }

// One pixel or colour-map entry of `bits` bits as the picture's colour.
Bgra colourOf(const uint8_t* p, unsigned bits, bool alphaBit)
{
    switch (bits) {
    case 15:
    case 16: {
        const Bgra c = from1555(getU16(p));
        // A 15-bit pixel, or a 16-bit one whose header declares no alpha bits, is opaque whatever
        // its top bit holds.
        return {c.b, c.g, c.r, alphaBit && bits == 16 ? c.a : uint8_t(255)};
    }
    case 24: return {p[0], p[1], p[2], 255};
    default: return {p[0], p[1], p[2], p[3]};
    }
}

// What the pixels of the file are: their bytes each, and how one becomes a colour.
struct PixelKind {
    uint8_t type = 0;  // kColourMapped, kTrueColour or kGrey, without kRle
    unsigned bits = 0;
    bool alphaBit = false;
    std::vector<Bgra> map;  // colour-mapped only
    unsigned mapFirst = 0;

    // Rounds up, so 15-bit pixels take 2 bytes.
    size_t bytes() const { return (bits + 7) / 8; }
    Bgra colour(const uint8_t* p) const
    {
        switch (type) {
        case kGrey: return {p[0], p[0], p[0], bits == 16 ? p[1] : uint8_t(255)};
        case kColourMapped: {
            const unsigned index = bits == 8 ? p[0] : getU16(p);
            // The file stores only the entries from mapFirst on: with mapFirst 16 and 4 entries,
            // indices 16 to 19 are accepted and become 0 to 3 in `map`.
            if (index < mapFirst || index - mapFirst >= map.size()) invalid();
            return map[index - mapFirst];
        }
        default: return colourOf(p, bits, alphaBit);
        }
    }
};

bool validBits(uint8_t type, unsigned bits)
{
    switch (type) {
    case kColourMapped: return bits == 8 || bits == 16;
    case kTrueColour: return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    case kGrey: return bits == 8 || bits == 16;
    default: return false;
    }
}

// Where the n-th pixel of the file goes in the picture.
struct Placement {
    int width, height;
    bool topDown, rightToLeft;
    // File order runs along the rows from the corner the two flags name. In a bottom-up 4 x 3
    // picture, pixel 2 is file row 0, column 2, and lands at x 2, y 2; with rightToLeft set it
    // lands at x 1.
    uint8_t* pixelOf(Bitmap& picture, uint64_t n) const
    {
        const auto row = static_cast<int>(n / static_cast<uint64_t>(width));
        const auto column = static_cast<int>(n % static_cast<uint64_t>(width));
        const int y = topDown ? row : height - 1 - row;
        const int x = rightToLeft ? width - 1 - column : column;
        return picture.scanLine(y) + 4 * x;
    }
};

void put(uint8_t* out, Bgra c)
{
    out[0] = c.b;
    out[1] = c.g;
    out[2] = c.r;
    out[3] = c.a;
}

// The explicit length keeps the closing zero byte, which a view made from the bare literal would
// drop.
constexpr std::string_view kFooterSignature("TRUEVISION-XFILE.\0", 18);

// Whether the fields of an 18-byte header describe a picture this reader takes.
bool headerMakesSense(const uint8_t* header)
{
    const uint8_t mapType = header[1], imageType = header[2], mapBits = header[7];
    const auto type = static_cast<uint8_t>(imageType & ~kRle);
    // Callers make sure of the 18 bytes first. An image type of 0 passes the mask test here but is
    // refused by validBits.
    return mapType <= 1 && (imageType & ~(kRle | 3)) == 0 && validBits(type, header[16]) &&
           (mapType == 0 || mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32) &&
           (type != kColourMapped || (mapType == 1 && getU16(header + 5) != 0)) && (header[17] & kInterleave) == 0 &&
           getU16(header + 12) != 0 && getU16(header + 14) != 0;
}

}  // namespace

bool looksLikeTga(std::string_view file)
{
    // The footer alone is enough, with no look at the header, so a file accepted here can still
    // make readLayout throw.
    if (file.size() >= kHeaderSize + kFooterSignature.size() &&
        file.substr(file.size() - kFooterSignature.size()) == kFooterSignature)
        return true;
    return file.size() >= kHeaderSize && headerMakesSense(reinterpret_cast<const uint8_t*>(file.data()));
}

namespace {

// What a TGA header says, checked against itself and the file's length.
struct TgaLayout {
    unsigned width = 0, height = 0, descriptor = 0, mapBits = 0;
    bool rle = false;
    PixelKind kind;      // without its colour map
    size_t mapAt = 0;    // where the colour map lies
    size_t pixelsAt = 0;  // where the pixels begin
    bool alpha = false;
};

TgaLayout readLayout(std::string_view file)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    if (size < kHeaderSize || !headerMakesSense(bytes)) invalid();
    TgaLayout l;
    const uint8_t idLength = bytes[0];
    const uint8_t mapType = bytes[1];
    const uint8_t imageType = bytes[2];
    const unsigned mapLength = getU16(bytes + 5);
    l.mapBits = bytes[7];
    l.width = getU16(bytes + 12);
    l.height = getU16(bytes + 14);
    l.descriptor = bytes[17];
    l.kind.type = static_cast<uint8_t>(imageType & ~kRle);
    l.kind.bits = bytes[16];
    l.kind.alphaBit = (l.descriptor & kAlphaBits) != 0;
    l.kind.mapFirst = getU16(bytes + 3);
    l.rle = (imageType & kRle) != 0;
    checkPictureBudget(l.width, l.height);

    l.mapAt = kHeaderSize + idLength;
    const size_t mapBytes = mapType == 1 ? size_t{mapLength} * ((l.mapBits + 7) / 8) : 0;
    // Testing mapAt first keeps size - mapAt from wrapping. Past this line the whole map is known
    // to lie in the file, which decodeTga relies on when it reads the entries.
    if (l.mapAt > size || mapBytes > size - l.mapAt) invalid();
    l.pixelsAt = l.mapAt + mapBytes;  // a map beside true-colour pixels is not used

    // The pixels the file can hold at most: every RLE packet is a byte and one pixel or more, and
    // gives at most 128 pixels.
    const uint64_t pixels = uint64_t{l.width} * l.height;
    const uint64_t left = size - l.pixelsAt;
    const size_t step = l.kind.bytes();
    // Without RLE the test is on the exact byte count. With RLE it is an upper bound: 50 bytes of
    // 4-byte pixels hold at most 50 / 5 = 10 packets, or 1280 pixels, and 128 more are allowed as
    // slack. Passing does not prove the data complete, so decodeTga still checks each packet.
    if (l.rle ? pixels > left / (1 + step) * 128 + 128 : pixels * step > left) invalid();

    const unsigned bits = l.kind.bits;
    // A colour-mapped picture gets its alpha from the map's entries, so their width counts here
    // and not that of the indices.
    l.alpha = l.kind.type == kGrey           ? bits == 16
              : l.kind.type == kColourMapped ? l.mapBits == 32 || (l.mapBits == 16 && l.kind.alphaBit)
                                             : bits == 32 || (bits == 16 && l.kind.alphaBit);
    return l;
}

}  // namespace

// Neither packets nor indices are looked at, so damage there shows only in decodeTga.
PictureHeader readTgaHeader(std::string_view file)
{
    const TgaLayout l = readLayout(file);
    return {PixelFormat::Bits32, static_cast<int>(l.width), static_cast<int>(l.height), l.alpha};
}

Bitmap decodeTga(std::string_view file)
{
    const TgaLayout l = readLayout(file);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    const unsigned width = l.width, height = l.height;
    PixelKind kind = l.kind;
    if (kind.type == kColourMapped) {
        const unsigned mapLength = getU16(bytes + 5);
        const unsigned entry = (l.mapBits + 7) / 8;
        kind.map.reserve(mapLength);
        for (unsigned i = 0; i < mapLength; ++i)
            kind.map.push_back(colourOf(bytes + l.mapAt + i * entry, l.mapBits, kind.alphaBit));
    }
    const uint64_t pixels = uint64_t{width} * height;
    const size_t step = kind.bytes();
    const bool rle = l.rle;
    const unsigned descriptor = l.descriptor;
    const size_t at = l.pixelsAt;

    Bitmap picture(PixelFormat::Bits32, static_cast<int>(width), static_cast<int>(height));
    const Placement place{static_cast<int>(width), static_cast<int>(height), (descriptor & kTopDown) != 0,
                          (descriptor & kRightToLeft) != 0};
    const uint8_t* in = bytes + at;
    const uint8_t* end = bytes + size;
    // The inner loops advance n, one step per pixel placed. A packet may run on from one row into
    // the next, since Placement works out the row afresh from n. Uncompressed data takes the same
    // path as literal packets of one pixel without a packet byte.
    for (uint64_t n = 0; n < pixels;) {
        uint64_t count = 1;
        bool run = false;
        if (rle) {
            if (in == end) invalid();
            // 0x83 is a run, one stored pixel repeated 4 times; 0x03 is followed by 4 stored
            // pixels.
            count = (*in & 0x7Fu) + 1u;
            run = (*in & 0x80u) != 0;
            ++in;
            if (count > pixels - n) invalid();  // a packet past the picture's end
        }
        const size_t packetBytes = run ? step : static_cast<size_t>(count) * step;
        // This has to come before the pixels are read, because kind.colour does not know where the
        // file ends.
        if (packetBytes > static_cast<size_t>(end - in)) invalid();
        if (run) {
            const Bgra c = kind.colour(in);
            for (uint64_t k = 0; k < count; ++k) put(place.pixelOf(picture, n++), c);
        } else {
            for (uint64_t k = 0; k < count; ++k) put(place.pixelOf(picture, n++), kind.colour(in + k * step));
        }
        in += packetBytes;
    }
    picture.setHasAlpha(l.alpha);
    return picture;
}

std::string encodeTga(const Bitmap& picture)
{
    const PixelFormat format = picture.pixelFormat();
    if (format != PixelFormat::Bits32 && format != PixelFormat::Bits24 && format != PixelFormat::Bits8)
        throw std::invalid_argument("a picture of this pixel format cannot be saved as a TGA file");
    // The header holds each side in 16 bits.
    if (picture.width() <= 0 || picture.height() <= 0 || picture.width() > 65535 || picture.height() > 65535)
        throw std::invalid_argument("a TGA file holds 1 to 65535 pixels on a side");
    const auto width = static_cast<size_t>(picture.width());
    std::string out(kHeaderSize, '\0');
    out.reserve(kHeaderSize + 4 * width * static_cast<size_t>(picture.height()) + 8 + kFooterSignature.size());
    // Taken after reserve, which may move the string's buffer. Header bytes not set below stay 0,
    // which means no ID field and no colour map.
    auto* header = reinterpret_cast<uint8_t*>(out.data());
    header[2] = kTrueColour;
    putU16(header + 12, static_cast<uint16_t>(picture.width()));
    putU16(header + 14, static_cast<uint16_t>(picture.height()));
    header[16] = 32;
    header[17] = 8;  // eight alpha bits, rows from the bottom
    std::vector<char> row(4 * width);
    // The last row goes first, to agree with the clear kTopDown bit in header[17].
    for (int y = picture.height() - 1; y >= 0; --y) {
        const uint8_t* line = picture.scanLine(y);
        for (size_t x = 0; x < width; ++x) {
            char* p = row.data() + 4 * x;
            if (format == PixelFormat::Bits32) {
                std::memcpy(p, line + 4 * x, 4);
                continue;
            }
            // Palette entries are built red first, while 24-bit pixels lie blue first, hence the
            // reversed offsets.
            const PaletteEntry e = format == PixelFormat::Bits8
                                       ? picture.palette()[line[x]]
                                       : PaletteEntry{line[3 * x + 2], line[3 * x + 1], line[3 * x], 255};
            p[0] = static_cast<char>(e.blue), p[1] = static_cast<char>(e.green), p[2] = static_cast<char>(e.red);
            p[3] = static_cast<char>(e.flags);
        }
        out.append(row.data(), row.size());
    }
    // A TGA 2.0 footer: no extension area, no developer area.
    out.append(8, '\0');
    // With the 8 zero bytes this makes a 26-byte footer, by which looksLikeTga knows the file
    // again.
    out.append(kFooterSignature);
    return out;
}

}  // namespace pelvanox
