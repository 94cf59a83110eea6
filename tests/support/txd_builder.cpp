/*
 * Turns a DictionarySpec into the bytes of a texture dictionary and supplies repeatable pattern
 * content, file helpers and a temporary folder. buildDictionary appends chunk after chunk to one
 * buffer and fills in the outer size when the length is known. nativeOffset works out positions
 * from the spec without building, so a change to the chunk layout has to be made in both; they
 * share rasterOf, which keeps their raster sizes equal. Pattern bytes depend on the seed alone, so
 * building the same spec twice gives the same file.
 */
#include "tests/support/txd_builder.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace pelvanox::test {

namespace {

// Shifting writes the low byte first whatever the host's byte order: 0x0800FFFF goes out as FF FF
// 00 08.
void u32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void u16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// A name of 32 bytes or more fills the field and leaves no NUL at its end; a shorter one is padded
// with NULs.
void name32(Bytes& b, const std::string& s)
{
    for (size_t i = 0; i < 32; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

void header(Bytes& b, uint32_t type, uint32_t size, uint32_t version)
{
    u32(b, type);
    u32(b, size);
    u32(b, version);
}

// A pattern generator whose bytes depend on the seed only.
class Pattern {
public:
    // The product wraps modulo 2^32, and since the multiplier is odd, different seeds give
    // different starting states.
    explicit Pattern(uint8_t seed) : x_(seed * 2654435761u + 12345u) {}
    uint8_t next()
    {
        x_ = x_ * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat quickly: the
        // lowest byte has a period of at most 256.
        return static_cast<uint8_t>(x_ >> 16);
    }
    Bytes take(uint64_t n)
    {
        Bytes b;
        b.reserve(n);
        for (uint64_t i = 0; i < n; ++i) b.push_back(next());
        return b;
    }

private:
    uint32_t x_;
};

// The bytes after the 88 header bytes of texture t's struct.
Bytes rasterOf(const TextureSpec& t)
{
    Bytes b = t.palette;
    if (!t.raster.empty()) {
        b.insert(b.end(), t.raster.begin(), t.raster.end());
    } else if (!t.levels.empty()) {
        for (const LevelSpec& level : t.levels) {
            // An overridden count changes only these four bytes. The chunk sizes still follow the
            // real bytes, so a test can make a count that disagrees with its level.
            u32(b, level.byteCount.value_or(static_cast<uint32_t>(level.bytes.size())));
            b.insert(b.end(), level.bytes.begin(), level.bytes.end());
        }
    } else if (t.palette.empty() && (t.depth == 8 || t.depth == 16 || t.depth == 32)) {
        b = patternRaster(t.depth, t.width, t.height, t.seed);
    }
    return b;
}

uint32_t nativeVersionOf(const DictionarySpec& spec, const TextureSpec& t) { return t.nativeVersion.value_or(spec.version); }
uint32_t structVersionOf(const DictionarySpec& spec, const TextureSpec& t) { return t.structVersion.value_or(spec.version); }
uint32_t extensionVersionOf(const DictionarySpec& spec, const TextureSpec& t)
{
    return t.extensionVersion.value_or(spec.version);
}

void extensionChunk(Bytes& b, const Bytes& data, uint32_t version)
{
    header(b, 3, static_cast<uint32_t>(data.size()), version);
    b.insert(b.end(), data.begin(), data.end());
}

}  // namespace

Bytes patternRaster(uint8_t depth, uint16_t width, uint16_t height, uint8_t seed)
{
    Bytes b;
    // The cast makes the product unsigned 32-bit, which holds even 65535 x 65535; two promoted
    // uint16_t would multiply as signed int.
    const uint32_t pixels = static_cast<uint32_t>(width) * height;
    Pattern pattern(seed);
    auto append = [&](uint64_t n) {
        const Bytes part = pattern.take(n);
        b.insert(b.end(), part.begin(), part.end());
    };
    // A 4 x 4 raster takes 1024 + 4 + 16 = 1044 bytes here and 4 + 64 = 68 at depth 32. Any other
    // depth gives no bytes.
    if (depth == 8) {
        append(1024);
        u32(b, pixels);
        append(pixels);
    } else if (depth == 16) {
        u32(b, pixels * 2);
        append(pixels * 2ull);
    } else if (depth == 32) {
        u32(b, pixels * 4);
        append(pixels * 4ull);
    }
    return b;
}

std::vector<LevelSpec> patternLevels(PcFormat format, uint16_t width, uint16_t height, uint8_t levels, uint8_t seed)
{
    // Seeded apart from the palette, so that a texture's palette and levels differ.
    Pattern pattern(static_cast<uint8_t>(seed + 101));
    std::vector<LevelSpec> out;
    // One generator runs through all levels, so each continues the sequence of the one before. The
    // empty second member leaves byteCount unset, and the true length is written.
    for (unsigned n = 0; n < levels; ++n) out.push_back({pattern.take(pcLevelBytes(format, width, height, n)), {}});
    return out;
}

Bytes patternPalette(PcFormat format, uint8_t seed) { return Pattern(seed).take(pcFormatInfo(format).paletteBytes); }

// Setting rasterFormat, palette and levels here keeps buildDictionary from choosing a format by
// depth and rasterOf from falling back to its own pattern.
TextureSpec pcTexture(PcFormat format, std::string name, uint16_t width, uint16_t height, uint8_t levels, uint8_t seed)
{
    const PcFormatInfo info = pcFormatInfo(format);
    TextureSpec t;
    t.name = std::move(name);
    t.depth = info.depth;
    t.width = width;
    t.height = height;
    t.hasAlpha = info.alpha ? 1 : 0;
    t.rasterFormat = info.rasterFormat | (levels > 1 ? 0x8000u : 0u);
    t.mipCount = levels;
    t.compression = info.compression;
    t.seed = seed;
    t.palette = patternPalette(format, seed);
    t.levels = patternLevels(format, width, height, levels, seed);
    return t;
}

Bytes chunkBytes(uint32_t type, const Bytes& data, uint32_t version)
{
    Bytes b;
    header(b, type, static_cast<uint32_t>(data.size()), version);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes buildDictionary(const DictionarySpec& spec)
{
    Bytes b;
    header(b, 0x16, 0, spec.version);  // dict_size, set below
    header(b, 1, 4, spec.version);
    const uint32_t count = spec.countOverride.value_or(static_cast<uint32_t>(spec.textures.size()));
    // Both forms fill the 4 data bytes the struct header has just announced. With a device id the
    // count is cut to 16 bits.
    if (spec.deviceId) {
        u16(b, static_cast<uint16_t>(count));
        u16(b, *spec.deviceId);
    } else {
        u32(b, count);
    }
    for (size_t i = 0; i < spec.textures.size(); ++i) {
        const TextureSpec& t = spec.textures[i];
        // A texture's extension chunk is written only when the next texture begins, so after the
        // loop the last one is still open and closingBytes can decide about it.
        if (i > 0) {
            const TextureSpec& previous = spec.textures[i - 1];
            extensionChunk(b, previous.extension, extensionVersionOf(spec, previous));
        }
        if (t.nativeChildren) {
            const Bytes& children = *t.nativeChildren;
            // The size already counts the 12-byte extension header and its data, though they are
            // written later.
            header(b, 0x15, static_cast<uint32_t>(children.size()) + 12 + static_cast<uint32_t>(t.extension.size()),
                   nativeVersionOf(spec, t));
            b.insert(b.end(), children.begin(), children.end());
            continue;
        }
        Bytes raster = rasterOf(t);
        const uint32_t structSize = 88 + static_cast<uint32_t>(raster.size());
        // For a 4 x 4 texture of depth 32 without plugins, the struct is 88 + 68 = 156 bytes and
        // the native 12 + 156 + 12 = 180.
        header(b, 0x15, 12 + structSize + 12 + static_cast<uint32_t>(t.extension.size()), nativeVersionOf(spec, t));
        header(b, 1, structSize, structVersionOf(spec, t));
        u32(b, t.platformId);
        u32(b, 0x1102);
        name32(b, t.name);
        name32(b, t.alphaName);
        uint32_t format = t.depth == 8 ? (t.hasAlpha ? 0x2500 : 0x2600) : (t.hasAlpha ? 0x0500 : 0x0600);
        u32(b, t.rasterFormat.value_or(format));
        u32(b, t.hasAlpha);
        u16(b, t.width);
        u16(b, t.height);
        b.push_back(t.depth);
        b.push_back(t.mipCount);
        b.push_back(t.rasterType);
        b.push_back(t.compression);
        b.insert(b.end(), raster.begin(), raster.end());
    }
    uint32_t dictSize;
    if (spec.closingBytes) {
        if (spec.textures.empty()) {
            extensionChunk(b, {}, spec.version);
        } else {
            const TextureSpec& last = spec.textures.back();
            extensionChunk(b, last.extension, extensionVersionOf(spec, last));
        }
        extensionChunk(b, spec.extension, spec.version);
        dictSize = static_cast<uint32_t>(b.size()) - 12;
    } else {
        // With empty extensions both branches give the same size. One 4 x 4 texture of depth 32
        // ends at byte 208: 208 + 24 - 12 = 220 with the closing chunks, 208 + 12 = 220 without.
        dictSize = static_cast<uint32_t>(b.size()) + 12;
    }
    dictSize = spec.dictSizeOverride.value_or(dictSize);
    // The size sits in bytes 4 to 7, after the chunk type. It is settled before the trailing bytes
    // and the mark are added, so they lie outside the dictionary.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(dictSize >> (8 * i));
    b.insert(b.end(), spec.trailing.begin(), spec.trailing.end());
    if (spec.editorMark) {
        const std::string mark = "pelvanox 2.8a";
        b.insert(b.end(), mark.begin(), mark.end());
    }
    return b;
}

int64_t nativeOffset(const DictionarySpec& spec, size_t index)
{
    // The first native follows the dictionary header (12), the struct header (12) and the count
    // (4).
    int64_t pos = 28;
    for (size_t i = 0; i < index; ++i) {
        const TextureSpec& t = spec.textures[i];
        const int64_t body = t.nativeChildren ? static_cast<int64_t>(t.nativeChildren->size())
                                              : 12 + 88 + static_cast<int64_t>(rasterOf(t).size());
        // A default 4 x 4 texture takes 12 + 168 + 12 = 192 bytes, which puts the second native at
        // 220.
        pos += 12 + body + 12 + static_cast<int64_t>(t.extension.size());
    }
    return pos;
}

// Holds only for a texture written from its fields; one with nativeChildren has no such 88-byte
// header.
int64_t rasterStart(const DictionarySpec& spec, size_t index) { return nativeOffset(spec, index) + 12 + 12 + 88; }

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is caught here too, as the stream stays failed through the
    // write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pelvanox-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    // Tests take rights away from folders inside; give them back so that everything goes.
    namespace fs = std::filesystem;
    // The calls report through ec, so a failed cleanup does not throw out of the destructor.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // A folder gets its rights when the iterator reaches it, before the next increment opens it.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    // The iterator leaves out "." and ".." but gives other dot names, so hidden leftovers show up.
    // Its order is unspecified, hence the sort.
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pelvanox::test
