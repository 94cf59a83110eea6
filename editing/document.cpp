#include "editing/document.h"

#include "dictionary/opening.h"
#include "editing/alpha_used.h"
#include "editing/header_edit.h"
#include "editing/import.h"
#include "editing/new_texture.h"
#include "editing/undo_history.h"
#include "platform/dictionary_file.h"
#include "platform/dictionary_lock.h"
#include "platform/errors.h"
#include "platform/staged_file.h"

#include <cstring>

namespace pelvanox {

const char* const kNotADictionaryRefusal = "this file is not a texture dictionary, its first chunk is not one";
const char* const kDamagedReadOnlyRefusal =
    "this txd could not be read whole: its textures can be shown and exported, but nothing is written to it";
const char* const kLastTextureMessage = "wanna get shot? you need at least one image!";
const char* const kChangedOnDiskRefusal =
    "the file was changed by another program since it was read; nothing was written, and its textures have "
    "been read again";

namespace {

std::string platformName(TexturePlatform platform, uint32_t id)
{
    switch (platform) {
    case TexturePlatform::PC: return "PC";
    case TexturePlatform::D3D9: return "D3D9";
    case TexturePlatform::Xbox: return "Xbox";
    case TexturePlatform::PS2: return "PS2";
    case TexturePlatform::Other: break;
    }
    return "platform " + std::to_string(id);
}

bool sameRecord(const TextureRecord& a, const TextureRecord& b)
{
    uint8_t ha[kTextureHeaderSize], hb[kTextureHeaderSize];
    a.header.pack(ha);
    b.header.pack(hb);
    const bool sameChunks = a.chunks.has_value() == b.chunks.has_value() &&
                            (!a.chunks || (a.chunks->native == b.chunks->native &&
                                           a.chunks->nativeSize == b.chunks->nativeSize &&
                                           a.chunks->extension == b.chunks->extension &&
                                           a.chunks->extensionSize == b.chunks->extensionSize));
    return a.headerOffset == b.headerOffset && a.rasterOffset == b.rasterOffset && a.rasterLength == b.rasterLength &&
           sameChunks && std::memcmp(ha, hb, sizeof ha) == 0;
}

bool sameStream(const std::optional<DictionaryStream>& a, const std::optional<DictionaryStream>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->structVersion == b->structVersion && a->deviceId == b->deviceId &&
                  a->extension == b->extension && a->extensionSize == b->extensionSize && a->end == b->end);
}

}  // namespace

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

// --- opening --------------------------------------------------------------------------------------

std::exception_ptr Document::open(const std::string& path, const TrimQuestion& askTrim)
{
    // The steps of the history are the file's that was open.
    if (history_) {
        history_->clear();
        UndoHistory::removeLeftOvers(path, undoCache_);
    }
    forgetRows();
    path_ = path;
    try {
        return readRows(askTrim);
    } catch (...) {
        if (reloaded_) reloaded_();
        throw;
    }
}

void Document::close()
{
    if (history_) history_->clear();
    forgetRows();
    path_.clear();
    if (reloaded_) reloaded_();
}

void Document::forgetRows()
{
    rows_.clear();
    readOnly_.clear();
    warnings_.clear();
    header_ = {};
    stream_.reset();
    walkComplete_ = false;
    stamp_.reset();
    trailingBytes_.reset();
    trimmed_ = false;
}

std::string Document::trimQuestion(int64_t bytes) { return trailingBytesPrompt(bytes); }

std::exception_ptr Document::reload()
{
    try {
        return readRows({});
    } catch (...) {
        if (reloaded_) reloaded_();
        throw;
    }
}

std::exception_ptr Document::readRows(const TrimQuestion& askTrim)
{
    // The stamp is taken before the walk: a write between the two makes the next change read the
    // rows again rather than trust them.
    stamp_ = fileStamp(path_);
    OpenResult opened = indexDictionary(path_, askTrim, ForeignFile::Refuse);
    if (opened.notADictionary) {
        rows_.clear();
        stream_.reset();
        walkComplete_ = false;
        readOnly_ = kNotADictionaryRefusal;
        throw Refusal(kNotADictionaryRefusal);
    }
    if (opened.trimmed) stamp_ = fileStamp(path_);
    rows_ = std::move(opened.rows);
    header_ = opened.header;
    stream_ = opened.stream;
    walkComplete_ = !opened.error;
    trailingBytes_ = opened.trailingBytes;
    trimmed_ = opened.trimmed;
    warnings_ = std::move(opened.warnings);
    readOnly_.clear();
    if (opened.error) readOnly_ = kDamagedReadOnlyRefusal;
    else if (!writeAccess(path_).file) readOnly_ = "read-only";
    if (reloaded_) reloaded_();
    return opened.error;
}

