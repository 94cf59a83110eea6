// Document: the open dictionary as the editor holds it, its path and its typed rows, and every
// command on it. The window and txdtool talk to the dictionary only through this class. After a
// command that changes the file's layout the document reads its rows again; an in-place write
// first checks that the header on disk is still the one the document holds.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/dxt_encode.h"
#include "codecs/raster_format.h"
#include "dictionary/info_fields.h"
#include "dictionary/layout.h"
#include "editing/document_events.h"
#include "editing/export.h"
#include "editing/layout_write.h"
#include "editing/refusal.h"
#include "editing/rename.h"
#include "editing/transform.h"
#include "platform/dictionary_file.h"
#include "platform/storage.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

// What the display learns from a row's header before it reads any pixel.
struct RowHeaderInfo {
    std::optional<bool> alphaUsed;                    // has_alpha 0 -> false, 1 -> true, other -> none
    std::array<std::string, kInfoFieldCount> texts;   // the info grid's values
    std::array<std::string, kInfoFieldCount> labels;  // and their labels, by the row's platform
    bool editable = true;                             // false for a PS2 raster header's fields
};

struct PictureHooks {
    std::function<void(const RowHeaderInfo&)> onHeader;  // after the header is read, before any pixel
    std::function<void(bool visible)> setViewVisible;    // hidden before a 32-bit decode, shown after a full one
};

enum class PictureMode { Colour, Alpha };

// What an import takes from the picture.
enum class ImportMode {
    Colour,         // its colours; the texture's alpha stays
    Alpha,          // its grey (red) as the alpha; the colours stay
    ColourAndAlpha  // both, from a 32-bit picture or a PNG with alpha
};

struct ImportOptions {
    ImportMode mode = ImportMode::Colour;
    bool flip = false;  // the picture's bottom row first
};

// Told how far a long command has come; returning false cancels it, and a cancelled command leaves
// the dictionary as it was.
using Progress = std::function<bool(size_t done, size_t total)>;

// The outcome of exporting every row into a folder.
struct ExportAllReport {
    struct Note {
        size_t row;          // 0-based
        std::string name;    // the texture's name as the export names it
        std::string reason;  // "nothing to export", or the error's text
        bool failed;         // an error, not a row without a picture
    };
    std::vector<std::string> written;  // the files written, in row order
    std::vector<Note> notes;           // in row order
    bool cancelled = false;            // the progress callback stopped the export
    bool failed() const;
};

// What a change does while it holds the dictionary's lock; tests use it to stand between the
// reading and the writing of a change, and to wait without sleeping.
struct WriteHooks {
    std::chrono::milliseconds lockWait{5000};                      // how long a second writer waits
    std::function<std::chrono::steady_clock::time_point()> now;   // the clock of that wait
    std::function<void(std::chrono::milliseconds)> pause;          // a pause between tries
    std::function<void()> beforeWrite;                             // the rows are read, nothing written
};

// What a batch import did with each file of its folder.
struct BatchImportReport {
    struct Item {
        std::string file;  // the file's name in the folder (importFolder) or its path (importPictures)
        size_t row = 0;    // the texture it went into (matched ones)
        std::string why;   // why a file was skipped or a matched one failed
    };
    std::vector<Item> matched;  // in the byte order of the file names
    std::vector<Item> skipped;  // files that are no picture or match no texture
    std::vector<Item> failed;   // matched pictures that were refused or could not be read
    bool cancelled = false;
    bool written() const { return !matched.empty() && failed.empty() && !cancelled; }
};

// How a batch of conversions goes: the DXT encoder's effort, the threads that share the textures
// out (0: the machine's cores), and whether one skipped row stops everything being written.
struct ConvertOptions {
    DxtQuality quality = DxtQuality::Normal;
    unsigned jobs = 0;
    bool strict = false;
};

