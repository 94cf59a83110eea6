#include "tests/support/txd_builder.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace pelvanox::test {

namespace {

void u32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void u16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void name32(Bytes& b, const std::string& s)
{
    for (size_t i = 0; i < 32; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}

constexpr uint32_t kVersion = 0x0800FFFF;

Bytes rasterOf(const TextureSpec& t)
{
    if (!t.raster.empty()) return t.raster;
    if (t.depth != 8 && t.depth != 16 && t.depth != 32) return {};
    return patternRaster(t.depth, t.width, t.height, t.seed);
}

}  // namespace

Bytes patternRaster(uint8_t depth, uint16_t width, uint16_t height, uint8_t seed)
{
    Bytes b;
    const uint32_t pixels = static_cast<uint32_t>(width) * height;
    uint32_t x = seed * 2654435761u + 12345u;
    auto next = [&]() {
        x = x * 1103515245u + 12345u;
        return static_cast<uint8_t>(x >> 16);
    };
    if (depth == 8) {
        for (int i = 0; i < 1024; ++i) b.push_back(next());
        u32(b, pixels);
        for (uint32_t i = 0; i < pixels; ++i) b.push_back(next());
    } else if (depth == 16) {
        u32(b, pixels * 2);
        for (uint32_t i = 0; i < pixels * 2; ++i) b.push_back(next());
    } else if (depth == 32) {
        u32(b, pixels * 4);
        for (uint32_t i = 0; i < pixels * 4; ++i) b.push_back(next());
    }
    return b;
}

Bytes buildDictionary(const DictionarySpec& spec)
{
    Bytes b;
    u32(b, 0x16);
    u32(b, 0);  // dict_size, set below
    u32(b, kVersion);
    u32(b, 1);
    u32(b, 4);  // struct chunk size
    u32(b, kVersion);
    u32(b, spec.countOverride.value_or(static_cast<uint32_t>(spec.textures.size())));
    for (size_t i = 0; i < spec.textures.size(); ++i) {
        const TextureSpec& t = spec.textures[i];
        if (i > 0) {  // the previous texture's empty extension chunk
            u32(b, 3);
            u32(b, 0);
            u32(b, kVersion);
        }
        Bytes raster = rasterOf(t);
        const uint32_t structSize = 88 + static_cast<uint32_t>(raster.size());
        u32(b, 0x15);
        u32(b, 12 + structSize + 12);
        u32(b, kVersion);
        u32(b, 1);
        u32(b, structSize);
        u32(b, kVersion);
        u32(b, 8);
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
        for (int k = 0; k < 2; ++k) {
            u32(b, 3);
            u32(b, 0);
            u32(b, kVersion);
        }
        dictSize = static_cast<uint32_t>(b.size()) - 12;
    } else {
        dictSize = static_cast<uint32_t>(b.size()) + 12;
    }
    dictSize = spec.dictSizeOverride.value_or(dictSize);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(dictSize >> (8 * i));
    b.insert(b.end(), spec.trailing.begin(), spec.trailing.end());
    if (spec.editorMark) {
        const std::string mark = "pelvanox 2.8a";
        b.insert(b.end(), mark.begin(), mark.end());
    }
    return b;
}

int64_t rasterStart(const DictionarySpec& spec, size_t index)
{
    int64_t pos = 16;
    for (size_t i = 0; i < index; ++i) pos += 124 + static_cast<int64_t>(rasterOf(spec.textures[i]).size());
    return pos + 124;
}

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
    if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pelvanox-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    // Tests take rights away from folders inside; give them back so that everything goes.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pelvanox::test
