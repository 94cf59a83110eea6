#include "editing/new_texture.h"

#include "dictionary/layout.h"
#include "dictionary/rewrite.h"
#include "editing/staged_edit.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>

namespace pelvanox {

namespace {

constexpr uint32_t kVersionStamp = 0x0800FFFF;

// The bytes that follow each name's NUL belong to the block as it has always been written.
constexpr uint8_t kTextureNameField[kNameSize] = {'n', 'e', 'w', '_', 'i', 'm', 'a', 'g', 'e', 0,
                                                  0x74, 0x36, 0xA0, 0xA0, 0x10, 0x01, 0xA0, 0xA0, 0x10, 0x01, 0x18};
constexpr uint8_t kAlphaNameField[kNameSize] = {'n', 'e', 'w', '_', 'i', 'm', 'a', 'g', 'e', '_', 'a', 'l', 'p', 'h',
                                                'a', 0, 0x9C, 0xC8, 0x10, 0x01, 0x9C, 0xC8, 0x10, 0x01, 0x64, 0x07};

std::array<uint8_t, 16> dictionaryTemplate()
{
    std::array<uint8_t, 16> b{};
    putU32(&b[0], 0x16);
    putU32(&b[8], kVersionStamp);
    putU32(&b[12], 1);
    return b;
}

std::array<uint8_t, 16512> textureTemplate()
{
    std::array<uint8_t, 16512> b{};
    uint8_t* h = b.data();
    putU32(h + th::lead_type, 3);
    putU32(h + th::lead_size, 0);
    putU32(h + th::lead_version, kVersionStamp);
    putU32(h + th::native_type, 0x15);
    putU32(h + th::native_size, 16500);
    putU32(h + th::native_version, kVersionStamp);
    putU32(h + th::struct_type, 1);
    putU32(h + th::struct_size, 16476);
    putU32(h + th::struct_version, kVersionStamp);
    putU32(h + th::platform_id, 8);
    putU32(h + th::filter_flags, 0x1102);
    std::copy(std::begin(kTextureNameField), std::end(kTextureNameField), h + th::texture_name);
    std::copy(std::begin(kAlphaNameField), std::end(kAlphaNameField), h + th::alpha_name);
    putU32(h + th::raster_format, 0x500);
    putU32(h + th::has_alpha, 1);
    putU16(h + th::width, 64);
    putU16(h + th::height, 64);
    h[th::depth] = 32;
    h[th::mip_count] = 1;
    h[th::raster_type] = 4;
    h[th::compression] = 0;
    putU32(h + kTextureHeaderSize, static_cast<uint32_t>(kPlaceholderPixelBytes));
    std::copy(kPlaceholderPixels.begin(), kPlaceholderPixels.end(), h + kTextureHeaderSize + 4);
    return b;
}

// A name beside `target` that no other writer picks.
std::string siblingName(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned long long seed = std::random_device{}();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = ".";
    name += target.filename().string();
    name += ".pelvanox-new-";
    name += std::to_string(seed);
    name += '-';
    name += std::to_string(counter++);
    name += '-';
    name += std::to_string(stamp);
    return (target.parent_path() / name).string();
}

void check(const std::error_code& ec)
{
    if (ec) throw InOutError::fromErrno(ec.value());
}

}  // namespace

const std::array<uint8_t, 16> NewDictionaryTemplate = dictionaryTemplate();
const std::array<uint8_t, 16512> NewTextureTemplate = textureTemplate();

void appendNewImage(const std::string& path)
{
    StagedEdit edit(path);
    DictionaryFile& file = edit.file();
    DictionaryHeader header = readDictionaryHeader(file);
    cutAtContentEnd(file, header);
    file.seek(file.size());
    file.write(NewTextureTemplate.data(), NewTextureTemplate.size());
    writeDictSize(file, header);
    writeTextureCount(file, readTextureCount(file) + 1);
    edit.commit();
}

std::string createDictionary(const std::string& chosenPath)
{
    namespace fs = std::filesystem;
    const std::string path = changeFileExt(chosenPath, ".txd");
    // An existing file is replaced where it really lies (a link is followed), keeps its
    // permission bits, and must be one the user may write, as creating over it would require.
    fs::path target = path;
    std::optional<fs::perms> keep;
    if (fileExists(path)) {
        DictionaryFile::open(path).close();
        std::error_code ec;
        target = fs::canonical(target, ec);
        check(ec);
        keep = fs::status(target, ec).permissions();
        check(ec);
    }
    const std::string temp = siblingName(target);
    try {
        DictionaryFile file = DictionaryFile::create(temp);
        file.write(NewDictionaryTemplate.data(), NewDictionaryTemplate.size());
        file.write(NewTextureTemplate.data(), NewTextureTemplate.size());
        DictionaryHeader header = readDictionaryHeader(file);
        writeDictSize(file, header);
        writeTextureCount(file, 1);
        file.close();
        std::error_code ec;
        if (keep) fs::permissions(temp, *keep, ec);
        check(ec);
        fs::rename(temp, target, ec);
        check(ec);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
    return path;
}

}  // namespace pelvanox