// What a batch of conversions did with each row it was given.
struct ConvertReport {
    struct Item {
        size_t row = 0;   // 0-based
        std::string text;  // the quality of level 0 (qualityText), or why the row was skipped
    };
    std::vector<Item> converted;  // in row order; rows already in the format are in neither list
    std::vector<Item> skipped;    // in row order
    bool cancelled = false;
    bool written = false;  // the converted rows are in the file
};

// A picture file of a batch: its name in the report, its file name without the extension (which
// names the texture it goes into) and where it is read from.
struct BatchPicture {
    std::string name;
    std::string stem;
    std::string path;
};

// What a change of several rows did: the rows it passed over, each with why (the refusal the
// one-row change gives), and whether it wrote.
struct RowsReport {
    struct Skipped {
        size_t row;
        std::string why;
    };
    std::vector<Skipped> skipped;
    bool written = false;
};

struct BuildReport {
    std::string path;                   // the dictionary written
    std::vector<std::string> warnings;
    std::vector<std::string> skipped;   // "FILE: reason" of each picture left out
    size_t textures = 0;
};

class UndoHistory;
class ChangeTransaction;

class Document {
public:
    using TrimQuestion = std::function<bool(int64_t bytes)>;

    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Opens `path` and reads its rows. A file that cannot be opened throws, and the document then
    // holds the path and no rows; a failure during the walk keeps the rows read before it and is
    // returned (the trailing-bytes question is asked only after a complete walk).
    // For a change, the writers' lock is taken before the rows are read (waiting its limit, as a
    // change does) and held until the first change that follows ends: a second program's change
    // waits its turn and then reads what the first left, rather than being refused as stale. A
    // file the lock can't be taken on for another reason is opened as for reading, to fail as the
    // change would fail.
    enum class OpenFor { Reading, Change };
    std::exception_ptr open(const std::string& path, const TrimQuestion& askTrim = {},
                            OpenFor purpose = OpenFor::Reading);
    // The question the trailing-bytes offer asks, for `bytes` unneeded bytes.
    static std::string trimQuestion(int64_t bytes);
    // Closes the dictionary: no path, no rows, nothing to undo.
    void close();
    // Reads the rows of the same path again.
    std::exception_ptr reload();

    const std::string& path() const { return path_; }
    bool hasFile() const { return !path_.empty(); }
    const std::vector<TextureRecord>& rows() const { return rows_; }
    size_t rowCount() const { return rows_.size(); }
    const TextureRecord& row(size_t index) const { return rows_.at(index); }
    // Whether the last open offered to cut unneeded bytes, and how many; whether they were cut.
    std::optional<int64_t> trailingBytes() const { return trailingBytes_; }
    // What the last reading of the rows found that can't be real (sizes no file holds).
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Why the file is damaged ("this dictionary is damaged: ..."), or empty: the rows are those that
    // read whole before the damage, and every change but undoing one's own is refused with it.
    const std::string& damage() const { return damage_; }
    bool trimmed() const { return trimmed_; }

    // Whether the rows come from the file's chunks (a well-formed stream) and what it says beyond them.
    const std::optional<DictionaryStream>& stream() const { return stream_; }
    // The file's length when the rows were read.
    int64_t fileSize() const { return stamp_ ? stamp_->size : 0; }
    // Why nothing may be written to the dictionary (the file or its folder can't be written, the
    // file could not be read whole, or it is no dictionary), or empty when changes may go ahead.
    const std::string& readOnlyReason() const { return readOnly_; }
    bool readOnly() const { return !readOnly_.empty(); }