// --- the frame of a change ------------------------------------------------------------------------

void Document::checkWritable() const
{
    // A file the user may not write is refused with the open's own error before anything else.
    DictionaryFile::open(path_).close();
    if (readOnly()) throw Refusal(readOnly_);
}

void Document::underLock(const std::function<void()>& change)
{
    checkWritable();
    removeStaleStagedFiles(path_);
    DictionaryLock::Options options;
    options.waitLimit = hooks_.lockWait;
    options.now = hooks_.now;
    options.pause = hooks_.pause;
    DictionaryLock lock(path_, options);
    change();
}

void Document::checkRowsUnchanged()
{
    if (stamp_ && fileStamp(path_) == stamp_) return;
    const std::optional<FileStamp> now = fileStamp(path_);
    const OpenResult onDisk = indexDictionary(path_, {});
    bool same = !onDisk.error == walkComplete_ && onDisk.rows.size() == rows_.size() &&
                sameStream(onDisk.stream, stream_) && onDisk.header.dict_size == header_.dict_size &&
                onDisk.header.dict_version == header_.dict_version;
    for (size_t i = 0; same && i < rows_.size(); ++i) same = sameRecord(onDisk.rows[i], rows_[i]);
    if (same) {
        stamp_ = now;
        return;
    }
    reload();
    throw Refusal(kChangedOnDiskRefusal);
}

