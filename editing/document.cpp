/*
 * Keeps the rows of one open dictionary in step with its file and tells observers what changed.
 * open and reload obtain a reader, and readRows indexes it and decides whether edits are allowed.
 * Edits of a single header overwrite it in place under the lock after comparing its bytes with the
 * file's. Edits of the layout go through rewrite, which plans the whole file, replaces it and
 * reads the rows again. stamp_ records the state of the file the rows came from, so that a rewrite
 * notices changes made by others.
 */
#include "editing/document.h"

#include "codecs/header_fields.h"
#include "codecs/native.h"
#include "codecs/native_d3d.h"
#include "dictionary/opening.h"
#include "dictionary/header_io.h"
#include "editing/alpha_used.h"
#include "editing/change_transaction.h"
#include "editing/header_edit.h"
#include "editing/import.h"
#include "editing/import_dds.h"
#include "editing/new_texture.h"
#include "editing/storage_factory.h"
#include "editing/undo_history.h"
#include "platform/errors.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace pelvanox {

const char* const kNotADictionaryRefusal = "this file is not a texture dictionary, its first chunk is not one";
const char* const kDamagedReadOnlyRefusal =
    "this txd could not be read whole: its textures can be shown and exported, but nothing is written to it";
const char* const kLastTextureMessage = "wanna get shot? you need at least one image!";
const char* const kChangedOnDiskRefusal =
    "the file was changed by another program since it was read; nothing was written, and its textures have "
    "been read again";