    // Subscribes an observer to the document's events (document_events.h) until it is removed; an
    // observer may remove itself from inside an event.
    void addObserver(DocumentObserver& observer);
    void removeObserver(DocumentObserver& observer);
    // Whether a change of this document left a file that was a well-formed stream no longer
    // reading as one; the next open, or the change that gives the stream back, clears it.
    bool streamLost() const { return streamLost_; }
    void setWriteHooks(WriteHooks hooks) { hooks_ = std::move(hooks); }
    // Told how far the file writes of the commands that follow have come (bytes of the staged
    // file); returning false cancels the write, and the dictionary stays as it was.
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // --- pictures -------------------------------------------------------------------------------
    // Fills `picture` with the row's texture as the window shows it; false when the row's depth has
    // no picture (the picture is left as it was). A raster that runs past the end of the file
    // leaves the rows read in the picture and throws "Read beyond end of file".
    bool picture(size_t row, PictureMode mode, Bitmap& picture, const PictureHooks& hooks = {}) const;
    // Whether the row has a picture at all: a texture of a format or depth the editor decodes.
    bool hasPicture(size_t row) const;
    // What export says of a row without a picture: "nothing to export", with the reason where the
    // row's codec gives one ("nothing to export: PS2 texture of an unknown layout").
    std::string nothingToExport(size_t row) const;
    // Whether the row's format stores an alpha of its own (else its alpha picture is opaque, or,
    // for grey levels of no known format, the same grey).
    bool hasOwnAlpha(size_t row) const;
    // The mip levels of the row that can be shown one by one: those the file stores for a texture
    // whose raster format is known, level 0 alone for any other with a picture; 0 without one.
    size_t levelCount(size_t row) const;
    // Level `level` of the row (below levelCount) as a 32-bit picture: its colour with its alpha, or
    // its alpha as grey. False when the row has no such level.
    bool levelPicture(size_t row, size_t level, PictureMode mode, Bitmap& picture) const;
    // The row's colour and alpha pictures blended into a 24-bit picture: every byte
    // (colourWeight * colour + alphaWeight * alpha) / (colourWeight + alphaWeight), rounded down.
    // False when the row has no picture.
    bool mixPicture(size_t row, int colourWeight, int alphaWeight, Bitmap& mixed) const;
    // Saves a picture under chosenPath: PNG when the name ends in ".png", else a BMP file with the
    // extension replaced by ".bmp" (added when it has none); an alpha view goes to PNG as grey.
    // A file it replaces is replaced whole or not at all. Returns the path written.
    static std::string savePicture(const Bitmap& picture, const std::string& chosenPath,
                                   PictureMode mode = PictureMode::Colour);
    // The path savePicture writes for a chosen path.
    static std::string exportPathFor(const std::string& chosenPath);
    // The row's picture saved as savePicture does; false (nothing written) when it has none. A
    // name ending in ".dds" takes the texture's levels as ddsOfRow gives them (level 0 alone with
    // `levelZeroOnly`); the alpha view is refused there (kDdsAlphaRefusal).
    std::optional<std::string> exportRow(size_t row, PictureMode mode, const std::string& chosenPath,
                                         bool levelZeroOnly = false) const;
    // The name the export dialog starts with: the texture name, else the alpha name, else lastName.
    std::string exportName(size_t row, const std::string& lastName) const;
    // The rows' pictures into `folder` (made when missing) as STEM.bmp or STEM.png, the stems of
    // exportStems; a file standing there is replaced whole or not at all, a link is replaced;
    // STEM.tga, STEM.dds as exportRow writes them.
    ExportAllReport exportRows(const std::vector<size_t>& rows, const std::string& folder, PictureMode mode,
                               PictureFile format = PictureFile::Bmp, const Progress& progress = {},
                               bool levelZeroOnly = false) const;
    ExportAllReport exportAll(const std::string& folder, PictureMode mode, PictureFile format = PictureFile::Bmp,
                              const Progress& progress = {}, bool levelZeroOnly = false) const;
    // The stem of each row in an export folder (none for a row without a picture).
    std::vector<std::optional<std::string>> exportStems() const;