void Document::checkHeaderUnchanged(const TextureRecord& row)
{
    uint8_t held[kTextureHeaderSize];
    row.header.pack(held);
    uint8_t onDisk[kTextureHeaderSize];
    bool same = false;
    {
        DictionaryFile file = DictionaryFile::openReadOnly(path_);
        if (row.headerOffset >= 0 && row.headerOffset + static_cast<int64_t>(kTextureHeaderSize) <= file.size()) {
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

void Document::noteOwnWrite(bool stampWasCurrent)
{
    // The document's own in-place write changes the file's stamp, not its rows.
    if (stampWasCurrent) stamp_ = fileStamp(path_);
}

void Document::checkEditable(const TextureRecord& row) const
{
    const TexturePlatform platform = row.platform();
    if (platform == TexturePlatform::PC) return;
    throw Refusal("this is a " + platformName(platform, row.header.platform_id) +
                  " texture: only PC textures can be changed here, this one can be deleted or duplicated");
}

void Document::rewrite(const std::function<std::vector<TextureOut>()>& build, const char* name, bool editorMark)
{
    underLock([&] {
        checkRowsUnchanged();
        const LayoutSource source{rows_, header_, stream_};
        checkRewritable(source, stamp_ ? stamp_->size : DictionaryFile::openReadOnly(path_).size(), walkComplete_);
        const StreamPlan plan = planLayout(source, build(), editorMark);
        if (hooks_.beforeWrite) hooks_.beforeWrite();
        // The file as it is now, kept for undo before the staged rename takes its name.
        const std::string kept = history_ ? history_->keep(path_) : std::string();
        try {
            writeStaged(path_, plan, progress_);
        } catch (...) {
            if (!kept.empty()) history_->forget(kept);
            throw;
        }
        if (history_)
            history_->done({.layout = true, .before = kept, .weight = static_cast<uint64_t>(plan.size()), .name = name});
    });
    // The change is in the file; a failure to read it again is still reported.
    if (const std::exception_ptr error = reload()) std::rethrow_exception(error);
}

std::vector<TextureOut> Document::unchangedRows() const
{
    std::vector<TextureOut> textures;
    textures.reserve(rows_.size() + 1);
    for (const TextureRecord& r : rows_) textures.push_back(unchanged(r));
    return textures;
}

// --- commands -------------------------------------------------------------------------------------

void Document::importPicture(size_t index, const std::string& picturePath, const ImportOptions& options)
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    const ImportSettings mode{.alpha = options.mode == ImportMode::Alpha,
                                    .colourAndAlpha = options.mode == ImportMode::ColourAndAlpha,
                                    .flip = options.flip};
    const Bitmap picture = loadImportPicture(target, picturePath, mode);
    if (!stream_ && static_cast<int64_t>(header_.contentEnd()) < target.end()) throw Refusal(kImportDamagedRefusal);
    rewrite(
        [&] {
            std::vector<TextureOut> textures = unchangedRows();
            textures[index] = importedTexture(path_, rows_[index], picture, mode);
            return textures;
        },
        "import", true);
}

std::string Document::storedName(size_t index, NameKind which) const
{
    const TextureHeader& h = row(index).header;
    return pelvanox::storedName(which == NameKind::Texture ? h.texture_name : h.alpha_name);
}

bool Document::rename(size_t index, NameKind which, const std::string& name)
{
    checkEditable(row(index));
    bool written = false;
    underLock([&] {
        checkHeaderUnchanged(row(index));
        const bool current = stamp_ && fileStamp(path_) == stamp_;
        const auto answer = renameTexture(path_, row(index), which, [&](const std::string&) { return name; });
        if (!answer) return;
        const TextureHeader before = rows_[index].header;
        TextureHeader& h = rows_[index].header;
        (which == NameKind::Texture ? h.texture_name : h.alpha_name) = nameField(*answer);
        keepInPlaceStep(row(index).headerOffset, before, h, "rename");
        noteOwnWrite(current);
        written = true;
    });
    return written;
}

void Document::setAlphaUsed(size_t index, bool used)
{
    checkEditable(row(index));
    underLock([&] {
        checkHeaderUnchanged(row(index));
        const bool current = stamp_ && fileStamp(path_) == stamp_;
        const TextureHeader before = rows_[index].header;
        rows_[index].header = pelvanox::setAlphaUsed(path_, row(index), used);
        keepInPlaceStep(row(index).headerOffset, before, rows_[index].header, "alpha used");
        noteOwnWrite(current);
    });
}

void Document::deleteTexture(size_t index)
{
    row(index);
    if (rows_.size() == 1) throw Refusal(kLastTextureMessage);
    rewrite([&] {
        std::vector<TextureOut> textures = unchangedRows();
        textures.erase(textures.begin() + static_cast<std::ptrdiff_t>(index));
        return textures;
    }, "delete");
}

void Document::duplicateTexture(size_t index)
{
    row(index);
    rewrite([&] {
        std::vector<TextureOut> textures = unchangedRows();
        textures.push_back(unchanged(rows_[index]));
        return textures;
    }, "duplicate");
}

void Document::appendNewImage()
{
    rewrite([&] {
        std::vector<TextureOut> textures = unchangedRows();
        // Chunks the write makes carry the dictionary chunk's stamp; the positional layout takes
        // the template as it stands.
        const LayoutSource source{rows_, header_, stream_};
        textures.push_back(placeholderTexture(keepsPositionalLayout(source) ? std::nullopt
                                                                            : std::optional(header_.dict_version)));
        return textures;
    }, "new image");
}

std::array<std::string, kInfoFieldCount> Document::headerTexts(size_t index) const
{
    return readInfoTexts(path_, row(index));
}

void Document::writeHeaderFields(size_t index, const std::array<std::string, kInfoFieldCount>& texts)
{
    checkEditable(row(index));
    underLock([&] {
        checkHeaderUnchanged(row(index));
        const bool current = stamp_ && fileStamp(path_) == stamp_;
        const TextureHeader before = rows_[index].header;
        rows_[index].header = writeInfoFields(path_, row(index), texts);
        keepInPlaceStep(row(index).headerOffset, before, rows_[index].header, "header fields");
        noteOwnWrite(current);
    });
    // Raw fields may change what the file is: it is read again, by its chunks or by position.
    if (const std::exception_ptr error = reload()) std::rethrow_exception(error);
}

std::string Document::createDictionary(const std::string& chosenPath) { return pelvanox::createDictionary(chosenPath); }

}  // namespace pelvanox
