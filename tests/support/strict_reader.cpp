/*
 * Reads a texture dictionary from bytes and throws at the first departure from the expected
 * layout, giving the offset and the reason. readStrict walks the outer chunk, its struct, the
 * counted textures and the closing extension; readNative does the same inside each texture and
 * hands platform ids 8 and 9 to readPcStruct and readD3d9Struct. Every chunk is bounded by its
 * parent before its contents are read, and children must fill the parent exactly, so no byte goes
 * unaccounted for at these levels. The byte helpers check no bounds themselves and rely on that
 * order.
 */
#include "tests/support/strict_reader.h"

#include "tests/support/console_natives.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pelvanox::test {

namespace {

// Little-endian, with all four bytes already known to lie inside b. Each byte is widened before
// its shift, so a high byte of 0x80 or more does not reach the sign bit of an int.
uint32_t le32(const Bytes& b, uint64_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const Bytes& b, uint64_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}
std::string num(uint64_t v) { return std::to_string(v); }
std::string bytesText(uint64_t n) { return num(n) + (n == 1 ? " byte" : " bytes"); }

[[noreturn]] void fail(uint64_t at, const std::string& why) { throw std::runtime_error("at offset " + num(at) + ": " + why); }

Bytes slice(const Bytes& b, uint64_t begin, uint64_t end)
{
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(begin), b.begin() + static_cast<std::ptrdiff_t>(end));
}