    // --- commands -------------------------------------------------------------------------------
    // Each throws Refusal with the system's text when it refuses, before anything is written, and
    // the platform's errors when a file step fails; the dictionary is then as it was.
    void importPicture(size_t row, const std::string& picturePath, const ImportOptions& options);
    // The name field's 32 stored bytes, NULs included.
    std::string storedName(size_t row, NameKind which) const;
    // Writes the name when it differs from the stored field as a whole; returns whether it wrote.
    // A name of more than 31 bytes is refused (kNameTooLongRefusal).
    bool rename(size_t row, NameKind which, const std::string& name);
    // Another row whose texture name is `name` (up to its NUL), the first of them, if any.
    std::optional<size_t> otherRowNamed(size_t row, const std::string& name) const;
    // The warning of a texture name another texture holds: the game takes the first.
    static std::string duplicateNameWarning(const std::string& name);
    // One line for each texture name more than one row holds ("rows 3 and 7 are both named NAME:
    // the game takes the first"), the rows 1-based, in the order of their first rows.
    std::vector<std::string> duplicateNames() const;
    void setAlphaUsed(size_t row, bool used);
    void deleteTexture(size_t row);
    // Whether delete would go ahead: a dictionary keeps at least one texture.
    bool canDelete() const { return rows_.size() > 1; }
    void duplicateTexture(size_t row);
    void appendNewImage();
    // The sixteen header fields as the info grid shows them, read from the file.
    std::array<std::string, kInfoFieldCount> headerTexts(size_t row) const;
    // Their labels, by the row's platform (a PS2 texture's are its raster header's fields).
    std::array<std::string, kInfoFieldCount> headerLabels(size_t row) const;
    // Converts the texts that differ from the fields' own and writes the header; a text that does
    // not convert throws ConvertError with nothing written. The rows are read again after the
    // write: the fields may change how the file reads, and stream() tells whether it still reads as
    // a well-formed stream. An edit after which the file would no longer read as it does is
    // refused with headerEditRisk's text unless `force`; forced, it stays undoable.
    void writeHeaderFields(size_t row, const std::array<std::string, kInfoFieldCount>& texts, bool force = false);
    // What the edit would break, naming the field ("this field is the dictionary's texture count:
    // the file will no longer read"), or none when the file would read as it does now.
    std::optional<std::string> headerEditRisk(size_t row, const std::array<std::string, kInfoFieldCount>& texts) const;

    // Writes a new dictionary of one placeholder texture under chosenPath with its extension
    // replaced by ".txd" and returns that path.
    static std::string createDictionary(const std::string& chosenPath);

    // --- undo (document_undo.cpp) ---------------------------------------------------------------
    // Keeps every change from now on for undo and redo, with copies (where hard links can't be
    // made) in `cacheFolder`. Also removes what a killed window left there and beside the file.
    void enableUndo(const std::string& cacheFolder);
    bool canUndo() const;
    bool canRedo() const;
    // Whether undo and redo may write: a dictionary the document's own change left damaged still can.
    bool historyWritable() const { return !readOnly() || !damage_.empty(); }
    // What the next undo or redo gives back, e.g. "rename" or "delete" (empty when there is none).
    std::string undoName() const;
    std::string redoName() const;
    // Gives back the file as it was before the last change not undone (or after the last one
    // undone), through the same staged write or in-place write that made it. Refused, with a
    // message, when another program changed the file since.
    void undo();
    void redo();

    // --- batch work (document_batch.cpp) ---------------------------------------------------------
    // Every PNG or BMP picture in `folder` whose name without its extension is a row's export stem
    // (exportStems: every file an export writes matches its texture again, case as written) goes
    // into that row, all in one staged write. Nothing is written when nothing matched, when one
    // matched picture was refused or could not be read, or when `progress` cancelled.
    BatchImportReport importFolder(const std::string& folder, const ImportOptions& options,
                                   const Progress& progress = {});
    // The same for the picture files `paths` (any order; a file that is no PNG, BMP, DDS or TGA file
    // by its extension is skipped),
    // each into the row its name matches: the report names them by their paths.
    BatchImportReport importPictures(const std::vector<std::string>& paths, const ImportOptions& options,
                                     const Progress& progress = {});
    // A new dictionary under chosenPath (its extension replaced by ".txd", as createDictionary does)
    // of every PNG or BMP picture in `folder`, in the byte order of their file names: palette
    // pictures as PAL8 textures, every other as 8888, named after their files (cut to 32 bytes,
    // with a warning). Returns the path written and the warnings.
    static BuildReport buildDictionary(const std::string& chosenPath, const std::string& folder,
                                       const Progress& progress = {});