namespace {

// Compares where the row lies and its packed header, not its raster bytes. Packing compares the
// header as the file stores it, free of any padding in the struct.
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
    // With this settled, the next line may dereference both; two files without a stream count as
    // the same.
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

std::exception_ptr Document::open(const std::string& path, const TrimQuestion& askTrim, OpenFor purpose)
{
    // The steps of the history are the file's that was open.
    if (history_) {
        const bool hadSteps = canUndo() || canRedo();
        history_->clear();
        UndoHistory::removeLeftOvers(path, undoCache_);
        if (hadSteps) tell([](DocumentObserver& o) { o.historyChanged(); });
    }
    // Drops any lock still held from an earlier open, so opening the same path again does not meet
    // the document's own lock.
    forgetRows();
    path_ = path;
    storage_ = storageFor(path);
    setStreamLost(false);
    try {
        // The lock is taken before the rows are read and stays in heldLock_ until the first change
        // takes it over, so the rows are read under the same lock that change uses.
        if (purpose == OpenFor::Change) {
            try {
                storage_->removeLeftOvers();
                heldLock_ = storage_->lock(lockOptions());
            } catch (const DictionaryBusyError&) {
                // A busy file ends the open; treated like the errors below, it would be opened
                // without the lock that was asked for.
                throw;
            } catch (const InOutError&) {
                // Not writable, missing, no regular file: the open below says so as it would.
            }
        }
        if (heldLock_) {
            DictionaryFile& locked = heldLock_->file();
            // Reads through the locked file instead of opening the path a second time.
            reader_ = DictionaryFile::range(locked, 0, locked.size());
        } else {
            reader_ = storage_->openForReading();
        }
        // A walk that breaks off part-way is returned as an error with its rows kept; failing to
        // open, or a file that is no dictionary, throws.
        return readRows(askTrim);
    } catch (...) {
        // The old rows are gone by now, so observers must hear of it even though the open failed.
        tell([](DocumentObserver& o) { o.rowsReset(); });
        tellWritable();
        throw;
    }
}

void Document::close()
{
    const bool hadSteps = canUndo() || canRedo();
    if (history_) history_->clear();
    forgetRows();
    path_.clear();
    storage_.reset();
    tell([](DocumentObserver& o) { o.rowsReset(); });
    if (hadSteps) tell([](DocumentObserver& o) { o.historyChanged(); });
    setStreamLost(false);
    tellWritable();
}

// Clears what was read from the file, and the lock, but leaves path_, storage_ and the history to
// the callers, which treat them differently.
void Document::forgetRows()
{
    heldLock_.reset();
    reader_ = DictionaryFile();
    rows_.clear();
    readOnly_.clear();
    warnings_.clear();
    damage_.clear();
    header_ = {};
    stream_.reset();
    walkComplete_ = false;
    stamp_.reset();
    trailingBytes_.reset();
    trimmed_ = false;
}

std::string Document::trimQuestion(int64_t bytes) { return trailingBytesPrompt(bytes); }

// Reads the same storage again without touching the history. No trim question is passed, so nobody
// is asked about trailing bytes.
std::exception_ptr Document::reload()
{
    try {
        // The old reader goes first, so a failed open does not leave the document reading the
        // earlier file.
        reader_ = DictionaryFile();
        if (!storage_) throwErrno(ENOENT);
        reader_ = storage_->openForReading();
        return readRows({});
    } catch (...) {
        tell([](DocumentObserver& o) { o.rowsReset(); });
        tellWritable();
        throw;
    }
}

// Indexes reader_ and sets all state derived from the file. Rows arrive twice: piece by piece
// through rowsRead while the walk runs, then as the final list that replaces them. afterChange
// matters only to the stream-lost state, which a plain open or reload leaves alone.
std::exception_ptr Document::readRows(const TrimQuestion& askTrim, bool afterChange)
{
    // Remembered before stream_ is overwritten, to tell below whether a change turned a stream
    // into a file read by position.
    const bool wasStream = stream_.has_value();
    // The stamp is taken before the walk: a write between the two makes the next change read the
    // rows again rather than trust them.
    stamp_ = storage_->stamp();
    // A cut behind a stream's dictionary chunk leaves the stream. The positional layout's size field
    // claims 12 bytes more than its content, which no other reader takes: its unneeded bytes go by
    // a rewrite of the rows as they stand, once they are read.
    bool rewriteWanted = false;
    IndexOptions options;
    options.confirmTrim = askTrim;
    options.foreign = ForeignFile::Refuse;
    // This cut is a transaction of its own: it uses the lock held since the open, if there is one,
    // and finish() releases it.
    options.cut = [&](int64_t length) {
        const std::unique_ptr<ChangeTransaction> change = beginChange();
        change->truncate(length);
        change->finish();
    };
    // The rows fill the list as the walk reads them.
    rows_.clear();
    // `read` holds every row so far, so only the new ones are added: with 5 rows and first = 3,
    // rows 3 and 4 are appended.
    options.rowsRead = [&](const std::vector<TextureRecord>& read, size_t first) {
        rows_.insert(rows_.end(), read.begin() + static_cast<std::ptrdiff_t>(first), read.end());
        tell([&](DocumentObserver& o) { o.rowsAppended(first, read.size() - first); });
    };
    // Only sets a flag, because the rewrite needs rows_ and stream_ complete and the walk is still
    // running.
    options.cutPositional = [&] { rewriteWanted = true; };
    OpenResult opened = indexDictionary(reader_, options);
    if (opened.notADictionary) {
        rows_.clear();
        stream_.reset();
        walkComplete_ = false;
        // Set before the throw so that the caller's tellWritable passes this reason to the
        // observers.
        readOnly_ = kNotADictionaryRefusal;
        throw Refusal(kNotADictionaryRefusal);
    }
    // The cut changed the file after the stamp was taken; with the old stamp, the next rewrite
    // would index the file again for nothing.
    if (opened.trimmed && !rewriteWanted) stamp_ = storage_->stamp();
    rows_ = std::move(opened.rows);
    header_ = opened.header;
    stream_ = opened.stream;
    walkComplete_ = !opened.error && !opened.damage;
    trailingBytes_ = opened.trailingBytes;
    trimmed_ = opened.trimmed && !rewriteWanted;
    warnings_ = std::move(opened.warnings);
    // Kept apart from readOnly_ because underLock lets an undo through on a damaged file, but not
    // on one that is read-only for another reason.
    damage_ = opened.damage.value_or(std::string());
    readOnly_.clear();
    // The first reason that applies wins: a failed read, then damage, then missing permission.
    // With none of them readOnly_ stays empty, which means the file can be edited.
    if (opened.error) readOnly_ = kDamagedReadOnlyRefusal;
    else if (opened.damage) readOnly_ = *opened.damage;
    else if (!storage_->writable()) readOnly_ = "read-only";
    if (rewriteWanted && !opened.error) {
        // The rows are the file's: written again as a stream, they leave no unneeded bytes behind.
        const std::optional<int64_t> offered = trailingBytes_;
        // rewrite ends by calling readRows again, which overwrites trailingBytes_ and trimmed_, so
        // both are set afterwards. That inner call has no trim question and so cannot ask for
        // another rewrite; it also tells the observers, which is why this one returns early.
        rewrite([&](DictionaryFile&) { return unchangedRows(); }, "trim");
        trailingBytes_ = offered;
        trimmed_ = true;
        return nullptr;
    }
    // Told once all fields are set, so an observer that queries the document sees the new state.
    tell([](DocumentObserver& o) { o.rowsReset(); });
    // Undo can give a header write's stream back, and redo take it again.
    if (afterChange && stream_) setStreamLost(false);
    else if (afterChange && wasStream) setStreamLost(true);
    tellWritable();
    return opened.error;
}

// --- events ---------------------------------------------------------------------------------------

void Document::addObserver(DocumentObserver& observer) { observers_.push_back(&observer); }

void Document::removeObserver(DocumentObserver& observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

void Document::tell(const std::function<void(DocumentObserver&)>& event)
{
    // An observer may subscribe or unsubscribe from inside an event: those told are the ones
    // subscribed when it came.
    const std::vector<DocumentObserver*> now = observers_;
    // The second look at observers_ skips one that an earlier observer removed during this event
    // and that may no longer exist. One added meanwhile is not in the copy and hears the next
    // event first.
    for (DocumentObserver* o : now)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) event(*o);
}

void Document::tellWritable()
{
    const bool writable = hasFile() && !readOnly();
    // The reason counts as well as the flag: going from "read-only" to a damage text is told
    // although writable stays false.
    if (writable == toldWritable_ && readOnly_ == toldReason_) return;
    toldWritable_ = writable;
    toldReason_ = readOnly_;
    tell([&](DocumentObserver& o) { o.writableChanged(writable, readOnly_); });
}

void Document::setStreamLost(bool lost)
{
    if (lost == streamLost_) return;
    streamLost_ = lost;
    tell([&](DocumentObserver& o) { o.streamStateChanged(lost); });
}

// --- the frame of a change ------------------------------------------------------------------------

void Document::checkWritable() const
{
    // A file the user may not write is refused with the open's own error before anything else.
    if (!storage_) throwErrno(ENOENT);
    storage_->checkWritable();
    if (readOnly()) throw Refusal(readOnly_);
}

Storage::LockOptions Document::lockOptions() const
{
    Storage::LockOptions options;
    options.waitLimit = hooks_.lockWait;
    options.now = hooks_.now;
    options.pause = hooks_.pause;
    return options;
}

std::unique_ptr<ChangeTransaction> Document::beginChange()
{
    if (!storage_) throwErrno(ENOENT);
    // Moving the lock out leaves heldLock_ empty, so the change after this one takes a lock of its
    // own.
    if (heldLock_) return std::make_unique<ChangeTransaction>(std::move(heldLock_));
    return std::make_unique<ChangeTransaction>(*storage_, lockOptions());
}

// Runs `change` in one transaction and afterwards reads through the file that finish() hands over.
// If `change` throws, finish() is not reached: the transaction's destructor releases the lock and
// reader_ stays as it was.
void Document::underLock(const std::function<void(ChangeTransaction&)>& change, bool undoing)
{
    const std::unique_ptr<ChangeTransaction> transaction = beginChange();
    // An undo may run on a damaged file, since it can bring back the content from before the
    // damage.
    if (readOnly() && !(undoing && !damage_.empty())) throw Refusal(readOnly_);
    change(*transaction);
    reader_ = transaction->finish();
}

void Document::checkRowsUnchanged(ChangeTransaction& change)
{
    const std::optional<FileStamp> now = storage_->stamp();
    // An equal stamp spares the walk; with no stamp recorded, the file is always indexed and
    // compared.
    if (stamp_ && now == stamp_) return;
    const OpenResult onDisk = indexDictionary(change.file(), {});
    // `!` binds before `==`, so the first test compares "this walk had no error" with
    // walkComplete_.
    bool same = !onDisk.error == walkComplete_ && onDisk.rows.size() == rows_.size() &&
                sameStream(onDisk.stream, stream_) && onDisk.header.dict_size == header_.dict_size &&
                onDisk.header.dict_version == header_.dict_version;
    for (size_t i = 0; same && i < rows_.size(); ++i) same = sameRecord(onDisk.rows[i], rows_[i]);
    if (same) {
        // The file was touched but reads the same; taking its new stamp lets the next change skip
        // the walk.
        stamp_ = now;
        return;
    }
    // Done before the refusal, whose text says that the textures have been read again. If reload
    // throws, its error is reported instead.
    reload();
    throw Refusal(kChangedOnDiskRefusal);
}

// Checks only the 124 bytes about to be overwritten, which is enough for an in-place edit and much
// cheaper than indexing the file. Changes to other rows go unnoticed here; the stamp reveals them
// to a later rewrite.
void Document::checkHeaderUnchanged(ChangeTransaction& change, const TextureRecord& row)
{
    uint8_t held[kTextureHeaderSize];
    row.header.pack(held);
    uint8_t onDisk[kTextureHeaderSize];
    bool same = false;
    DictionaryFile& file = change.file();
    // A file that has become too short counts as changed instead of failing in the read: a header
    // at 900 needs 1024 bytes, so a file of 1000 is refused.
    if (row.headerOffset >= 0 && row.headerOffset + static_cast<int64_t>(kTextureHeaderSize) <= file.size()) {
        file.seek(row.headerOffset);
        file.read(onDisk, sizeof onDisk);
        same = std::memcmp(held, onDisk, sizeof held) == 0;
    }
    if (same) return;
    // reload rebuilds rows_, so `row` must not be used after it.
    reload();
    throw Refusal(kChangedOnDiskRefusal);
}

// When the stamp was already out of date, another program had written the file. Taking a new stamp
// then would hide that from checkRowsUnchanged, so the old one is kept.
void Document::noteOwnWrite(bool stampWasCurrent)
{
    // The document's own in-place write changes the file's stamp, not its rows.
    if (stampWasCurrent) stamp_ = storage_->stamp();
}

void Document::checkEditable(const TextureRecord& row) const
{
    // San Andreas's D3D9 textures take every edit a D3D8 one does.
    const TexturePlatform platform = row.platform();
    if (platform == TexturePlatform::PC || platform == TexturePlatform::D3D9) return;
    throw Refusal("this is a " + platformName(row) +
                  " texture: only PC textures can be changed here, this one can be deleted or duplicated");
}

// The frame of every layout change: `build` returns the complete list of textures the file should
// hold, and the plan made from it becomes the new content. The rows are compared with the file
// first, because the plan copies bytes from the offsets they record.
void Document::rewrite(const LayoutBuild& build, const char* name, bool editorMark)
{
    underLock([&](ChangeTransaction& change) {
        checkRowsUnchanged(change);
        const LayoutSource source{rows_, header_, stream_};
        checkRewritable(source, stamp_ ? stamp_->size : change.file().size(), walkComplete_);
        const StreamPlan plan = planLayout(source, build(change.file()), editorMark);
        if (hooks_.beforeWrite) hooks_.beforeWrite();
        // The file as it is now, kept for undo before the staged rename takes its name (or, where
        // the storage keeps the old bytes itself, the token that names them).
        const std::optional<std::string> token = history_ ? change.keepContent() : std::nullopt;
        // One of three: the storage's token, a copy made by the history when there is no token, or
        // an empty string when no history is kept.
        const std::string kept = token ? *token : history_ ? history_->keep(path_) : std::string();
        try {
            change.replace(plan, progress_);
        } catch (...) {
            // Only a copy has to be dropped; with a token no copy was made.
            if (!kept.empty() && !token) history_->forget(kept);
            throw;
        }
        // Recorded only once the replacement has succeeded, so a failed or cancelled change leaves
        // no step. A step with a token weighs 0.
        if (history_)
            history_->done({.layout = true, .before = kept, .weight = token ? 0 : static_cast<uint64_t>(plan.size()),
                            .name = name, .token = token.has_value()});
    });
    // Told after underLock has returned, so observers do not run while the lock is held.
    if (history_) tell([](DocumentObserver& o) { o.historyChanged(); });
    // The change is in the file; a failure to read it again is still reported.
    if (const std::exception_ptr error = readRows({}, true)) std::rethrow_exception(error);
}

std::vector<TextureOut> Document::unchangedRows() const
{
    std::vector<TextureOut> textures;
    // The extra place is for the texture that duplicating or adding an image appends.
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
    // The picture is loaded before the transaction begins, so an unusable one is refused with the
    // dictionary untouched.
    const ImportSource picture = loadImportSource(target, picturePath, mode);
    // By position, the size field must cover the whole target: dict_size 2012 puts the content end
    // at 2000, so a row ending at 2100 is refused. A stream is located by its chunks and skips
    // this test.
    if (!stream_ && static_cast<int64_t>(header_.contentEnd()) < target.end()) throw Refusal(kImportDamagedRefusal);
    rewrite(
        [&](DictionaryFile& dictionary) {
            std::vector<TextureOut> textures = unchangedRows();
            textures[index] = importedTexture(dictionary, rows_[index], picture, mode);
            return textures;
        },
        "import", true);
}

std::string Document::storedName(size_t index, NameKind which) const
{
    const TextureHeader& h = row(index).header;
    return pelvanox::storedName(which == NameKind::Texture ? h.texture_name : h.alpha_name);
}

std::optional<size_t> Document::otherRowNamed(size_t index, const std::string& name) const
{
    // Only the part before the first zero byte counts; without one, find returns npos and substr
    // keeps the whole name.
    const std::string text = name.substr(0, name.find('\0'));
    for (size_t i = 0; i < rows_.size(); ++i)
        if (i != index && nameText(rows_[i].header.texture_name) == text) return i;
    return std::nullopt;
}

std::string Document::duplicateNameWarning(const std::string& name)
{
    return "another texture is named " + name.substr(0, name.find('\0')) + ": the game takes the first";
}

// Gives one line for each name that several rows share, with rows counted from 1, ordered by where
// each name first repeats. Rows named a, b, b, a give "rows 2 and 3 are both named b", then "rows
// 1 and 4 are both named a".
std::vector<std::string> Document::duplicateNames() const
{
    std::map<std::string, std::vector<size_t>> rowsOf;
    std::vector<std::string> order;
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto& rows = rowsOf[nameText(rows_[i].header.texture_name)];
        // Tested before the push, so it holds exactly once per name, at its second row.
        if (rows.size() == 1) order.push_back(nameText(rows_[i].header.texture_name));
        rows.push_back(i + 1);
    }
    std::vector<std::string> lines;
    for (const std::string& name : order) {
        const std::vector<size_t>& rows = rowsOf[name];
        std::string list;
        // Rows 1, 4 and 6 become "1, 4 and 6": nothing before the first, " and " before the last,
        // ", " between the others.
        for (size_t k = 0; k < rows.size(); ++k)
            list += (k == 0 ? "" : k + 1 == rows.size() ? " and " : ", ") + std::to_string(rows[k]);
        lines.push_back("rows " + list + " are " + (rows.size() == 2 ? "both" : "all") + " named " + name +
                        ": the game takes the first");
    }
    return lines;
}

