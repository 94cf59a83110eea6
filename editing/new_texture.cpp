/*
 * Builds the constant bytes of a dictionary header and of one 64 x 64 texture block, and writes
 * complete new dictionaries. createDictionary hands one placeholder to writeNewDictionary, which
 * plans the whole stream in memory and then either adds it to an archive as an entry or writes a
 * staged file that replaces the target. placeholderTexture unpacks the template on each call, so a
 * caller gets its own copy to change.
 */
#include "editing/new_texture.h"

#include "archive/entry_storage.h"
#include "dictionary/layout.h"
#include "dictionary/header_io.h"
#include "platform/dictionary_file.h"
#include "platform/dictionary_lock.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/staged_file.h"

#include <algorithm>

namespace pelvanox {

namespace {

constexpr uint32_t kVersionStamp = 0x0800FFFF;

// The bytes that follow each name's NUL belong to the block as it has always been written.
constexpr uint8_t kTextureNameField[kNameSize] = {'n', 'e', 'w', '_', 'i', 'm', 'a', 'g', 'e', 0,
                                                  0x74, 0x36, 0xA0, 0xA0, 0x10, 0x01, 0xA0, 0xA0, 0x10, 0x01, 0x18};
// Both lists are shorter than the field; the language sets the bytes behind them to zero.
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
    // The sizes follow the same sum as appendNative: the struct holds 88 + 4 + 16384 = 16476
    // bytes, and the native chunk adds the struct's 12-byte header and a 12-byte extension header,
    // 16500. That extension header lies behind this block, so whatever follows the block must
    // supply it.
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
    // level_size lies at 124 and the pixels at 128, so 128 + 16384 fills the 16512 bytes exactly.
    putU32(h + kTextureHeaderSize, static_cast<uint32_t>(kPlaceholderPixelBytes));
    std::copy(kPlaceholderPixels.begin(), kPlaceholderPixels.end(), h + kTextureHeaderSize + 4);
    return b;
}

}  // namespace

// These may be filled only at program start, so global initialisers in other source files must not
// read them.
const std::array<uint8_t, 16> NewDictionaryTemplate = dictionaryTemplate();
const std::array<uint8_t, 16512> NewTextureTemplate = textureTemplate();

TextureOut placeholderTexture(std::optional<uint32_t> stamp)
{
    TextureOut out;
    out.header = TextureHeader::unpack(NewTextureTemplate.data());
    if (stamp) {
        // The well-formed plan writes the native and struct stamps; lead_version reaches the file
        // only in the positional layout.
        out.header.lead_version = *stamp;
        out.header.native_version = *stamp;
        out.header.struct_version = *stamp;
    }
    // Everything behind the 124-byte header is the raster: level_size and pixels, 16388 bytes.
    // With no source row set, the layout has nothing else to take it from.
    out.raster.emplace(reinterpret_cast<const char*>(NewTextureTemplate.data()) + kTextureHeaderSize,
                       NewTextureTemplate.size() - kTextureHeaderSize);
    return out;
}

std::string createDictionary(const std::string& chosenPath)
{
    return writeNewDictionary(chosenPath, {placeholderTexture(kVersionStamp)});
}

std::string writeNewDictionary(const std::string& chosenPath, const std::vector<TextureOut>& textures)
{
    const std::optional<img::ArchiveEntryName> entry = img::splitArchiveEntry(chosenPath);
    const std::string path = entry ? chosenPath : withExtension(chosenPath, ".txd");
    // An existing file must be one the user may write, as creating over it would require, and is
    // replaced under its writers' lock, as every change of it is: a change under way ends first.
    std::optional<DictionaryLock> lock;
    // The lock belongs to the whole function, so it is still held when commit() replaces the file.
    if (!entry && isExistingFile(path)) {
        DictionaryFile::open(path).close();
        lock.emplace(path, DictionaryLock::Options{.forWriting = true});
    }
    // With no rows and no stream, planLayout always picks the well-formed layout and uses only the
    // version stamp of this header. LayoutSource holds references, so these locals must outlive
    // the call.
    const std::vector<TextureRecord> none;
    const DictionaryHeader header = DictionaryHeader::unpack(NewDictionaryTemplate.data());
    const std::optional<DictionaryStream> noStream;
    const StreamPlan plan = planLayout({none, header, noStream}, textures);
    if (entry) {
        // A new entry of the archive: the dictionary's bytes, then the entry added under the lock.
        DictionaryFile bytes = DictionaryFile::openMemory({});
        // Only bytes held in the pieces are written, here and in the staged branch. Textures must
        // therefore bring their raster in memory and have no source row, whose chunks would be
        // planned as ranges to copy.
        for (const StreamPlan::Piece& piece : plan.pieces()) bytes.write(piece.bytes.data(), piece.bytes.size());
        img::addArchiveEntry(*entry, bytes, bytes.size());
        return path;
    }
    StagedReplacement staged(path, StagedReplacement::Start::Empty);
    DictionaryFile file = DictionaryFile::open(staged.path());
    for (const StreamPlan::Piece& piece : plan.pieces()) file.write(piece.bytes.data(), piece.bytes.size());
    // The handle is closed before the staged file takes the target's place.
    file.close();
    staged.commit();
    return path;
}

}  // namespace pelvanox