    // --- a texture's format, size and mip chain (document_transform.cpp) --------------------------
    // Each is one layout change of the row's texture alone; every other texture stays byte for byte.
    // Converts the row's texture to `format`: level 0 decoded and encoded again, the chain made
    // again from it, the header's fields following the format.
    // Returns how far level 0 came out, or nothing when the texture is already in `format`.
    std::optional<ConversionQuality> convertTexture(size_t row, RasterFormat format,
                                                    DxtQuality quality = DxtQuality::Normal);
    // Converts every one of `rows` that can be in one staged write, one undo step: a row the single
    // conversion would refuse, or whose texture can't be read, is skipped with the reason; nothing is
    // written when none is left to convert, when `options.strict` and one was skipped, or when
    // `progress` (told of the textures done) cancels. The textures are encoded on `options.jobs`
    // threads, and the bytes are the same for any number of them.
    ConvertReport convertRows(const std::vector<size_t>& rows, RasterFormat format, const ConvertOptions& options = {},
                              const Progress& progress = {});
    // Refuses, before anything else, a conversion the document would refuse (the same Refusal).
    void checkConversion(size_t row, RasterFormat format) const;
    // Whether converting the row to `format` would drop an alpha the texture uses.
    bool conversionLosesAlpha(size_t row, RasterFormat format) const;
    // What converting the row to `format` (named `name`) does that the user should be told, or
    // empty: the alpha made 0 or 255, the alpha lost, the colours made grey.
    std::string conversionWarning(size_t row, RasterFormat format, const std::string& name) const;
    // Makes a full mip chain from level 0 (on) or keeps level 0 alone (off).
    void setMipChain(size_t row, bool on);
    // Scales the row's texture to width x height (each 1 to 4096), its chain made again.
    void resizeTexture(size_t row, int width, int height);