bool Document::rename(size_t index, NameKind which, const std::string& name)
{
    checkEditable(row(index));
    bool written = false;
    underLock([&](ChangeTransaction& change) {
        checkHeaderUnchanged(change, row(index));
        // Asked before the write, which itself changes the stamp; noteOwnWrite needs the answer
        // from before.
        const bool current = stamp_ && storage_->stamp() == stamp_;
        // The callback ignores its argument and supplies the new name. Without an answer nothing
        // is recorded, and rename returns false.
        const auto answer = renameTexture(change.file(), row(index), which, [&](const std::string&) { return name; });
        if (!answer) return;
        const TextureHeader before = rows_[index].header;
        // Brings the row in memory in line with the file without reading it again; the next
        // checkHeaderUnchanged compares exactly these bytes.
        TextureHeader& h = rows_[index].header;
        (which == NameKind::Texture ? h.texture_name : h.alpha_name) = nameField(*answer);
        keepInPlaceStep(row(index).headerOffset, before, h, "rename");
        noteOwnWrite(current);
        written = true;
    });
    if (written) tell([&](DocumentObserver& o) { o.rowChanged(index); });
    return written;
}

void Document::setAlphaUsed(size_t index, bool used)
{
    checkEditable(row(index));
    underLock([&](ChangeTransaction& change) {
        checkHeaderUnchanged(change, row(index));
        const bool current = stamp_ && storage_->stamp() == stamp_;
        const TextureHeader before = rows_[index].header;
        // A format that cannot switch its alpha throws before anything is written or assigned, so
        // file and row still agree.
        rows_[index].header = pelvanox::setAlphaUsed(change.file(), row(index), used);
        keepInPlaceStep(row(index).headerOffset, before, rows_[index].header, "alpha used");
        noteOwnWrite(current);
    });
    tell([&](DocumentObserver& o) { o.rowChanged(index); });
}

