#include "editing/document.h"

#include "codecs/bmp.h"
#include "codecs/display.h"
#include "dictionary/opening.h"
#include "dictionary/rewrite.h"
#include "editing/alpha_used.h"
#include "editing/delete_duplicate.h"
#include "editing/header_edit.h"
#include "editing/import_export.h"
#include "editing/new_texture.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace pelvanox {

const char* const kChangedOnDiskRefusal =
    "the file was changed by another program since it was read; nothing was written, and its textures have "
    "been read again";

std::exception_ptr Document::open(const std::string& path, const TrimQuestion& askTrim)
{
    path_ = path;
    rows_.clear();
    header_ = {};
    trailingBytes_.reset();
    trimmed_ = false;
    try {
        return readRows(askTrim);
    } catch (...) {
        if (reloaded_) reloaded_();
        throw;
    }
}

std::string Document::trimQuestion(int64_t bytes) { return trailingBytesPrompt(bytes); }

std::exception_ptr Document::reload() { return readRows({}); }

std::exception_ptr Document::readRows(const TrimQuestion& askTrim)
{
    OpenResult opened = indexDictionary(path_, askTrim);
    rows_ = std::move(opened.rows);
    header_ = opened.header;
    trailingBytes_ = opened.trailingBytes;
    trimmed_ = opened.trimmed;
    if (reloaded_) reloaded_();
    return opened.error;
}

void Document::checkHeaderUnchanged(const TextureRecord& row)
{
    uint8_t held[kTextureHeaderSize];
    row.header.pack(held);
    uint8_t onDisk[kTextureHeaderSize];
    bool same = false;
    {
        DictionaryFile file = DictionaryFile::open(path_);
        const int64_t size = file.size();
        if (row.headerOffset >= 0 && row.headerOffset + static_cast<int64_t>(kTextureHeaderSize) <= size) {
            file.seek(row.headerOffset);
            file.read(onDisk, sizeof onDisk);
            same = std::memcmp(held, onDisk, sizeof held) == 0;
        }
        file.close();
    }
    if (same) return;
    reload();
    throw Refusal(kChangedOnDiskRefusal);
}

// --- pictures -------------------------------------------------------------------------------------

bool Document::picture(size_t index, PictureMode mode, Bitmap& picture, const PictureHooks& hooks) const
{
    const TextureRecord row = this->row(index);
    DisplayHooks display;
    if (hooks.onHeader)
        display.onHeader = [&](const HeaderInfo& info) { hooks.onHeader(RowHeaderInfo{info.alphaUsed, info.texts}); };
    display.setViewVisible = hooks.setViewVisible;
    Palette palette{};
    return displayTexture(path_, row, mode == PictureMode::Alpha, picture, palette, display);
}

std::string Document::savePicture(const Bitmap& picture, const std::string& chosenPath)
{
    return exportBitmap(picture, chosenPath);
}

std::string Document::exportName(size_t index, const std::string& lastName) const
{
    return exportPresetName(row(index), lastName);
}

std::string exportFileName(const std::string& name)
{
    if (name == "." || name == "..") return "_";
    std::string out;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
            out += '_';
        } else if (c >= 0x80) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

ExportAllReport Document::exportAll(const std::string& folder, PictureMode mode) const
{
    const std::filesystem::path dir(folder);
    std::filesystem::create_directories(dir);
    ExportAllReport report;
    std::set<std::string> used;
    Bitmap picture;  // one buffer for every row
    for (size_t i = 0; i < rows_.size(); ++i) {
        const std::string shown = exportName(i, "texture");
        try {
            if (!this->picture(i, mode, picture)) {
                report.notes.push_back({i, shown, "nothing to export", false});
                continue;
            }
            const std::string stem = exportFileName(shown);
            std::string name = stem;
            for (int k = 2; used.count(name) != 0; ++k) name = stem + "-" + std::to_string(k);
            // Created new: a file or link already standing there is removed first, never written
            // through.
            const std::string target = (dir / (name + ".bmp")).string();
            try {
                saveBmp(picture, target, SaveMode::CreateNew);
            } catch (const InOutError& e) {
                if (e.code() != EEXIST) throw;
                std::filesystem::remove(target);
                saveBmp(picture, target, SaveMode::CreateNew);
            }
            used.insert(name);
            report.written.push_back(target);
        } catch (const std::exception& e) {
            report.notes.push_back({i, shown, e.what(), true});
        }
    }
    return report;
}

bool ExportAllReport::failed() const
{
    for (const Note& n : notes)
        if (n.failed) return true;
    return false;
}

// --- commands -------------------------------------------------------------------------------------

void Document::importPicture(size_t index, const std::string& picturePath, const ImportOptions& options)
{
    const ImportResult result = importBitmap({.path = path_,
                                              .row = row(index),
                                              .bitmapPath = picturePath,
                                              .alphaMode = options.mode == PictureMode::Alpha,
                                              .flip = options.flip,
                                              .dictSize = header_.dict_size});
    if (!result.refusal.empty()) throw Refusal(result.refusal);
    reload();
}

std::string Document::storedName(size_t index, NameKind which) const
{
    const TextureHeader& h = row(index).header;
    return pelvanox::storedName(which == NameKind::Texture ? h.texture_name : h.alpha_name);
}

bool Document::rename(size_t index, NameKind which, const std::string& name)
{
    const TextureRecord& held = row(index);
    checkHeaderUnchanged(held);
    const auto written = renameTexture(path_, held, which, [&](const std::string&) { return name; });
    if (!written) return false;
    TextureHeader& h = rows_[index].header;
    (which == NameKind::Texture ? h.texture_name : h.alpha_name) = nameField(*written);
    return true;
}

void Document::setAlphaUsed(size_t index, bool used)
{
    checkHeaderUnchanged(row(index));
    rows_[index].header = pelvanox::setAlphaUsed(path_, row(index), used);
}

void Document::deleteTexture(size_t index)
{
    const TextureRecord& victim = row(index);
    if (rows_.size() == 1) throw Refusal(kLastTextureMessage);
    pelvanox::deleteTexture(path_, victim);
    reload();
}

void Document::duplicateTexture(size_t index)
{
    pelvanox::duplicateTexture(path_, row(index));
    reload();
}

void Document::appendNewImage()
{
    pelvanox::appendNewImage(path_);
    reload();
}

std::array<std::string, kInfoFieldCount> Document::headerTexts(size_t index) const
{
    return readInfoTexts(path_, row(index));
}

void Document::writeHeaderFields(size_t index, const std::array<std::string, kInfoFieldCount>& texts)
{
    checkHeaderUnchanged(row(index));
    rows_[index].header = writeInfoFields(path_, row(index), texts);
}

std::string Document::createDictionary(const std::string& chosenPath) { return pelvanox::createDictionary(chosenPath); }

}  // namespace pelvanox