    // --- several rows at once (document_rows.cpp) ---------------------------------------------------
    // Each is one staged write and one undo step over the rows given (document rows, any order).
    // Deletes the rows; deleting every row is refused with the message of the last texture.
    void deleteTextures(const std::vector<size_t>& rows);
    // Appends a copy of each row, in row order.
    void duplicateTextures(const std::vector<size_t>& rows);
    // The one-row changes over several rows (convertRows converts them): a row that the one-row
    // change refuses is passed over and listed; a row already as asked is left as it is. Nothing is
    // written when no row changes.
    RowsReport setMipChains(const std::vector<size_t>& rows, bool on);
    RowsReport resizeTextures(const std::vector<size_t>& rows, int width, int height);
    RowsReport setAlphaUsed(const std::vector<size_t>& rows, bool used);

private:
    // Reads the rows from reader_, telling the observers as it goes. `afterChange`: a change of this
    // document made the file what it is now (so that a stream it lost is told).
    std::exception_ptr readRows(const TrimQuestion& askTrim, bool afterChange = false);
    void tell(const std::function<void(DocumentObserver&)>& event);
    // Tells whether changes may be written, when that changed since it was last told.
    void tellWritable();
    void setStreamLost(bool lost);
    // Drops everything read of a file.
    void forgetRows();
    // The frame of every change: stale staged copies of the dictionary go, the lock is taken (the
    // one open of the dictionary, for writing, so a file the user may not write is refused with the
    // open's own error), a dictionary read-only for another reason is refused, and `change` runs
    // while the lock is held. The file the change leaves is the one the document reads from then.
    // `undoing`: the change gives back one of the document's own, which a damage it made never blocks.
    void underLock(const std::function<void(ChangeTransaction&)>& change, bool undoing = false);
    Storage::LockOptions lockOptions() const;
    // Refuses a change of a file the user may not write (the error an open for writing gives) or of
    // a dictionary that is read-only for another reason, before anything else is read.
    void checkWritable() const;
    // Refuses (and reloads) when the file under the lock no longer holds the rows the document read.
    void checkRowsUnchanged(ChangeTransaction& change);
    // Refuses (and reloads) an in-place write when the row's header under the lock is not the one held.
    void checkHeaderUnchanged(ChangeTransaction& change, const TextureRecord& row);
    // Writes a file of the textures `build` gives (it runs under the lock, on rows known to be the
    // file's, reading what it keeps from the locked file) and reads the rows again.
    using LayoutBuild = std::function<std::vector<TextureOut>(DictionaryFile& dictionary)>;
    void rewrite(const LayoutBuild& build, const char* name, bool editorMark = false);
    std::vector<TextureOut> unchangedRows() const;
    std::optional<std::string> headerEditRisk(DictionaryFile& file, size_t row,
                                              const std::array<std::string, kInfoFieldCount>& texts) const;
    // Refuses every change of a texture of another platform than the PC.
    void checkEditable(const TextureRecord& row) const;
    // The batch import's work: the matched pictures go into their rows in one write named `step`.
    void importPictureFiles(const std::vector<BatchPicture>& files, const ImportOptions& options,
                            const Progress& progress, BatchImportReport& report, const char* step);
    void noteOwnWrite(bool stampWasCurrent);
    // One row's change of its texture, made under the lock from the row and the locked file.
    using RowChange = std::function<TextureOut(DictionaryFile& dictionary, const TextureRecord& row)>;
    // The change that making or clearing the mip chain, resizing or the alpha used switch makes of a row;
    // none when the row is already as asked. Each refuses (Refusal) a row it can't change.
    std::optional<RowChange> mipChainOf(size_t row, bool on) const;
    std::optional<RowChange> resizeOf(size_t row, int width, int height) const;
    std::optional<RowChange> alphaUsedOf(size_t row, bool used) const;
    // Writes the file again with each row's change made, in one step named `name`.
    void rewriteRows(const std::vector<std::pair<size_t, RowChange>>& changes, const char* name);
    // The change of each row that `changeOf` gives, rows it refuses passed over, in one step.
    RowsReport changeRows(const std::vector<size_t>& rows,
                          const std::function<std::optional<RowChange>(size_t row)>& changeOf, const char* name);

    std::string path_;
    std::unique_ptr<Storage> storage_;
    // The lock an open for a change took, until that change takes it over.
    std::unique_ptr<LockedStorage> heldLock_;
    // The transaction of a change: under the held lock, or under one taken now.
    std::unique_ptr<ChangeTransaction> beginChange();
    // The dictionary as the rows were read from it: the pictures and header texts are read here.
    mutable DictionaryFile reader_;
    std::vector<TextureRecord> rows_;
    DictionaryHeader header_{};
    std::optional<DictionaryStream> stream_;
    bool walkComplete_ = false;
    std::optional<FileStamp> stamp_;
    std::optional<int64_t> trailingBytes_;
    bool trimmed_ = false;
    std::string readOnly_;
    std::vector<std::string> warnings_;
    std::string damage_;
    std::unique_ptr<UndoHistory> history_;
    std::string undoCache_;
    void keepInPlaceStep(int64_t offset, const TextureHeader& before, const TextureHeader& after, const char* name);
    void undoOrRedo(bool undo);
    std::vector<DocumentObserver*> observers_;
    bool streamLost_ = false;
    bool toldWritable_ = false;
    std::string toldReason_;
    WriteHooks hooks_;
    Progress progress_;
};

}  // namespace pelvanox