void Document::deleteTexture(size_t index)
{
    row(index);
    // A damaged dictionary says what is wrong with it before it says what delete keeps.
    if (!damage_.empty()) throw Refusal(damage_);
    if (rows_.size() == 1) throw Refusal(kLastTextureMessage);
    // The file is planned again without this row, so no bytes are moved by hand as in a cut within
    // the file.
    rewrite([&](DictionaryFile&) {
        std::vector<TextureOut> textures = unchangedRows();
        textures.erase(textures.begin() + static_cast<std::ptrdiff_t>(index));
        return textures;
    }, "delete");
}

void Document::duplicateTexture(size_t index)
{
    row(index);
    rewrite([&](DictionaryFile&) {
        std::vector<TextureOut> textures = unchangedRows();
        // The copy goes to the end of the list, so the indexes of the existing rows stay valid.
        textures.push_back(unchanged(rows_[index]));
        return textures;
    }, "duplicate");
}

void Document::appendNewImage()
{
    rewrite([&](DictionaryFile&) {
        std::vector<TextureOut> textures = unchangedRows();
        // Chunks the write makes carry the dictionary chunk's stamp; the positional layout takes
        // the template as it stands.
        const LayoutSource source{rows_, header_, stream_};
        TextureOut added = placeholderTexture(keepsPositionalLayout(source) ? std::nullopt
                                                                            : std::optional(header_.dict_version));
        // A San Andreas dictionary (stamped 3.6, or whose first PC texture is D3D9) takes a D3D9 one.
        bool d3d9 = header_.dict_version == kSanAndreasStamp;
        // The first PC or D3D9 row decides and rows of other platforms are passed over: a PC row
        // followed by a D3D9 one leaves the choice to the stamp alone.
        for (const TextureRecord& r : rows_) {
            if (r.platform() != TexturePlatform::PC && r.platform() != TexturePlatform::D3D9) continue;
            d3d9 = d3d9 || r.platform() == TexturePlatform::D3D9;
            break;
        }
        if (d3d9) asD3d9(added.header);
        textures.push_back(std::move(added));
        return textures;
    }, "new image");
}