// Reads a 32-byte name field up to its first zero. A name filling all 32 bytes has no terminator
// and is taken whole.
std::string nameAt(const Bytes& b, uint64_t at)
{
    std::string s;
    for (uint64_t i = at; i < at + 32 && b[i] != 0; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

// Offsets count from the start of the file, and end is one past the last data byte. They are
// 64-bit so that adding a 32-bit size cannot wrap.
struct Chunk {
    uint32_t type = 0;
    uint32_t version = 0;
    uint64_t at = 0;     // the header
    uint64_t begin = 0;  // the data
    uint64_t end = 0;
    uint64_t size() const { return end - begin; }
};

// The chunk whose header lies at `at`; it and its data must lie inside its parent, which ends at parentEnd.
Chunk chunkAt(const Bytes& b, uint64_t at, uint64_t parentEnd, const std::string& what, const std::string& parent)
{
    if (at == parentEnd) fail(at, what + " missing: " + parent + " ends here");
    // Callers pass an at no greater than parentEnd, which keeps this subtraction from wrapping.
    if (parentEnd - at < 12)
        fail(at, what + " needs a 12-byte header, " + parent + " has " + bytesText(parentEnd - at) + " left");
    Chunk c;
    c.type = le32(b, at);
    c.version = le32(b, at + 8);
    c.at = at;
    c.begin = at + 12;
    const uint32_t size = le32(b, at + 4);
    // The size is compared with the room left: data beginning at 40 in a parent ending at 100 has
    // 60 bytes, so a size of 70 is reported as 10 bytes past the end.
    if (size > parentEnd - c.begin)
        fail(at, what + " size " + num(size) + " runs " + bytesText(size - (parentEnd - c.begin)) + " past the end of " + parent +
                     " at offset " + num(parentEnd));
    c.end = c.begin + size;
    return c;
}

Chunk typedChunkAt(const Bytes& b, uint64_t at, uint64_t parentEnd, uint32_t type, const std::string& what,
                   const std::string& parent)
{
    Chunk c = chunkAt(b, at, parentEnd, what, parent);
    if (c.type != type) fail(at, what + " has type " + hex(c.type) + " where type " + hex(type) + " belongs");
    return c;
}

// An extension chunk holds plugin chunks only, each whole.
void checkPlugins(const Bytes& b, const Chunk& extension, const std::string& owner)
{
    // Each step moves past at least a 12-byte header, so the loop ends even on plugins without
    // data. An empty extension passes with no step.
    for (uint64_t pos = extension.begin; pos < extension.end;)
        pos = chunkAt(b, pos, extension.end, "a plugin chunk of " + owner, owner).end;
}

// The fields a PC and a D3D9 struct keep alike, from its 88 bytes.
void readCommonFields(const Bytes& b, const Chunk& st, const std::string& who, const char* kind, StrictTexture& t)
{
    // This check covers every fixed header offset used here and in both callers, so they must call
    // this first.
    if (st.size() < 88)
        fail(st.begin, who + "'s struct holds " + bytesText(st.size()) + ", a " + kind + " texture needs at least 88");
    const uint64_t h = st.begin;
    t.header = slice(b, h, h + 88);
    t.name = nameAt(b, h + 8);
    t.maskName = nameAt(b, h + 40);
    t.rasterFormat = le32(b, h + 72);
    t.width = le16(b, h + 80);
    t.height = le16(b, h + 82);
    t.depth = b[h + 84];
}

void readPcStruct(const Bytes& b, const Chunk& st, const std::string& who, StrictTexture& t)
{
    readCommonFields(b, st, who, "PC", t);
    const uint64_t h = st.begin;
    const uint8_t mipCount = b[h + 85];
    const uint8_t compression = b[h + 87];
    // The raster format alone is ambiguous: 0x8200 is DXT1 with compression 1 but 565 with
    // compression 0.
    t.format = pcFormatOf(t.rasterFormat, compression);
    if (!t.format)
        fail(h + 72, who + ": raster format " + hex(t.rasterFormat) + " with compression " + num(compression) +
                         " names no PC format");
    const PcFormatInfo info = pcFormatInfo(*t.format);
    if (t.depth != info.depth)
        fail(h + 84, who + ": depth " + num(t.depth) + " where " + std::string(info.name) + " has " + num(info.depth));
    if (t.width == 0 || t.height == 0) fail(h + 80, who + " is " + num(t.width) + " x " + num(t.height) + " pixels");
    if (mipCount == 0) fail(h + 85, who + " has a mip count of 0");

    uint64_t pos = h + 88;
    // Room is measured from pos to the struct's end; pos cannot be past it, since at least 88
    // bytes were found.
    if (info.paletteBytes > st.end - pos)
        fail(pos, who + "'s palette of " + num(info.paletteBytes) + " bytes runs past the end of its struct at offset " +
                      num(st.end));
    t.palette = slice(b, pos, pos + info.paletteBytes);
    pos += info.paletteBytes;
    for (unsigned n = 0; n < mipCount; ++n) {
        const std::string level = who + "'s level " + num(n) + " of " + num(mipCount);
        if (st.end - pos < 4) fail(pos, level + ": its byte count runs past the end of the struct at offset " + num(st.end));
        const uint32_t count = le32(b, pos);
        // The stored count must equal the computed one, not merely fit. For DXT1 at 16 x 8, level
        // 0 takes 4 x 2 blocks of 8 bytes, 64 in all, and level 2, 4 x 2 pixels, still takes one
        // whole block of 8.
        const uint64_t needed = pcLevelBytes(*t.format, t.width, t.height, n);
        if (count != needed)
            fail(pos, level + " says " + num(count) + " bytes where " + std::string(info.name) + " " +
                          num(pcLevelSide(t.width, n)) + " x " + num(pcLevelSide(t.height, n)) + " takes " + num(needed));
        pos += 4;
        if (count > st.end - pos)
            fail(pos, level + ": its " + num(count) + " bytes run past the end of the struct at offset " + num(st.end));
        t.levels.push_back(slice(b, pos, pos + count));
        pos += count;
    }
    // The levels must use up the struct exactly; even padding after the last one is refused.
    if (pos != st.end)
        fail(pos, bytesText(st.end - pos) + " left in " + who + "'s struct after its " + num(mipCount) + " levels");
}

// A D3D9 struct as San Andreas reads it: a Direct3D code of the table, the raster format, depth and
// flags that go with it (the alpha flag as the format says: P8 by its palette code, DXT1 by its
// raster format), no cube, the palette and levels filling the struct.
void readD3d9Struct(const Bytes& b, const Chunk& st, const std::string& who, StrictTexture& t)
{
    readCommonFields(b, st, who, "D3D9", t);
    const uint64_t h = st.begin;
    const uint32_t code = le32(b, h + 76);
    const uint8_t mipCount = b[h + 85];
    const uint8_t flags = b[h + 87];
    // Both mip bits are cleared before the table lookup, so 0x8500 and 0x0500 match the same
    // entry.
    const uint32_t rasterCode = t.rasterFormat & ~0x9000u;
    std::optional<D3d9FormatInfo> info;
    // The walk relies on the enumerators running without gaps up to Dxt5; one placed after it
    // would not be searched.
    for (int f = 0; f <= static_cast<int>(D3d9Format::Dxt5); ++f) {
        const D3d9FormatInfo i = d3d9FormatInfo(static_cast<D3d9Format>(f));
        // Code 41 is also accepted with raster code 0x2600, the palette without alpha, whatever
        // raster format the table gives it.
        const bool paletteOpaque = i.code == 41 && rasterCode == 0x2600;
        if (i.code == code && (i.rasterFormat == rasterCode || paletteOpaque)) info = i;
    }
    if (!info) fail(h + 76, who + ": Direct3D format " + num(code) + " with raster format " + hex(t.rasterFormat) + " is none San Andreas reads");
    if (t.depth != info->depth) fail(h + 84, who + ": depth " + num(t.depth) + " where " + std::string(info->name) + " has " + num(info->depth));
    const bool alpha = info->code == 41 ? rasterCode == 0x2500 : (info->flags & 1) != 0;
    // Mask 0xF3 leaves out bits 4 and 8. The rest must be just the alpha bit, and bit 8 must agree
    // with the table. An entry with alpha and bit 8 thus passes with 0x9 or 0xD, the latter
    // subject to the mip check that follows.
    if ((flags & 0xF3) != (alpha ? 1 : 0) || (flags & 8) != (info->flags & 8))
        fail(h + 87, who + ": flags " + hex(flags) + " where " + std::string(info->name) + " takes " + hex((alpha ? 1u : 0u) | (info->flags & 8u)));
    if ((flags & 4) && (t.rasterFormat & 0x9000) != 0x9000) fail(h + 87, who + ": automatic mips flagged without both mip bits");
    if (t.width == 0 || t.height == 0) fail(h + 80, who + " is " + num(t.width) + " x " + num(t.height) + " pixels");
    if (mipCount == 0) fail(h + 85, who + " has a mip count of 0");
    uint64_t pos = h + 88;
    const uint64_t palette = info->code == 41 ? 1024 : 0;
    if (palette > st.end - pos) fail(pos, who + "'s palette runs past the end of its struct");
    t.palette = slice(b, pos, pos + palette);
    pos += palette;
    for (unsigned n = 0; n < mipCount; ++n) {
        const uint64_t w = std::max(1u, unsigned{t.width} >> n), hh = std::max(1u, unsigned{t.height} >> n);
        // A nonzero texelBytes selects the uncompressed size; otherwise sides are rounded up to
        // whole blocks, so 5 x 5 pixels take 2 x 2 blocks.
        const uint64_t needed = info->texelBytes ? info->texelBytes * w * hh : info->blockBytes * ((w + 3) / 4) * ((hh + 3) / 4);
        if (st.end - pos < 4) fail(pos, who + "'s level " + num(n) + ": its byte count runs past the struct");
        const uint32_t count = le32(b, pos);
        if (count != needed) fail(pos, who + "'s level " + num(n) + " says " + num(count) + " bytes where " + num(needed) + " belong");
        pos += 4;
        if (count > st.end - pos) fail(pos, who + "'s level " + num(n) + " runs past the end of the struct");
        t.levels.push_back(slice(b, pos, pos + count));
        pos += count;
    }
    if (pos != st.end) fail(pos, bytesText(st.end - pos) + " left in " + who + "'s struct after its " + num(mipCount) + " levels");
}

// Reads one texture chunk and sets end to the offset just past it, where the caller looks for the
// next. Index and count serve only the error messages.
StrictTexture readNative(const Bytes& b, uint64_t at, uint64_t parentEnd, size_t index, size_t count, uint64_t& end)
{
    const std::string who = "texture " + num(index);
    const Chunk native = chunkAt(b, at, parentEnd, who + "'s native chunk", "the dictionary chunk");
    // The type is tested here rather than by typedChunkAt so that the message can mention the
    // count, as a count too high makes the reader meet the dictionary's extension where a texture
    // should be.
    if (native.type != 0x15)
        fail(at, who + "'s native chunk has type " + hex(native.type) + " where type 0x15 belongs (the count says " +
                     num(count) + " textures)");
    const std::string inNative = who + "'s native chunk";
    const Chunk st = typedChunkAt(b, native.begin, native.end, 1, who + "'s struct chunk", inNative);
    // A PS2 native holds its name, its mask and its raster (a 64-byte header and the data) between,
    // when it has children beside its extension.
    uint64_t afterStruct = st.end;
    // The 12-byte test comes first, so that the next chunk's type can be read. Type 3 there means
    // the extension follows the struct directly.
    const bool beside = native.end - st.end >= 12 && le32(b, st.end) != 3;
    if (st.size() >= 4 && le32(b, st.begin) == kPs2Id && beside) {
        afterStruct = typedChunkAt(b, afterStruct, native.end, 2, who + "'s name", inNative).end;
        afterStruct = typedChunkAt(b, afterStruct, native.end, 2, who + "'s mask", inNative).end;
        const Chunk raster = typedChunkAt(b, afterStruct, native.end, 1, who + "'s raster", inNative);
        const Chunk header = typedChunkAt(b, raster.begin, raster.end, 1, who + "'s raster header", who + "'s raster");
        if (header.size() != 64) fail(header.at, who + "'s raster header holds " + bytesText(header.size()) + " where 64 belong");
        const Chunk data = typedChunkAt(b, header.end, raster.end, 1, who + "'s pixel data", who + "'s raster");
        if (data.end != raster.end) fail(data.end, bytesText(raster.end - data.end) + " in " + who + "'s raster after its data");
        afterStruct = raster.end;
    }
    const Chunk extension = typedChunkAt(b, afterStruct, native.end, 3, who + "'s extension chunk", inNative);
    if (extension.end != native.end)
        fail(extension.end, bytesText(native.end - extension.end) + " in " + inNative + " after its extension chunk");
    checkPlugins(b, extension, who + "'s extension chunk");

    StrictTexture t;
    t.nativeOffset = static_cast<int64_t>(native.at);
    t.nativeVersion = native.version;
    t.structVersion = st.version;
    t.extensionVersion = extension.version;
    t.extension = slice(b, extension.begin, extension.end);
    t.structData = slice(b, st.begin, st.end);
    // The platform id needs four bytes; a shorter struct has been copied by now but is refused
    // before the id is read.
    if (st.size() < 4) fail(st.begin, who + "'s struct holds " + bytesText(st.size()) + ", too few for a platform id");
    t.platformId = le32(b, st.begin);
    // Other platform ids get no field decoding: such a texture carries its raw struct, extension,
    // versions and offset.
    if (t.platformId == 8) readPcStruct(b, st, who, t);
    if (t.platformId == 9) readD3d9Struct(b, st, who, t);
    end = native.end;
    return t;
}

}  // namespace

StrictDictionary readStrict(const Bytes& b)
{
    const uint64_t fileEnd = b.size();
    const Chunk dict = typedChunkAt(b, 0, fileEnd, 0x16, "the dictionary chunk", "the file");
    // The dictionary must span the whole file, so trailing bytes are an error.
    if (dict.end != fileEnd) fail(dict.end, bytesText(fileEnd - dict.end) + " after the dictionary chunk");
    const Chunk st = typedChunkAt(b, dict.begin, dict.end, 1, "the dictionary's struct chunk", "the dictionary chunk");
    if (st.size() != 4) fail(st.at + 4, "the dictionary's struct chunk holds " + bytesText(st.size()) + " where 4 belong");

    StrictDictionary d;
    d.version = dict.version;
    d.structVersion = st.version;
    // The four bytes hold two 16-bit values, the texture count first and the device id after it.
    const uint16_t count = le16(b, st.begin);
    d.deviceId = le16(b, st.begin + 2);
    uint64_t pos = st.end;
    // pos goes in as the start of a texture and comes back as its end, so the textures must lie
    // back to back in file order.
    for (size_t i = 0; i < count; ++i) d.textures.push_back(readNative(b, pos, dict.end, i, count, pos));
    // Read without a type check so that a further texture, the sign of a count too low, gets its
    // own message before the general one.
    const Chunk extension = chunkAt(b, pos, dict.end, "the dictionary's extension chunk", "the dictionary chunk");
    if (extension.type == 0x15) fail(pos, "a texture native chunk after the " + num(count) + " textures the count says");
    if (extension.type != 3)
        fail(pos, "the dictionary's extension chunk has type " + hex(extension.type) + " where type 0x3 belongs");
    if (extension.end != dict.end)
        fail(extension.end, bytesText(dict.end - extension.end) + " in the dictionary chunk after its extension chunk");
    checkPlugins(b, extension, "the dictionary's extension chunk");
    d.extensionVersion = extension.version;
    d.extension = slice(b, extension.begin, extension.end);
    return d;
}

}  // namespace pelvanox::test
