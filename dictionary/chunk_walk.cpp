#include "dictionary/chunk_walk.h"

#include "dictionary/window_reader.h"

#include <algorithm>

namespace pelvanox {

namespace {

struct ChunkHeader {
    uint32_t type = 0;
    uint32_t size = 0;
    uint32_t version = 0;
    int64_t offset = 0;
    int64_t end() const { return offset + static_cast<int64_t>(kChunkHeaderSize) + size; }
};

ChunkHeader chunkAt(const uint8_t* bytes, int64_t offset)
{
    return {getU32(bytes), getU32(bytes + 4), getU32(bytes + 8), offset};
}

// The chunk header at `offset`, which must lie with its data inside [offset, limit).
std::optional<ChunkHeader> readChunk(WindowReader& reader, int64_t offset, int64_t limit)
{
    if (offset + static_cast<int64_t>(kChunkHeaderSize) > limit) return std::nullopt;
    const ChunkHeader header = chunkAt(reader.at(offset, kChunkHeaderSize), offset);
    if (header.end() > limit) return std::nullopt;
    return header;
}

constexpr uint32_t kStringChunk = 2;

NameField nameOf(WindowReader& reader, const ChunkHeader& string)
{
    NameField field{};
    const size_t n = std::min<size_t>(string.size, kNameSize);
    if (n == 0) return field;
    const uint8_t* b = reader.at(string.offset + static_cast<int64_t>(kChunkHeaderSize), n);
    std::copy(b, std::find(b, b + n, uint8_t{0}), field.begin());
    return field;
}

// What a PS2 native's children in [from, end) say, when they are exactly the console's: a String,
// a String and a Struct holding a 64-byte Struct and a Struct that fills the rest; none for anything
// else. Reads at most 32 bytes of a string.
std::optional<Ps2Native> readPs2Native(WindowReader& reader, int64_t from, int64_t end)
{
    const int64_t head = static_cast<int64_t>(kChunkHeaderSize);
    const auto name = readChunk(reader, from, end);
    if (!name || name->type != kStringChunk) return std::nullopt;
    const auto mask = readChunk(reader, name->end(), end);
    if (!mask || mask->type != kStringChunk) return std::nullopt;
    const auto raster = readChunk(reader, mask->end(), end);
    if (!raster || raster->type != chunk::Struct || raster->end() != end) return std::nullopt;
    const auto header = readChunk(reader, raster->offset + head, raster->end());
    if (!header || header->type != chunk::Struct || header->size != 64) return std::nullopt;
    const auto data = readChunk(reader, header->end(), raster->end());
    if (!data || data->type != chunk::Struct || data->end() != raster->end()) return std::nullopt;

    Ps2Native native;
    native.name = nameOf(reader, *name);
    native.mask = nameOf(reader, *mask);
    const uint8_t* h = reader.at(header->offset + head, 64);
    std::copy(h, h + 64, native.rasterHeader.begin());
    native.rasterStamp = header->version;
    native.data = data->offset + head;
    native.dataSize = data->size;
    return native;
}

// What a texture's chunks are found to be when they are not a texture's.
enum class Fault { None, PastParent, NotATexture };

// One texture-native chunk at `offset`: its record, or none when its children do not tile it
// (and `fault` says why).
std::optional<TextureRecord> readTexture(WindowReader& reader, int64_t offset, int64_t limit, Fault& fault)
{
    const auto fail = [&](Fault why) -> std::optional<TextureRecord> {
        fault = why;
        return std::nullopt;
    };
    const auto native = readChunk(reader, offset, limit);
    if (!native) return fail(Fault::PastParent);
    if (native->type != chunk::TextureNative) return fail(Fault::NotATexture);
    const auto structChunk = readChunk(reader, offset + 12, native->end());
    if (!structChunk) return fail(Fault::PastParent);
    if (structChunk->type != chunk::Struct) return fail(Fault::NotATexture);

    TextureRecord row;
    row.headerOffset = offset - 12;
    // The 124 bytes end inside the struct of every platform but PS2, whose struct is shorter; they
    // are read only where the file holds them.
    if (row.headerOffset + static_cast<int64_t>(kTextureHeaderSize) > reader.length()) return fail(Fault::PastParent);
    row.header = TextureHeader::unpack(reader.at(row.headerOffset, kTextureHeaderSize));
    row.rasterOffset = row.headerOffset + static_cast<int64_t>(kTextureHeaderSize);
    const bool ps2 = row.platform() == TexturePlatform::PS2;
    if (ps2) {
        // Its struct holds no raster of the PC's layout: the row stands for the native chunk's data.
        row.rasterOffset = offset + 12;
        row.rasterLength = static_cast<int64_t>(native->size);
    } else {
        if (structChunk->size < kStructSize) return fail(Fault::NotATexture);
        row.rasterLength = static_cast<int64_t>(structChunk->size - kStructSize);
    }

    // The children after the struct: the extension last, and for PS2 its strings and raster before.
    int64_t at = structChunk->end();
    std::optional<ChunkHeader> last;
    int children = 1;
    while (at < native->end()) {
        last = readChunk(reader, at, native->end());
        if (!last) return fail(Fault::PastParent);
        at = last->end();
        ++children;
    }
    if (!last || last->type != chunk::Extension || (!ps2 && children != 2)) return fail(Fault::NotATexture);
    row.chunks = TextureChunks{native->offset, native->size, last->offset, last->size};
    if (ps2) row.ps2 = readPs2Native(reader, structChunk->end(), last->offset);
    return row;
}

}  // namespace

std::optional<ChunkWalk> walkChunks(DictionaryFile& file, const DictionaryLead& lead,
                                    std::vector<TextureRecord>* readSoFar, const BytePatch* patch,
                                    std::string* whyNot)
{
    const int64_t length = lead.length;
    if (!lead.whole()) return std::nullopt;
    const uint8_t* bytes = lead.bytes.data();
    const ChunkHeader dictionary = chunkAt(bytes, 0);
    const ChunkHeader structChunk = chunkAt(bytes + 12, 12);
    if (dictionary.type != chunk::TextureDictionary || dictionary.end() > length) return std::nullopt;
    if (structChunk.type != chunk::Struct || structChunk.size != 4) return std::nullopt;

    WindowReader reader(file, length, patch);
    ChunkWalk walk;
    const auto notWellFormed = [&](std::string why) -> std::optional<ChunkWalk> {
        if (readSoFar) *readSoFar = std::move(walk.rows);
        if (whyNot) *whyNot = std::move(why);
        return std::nullopt;
    };
    walk.stream.structVersion = structChunk.version;
    walk.stream.deviceId = getU16(bytes + 26);
    walk.stream.end = dictionary.end();
    const uint16_t count = getU16(bytes + 24);
    walk.rows.reserve(count);
    int64_t at = static_cast<int64_t>(DictionaryLead::kSize);
    for (uint16_t i = 0; i < count; ++i) {
        Fault fault = Fault::None;
        auto row = readTexture(reader, at, dictionary.end(), fault);
        if (!row) {
            const std::string texture = "texture " + std::to_string(i + 1);
            return notWellFormed(fault == Fault::PastParent ? texture + "'s chunk runs past its parent"
                                                            : texture + "'s chunks are not a texture's");
        }
        at = row->chunks->blockEnd();
        walk.rows.push_back(*row);
    }
    const auto extension = readChunk(reader, at, dictionary.end());
    if (!extension || extension->type != chunk::Extension || extension->end() != dictionary.end())
        return notWellFormed("its chunks end in no extension chunk of the dictionary");
    walk.stream.extension = extension->offset;
    walk.stream.extensionSize = extension->size;
    return walk;
}

}  // namespace pelvanox