std::array<std::string, kInfoFieldCount> Document::headerTexts(size_t index) const
{
    return readInfoTexts(reader_, row(index));
}

std::array<std::string, kInfoFieldCount> Document::headerLabels(size_t index) const { return pelvanox::headerLabels(row(index)); }

void Document::writeHeaderFields(size_t index, const std::array<std::string, kInfoFieldCount>& texts, bool force)
{
    checkEditable(row(index));
    underLock([&](ChangeTransaction& change) {
        checkHeaderUnchanged(change, row(index));
        // The risk is judged from the locked file, not from reader_, so it concerns the bytes
        // about to be changed. `force` skips this test but not the header comparison above.
        if (!force)
            if (auto risk = headerEditRisk(change.file(), index, texts)) throw Refusal(*risk);
        const bool current = stamp_ && storage_->stamp() == stamp_;
        const TextureHeader before = rows_[index].header;
        rows_[index].header = writeInfoFields(change.file(), row(index), texts);
        keepInPlaceStep(row(index).headerOffset, before, rows_[index].header, "header fields");
        noteOwnWrite(current);
    });
    // Raw fields may change what the file is: it is read again, by its chunks or by position.
    if (const std::exception_ptr error = readRows({}, true)) std::rethrow_exception(error);
}

std::optional<std::string> Document::headerEditRisk(size_t index,
                                                    const std::array<std::string, kInfoFieldCount>& texts) const
{
    // Judges through reader_, without a lock, so a caller can learn of the risk before it tries to
    // write.
    return headerEditRisk(reader_, index, texts);
}

std::optional<std::string> Document::headerEditRisk(DictionaryFile& file, size_t index,
                                                    const std::array<std::string, kInfoFieldCount>& texts) const
{
    // The reading as it stands now, whether stream or positional and whether complete, against
    // which the edited header is judged.
    const HeaderEditReading now{rows_, stream_.has_value(), walkComplete_};
    return pelvanox::headerEditRisk(file, now, index, texts);
}

std::string Document::createDictionary(const std::string& chosenPath) { return pelvanox::createDictionary(chosenPath); }

}  // namespace pelvanox
