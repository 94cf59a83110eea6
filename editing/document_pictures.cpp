// The document's pictures: the display of a row, and export of one row or of every row.
#include "editing/document.h"

#include "codecs/dds.h"
#include "codecs/display.h"
#include "codecs/mix.h"
#include "editing/export.h"
#include "editing/export_dds.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/staged_file.h"

#include <cerrno>
#include <filesystem>
#include <set>

namespace pelvanox {

bool Document::picture(size_t index, PictureMode mode, Bitmap& picture, const PictureHooks& hooks) const
{
    // The record is copied, so whatever a hook does to the rows while the display runs can't
    // change it midway.
    const TextureRecord row = this->row(index);
    DisplayHooks display;
    // The wrapper refers to `hooks` by reference, so `display` must not outlive this call. Without
    // a header hook it stays unset.
    if (hooks.onHeader)
        display.onHeader = [&](const HeaderInfo& info) {
            hooks.onHeader(RowHeaderInfo{info.alphaUsed, info.texts, info.labels, info.editable});
        };
    display.setViewVisible = hooks.setViewVisible;
    return displayTexture(reader_, row, mode == PictureMode::Alpha, picture, display);
}

// This is judged from the row's record alone, without reading the picture data, so true doesn't
// promise that the data can be decoded.
bool Document::hasPicture(size_t index) const { return rowFormat(row(index)).decode != Decode::None; }

std::string Document::nothingToExport(size_t index) const
{
    const std::string reason = noPictureReason(row(index));
    return reason.empty() ? "nothing to export" : "nothing to export: " + reason;
}

size_t Document::levelCount(size_t index) const
{
    // The result is 0 for a row without a picture, 1 for a single level, and otherwise the number
    // of levels that were really read, which is not taken from mip_count.
    if (!hasPicture(index)) return 0;
    // A single level is level 0, which the display shows; only a chain is read here.
    if (row(index).header.mip_count <= 1) return 1;
    // A chain that can't be read offers level 0, which the display reports on its own.
    try {
        const std::optional<DdsTexture> levels = ddsOfRow(reader_, row(index), false);
        return levels ? levels->levels.size() : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

bool Document::levelPicture(size_t index, size_t level, PictureMode mode, Bitmap& picture) const
{
    // Each call reads the whole chain again, and unlike levelCount it lets a read error through to
    // the caller.
    const std::optional<DdsTexture> levels = ddsOfRow(reader_, row(index), false);
    // On false `picture` is left untouched.
    if (!levels || level >= levels->levels.size()) return false;
    picture = ddsLevelPicture(*levels, level);
    if (mode == PictureMode::Alpha) {
        for (int y = 0; y < picture.height(); ++y) {
            uint8_t* line = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                uint8_t* texel = line + 4 * x;
                // The alpha has to be spread over the three colours before it is overwritten with
                // 255: a texel of 10, 20, 30, 128 becomes 128, 128, 128, 255, an opaque grey.
                texel[0] = texel[1] = texel[2] = texel[3];
                texel[3] = 255;
            }
        }
        picture.setHasAlpha(false);
    }
    return true;
}

bool Document::hasOwnAlpha(size_t index) const
{
    const RowFormat how = rowFormat(row(index));
    // This asks whether the format can hold alpha, not whether the header's alpha flag is set;
    // rows decoded in another way give false.
    return (how.decode == Decode::Format || how.decode == Decode::Native) && formatHasAlpha(how.format);
}

bool Document::mixPicture(size_t index, int colourWeight, int alphaWeight, Bitmap& mixed) const
{
    // The two pictures stay from one redraw to the next (the bar moves over the same row), so a
    // redraw reads into buffers it already has; pictures larger than a 2048 x 2048 one are let go.
    constexpr size_t kKeptBytes = size_t{16} << 20;
    // The buffers outlast the call and belong to the thread, so all documents drawn on one thread
    // share them, while two threads never touch the same ones.
    thread_local Bitmap colour, alpha;
    // A destructor does the trimming so that it happens on every way out, a failed display or an
    // exception included. The test is strict: a buffer of exactly 16,777,216 bytes is kept.
    struct LetGo {
        ~LetGo()
        {
            for (Bitmap* b : {&colour, &alpha})
                if (b->byteCount() > kKeptBytes) *b = Bitmap();
        }
    } letGo;
    // A 32-bit level's alpha picture is its colour picture's fourth byte: one display serves both.
    if (alphaInColourPicture(rowFormat(row(index)))) {
        if (!picture(index, PictureMode::Colour, colour)) return false;
        mixWithOwnAlpha(colour, colourWeight, alphaWeight, mixed);
        return true;
    }
    // The alpha picture is read only once the colour picture has succeeded, and `mixed` is written
    // only when both are there.
    if (!picture(index, PictureMode::Colour, colour) || !picture(index, PictureMode::Alpha, alpha)) return false;
    mixInto(colour, colourWeight, alpha, alphaWeight, mixed);
    return true;
}

std::string Document::savePicture(const Bitmap& picture, const std::string& chosenPath, PictureMode mode)
{
    return exportPicture(picture, chosenPath, mode == PictureMode::Alpha);
}

std::string Document::exportPathFor(const std::string& chosenPath) { return pelvanox::exportPathFor(chosenPath); }

namespace {

// The row's levels as a DDS file; none for a row without a picture.
std::optional<std::string> ddsFileOf(DictionaryFile& file, const TextureRecord& row, PictureMode mode,
                                     bool levelZeroOnly)
{
    // The refusal comes before any level is read.
    if (mode == PictureMode::Alpha) throw Refusal(kDdsAlphaRefusal);
    const std::optional<DdsTexture> dds = ddsOfRow(file, row, levelZeroOnly);
    if (!dds) return std::nullopt;
    return encodeDds(*dds);
}

}  // namespace

const char* const kDdsAlphaRefusal = "a DDS file holds the texture itself: export the alpha view as PNG, TGA or BMP";

std::optional<std::string> Document::exportRow(size_t index, PictureMode mode, const std::string& chosenPath,
                                               bool levelZeroOnly) const
{
    // The path alone decides the kind of file: a DDS is encoded from the row's levels, any other
    // kind from the picture as displayed. Either way a row without a picture gives no path and
    // writes nothing.
    if (pictureFileOf(chosenPath) == PictureFile::Dds) {
        const std::optional<std::string> dds = ddsFileOf(reader_, row(index), mode, levelZeroOnly);
        if (!dds) return std::nullopt;
        writePictureFile(chosenPath, *dds, false);
        return chosenPath;
    }
    Bitmap shown;
    if (!picture(index, mode, shown)) return std::nullopt;
    return savePicture(shown, chosenPath, mode);
}

std::string Document::exportName(size_t index, const std::string& lastName) const
{
    return exportPresetName(row(index), lastName);
}

std::vector<std::optional<std::string>> Document::exportStems() const
{
    // The result runs parallel to rows_, so a stem's index is its row. The import relies on this
    // to get from a file name to a row.
    std::vector<bool> pictures(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) pictures[i] = hasPicture(i);
    return pelvanox::exportStems(rows_, pictures);
}

ExportAllReport Document::exportRows(const std::vector<size_t>& rows, const std::string& folder, PictureMode mode,
                                     PictureFile format, const Progress& progress, bool levelZeroOnly) const
{
    // Checked once up front, so the command fails as a whole before the folder is created, rather
    // than adding the same note for every row.
    if (format == PictureFile::Dds && mode == PictureMode::Alpha) throw Refusal(kDdsAlphaRefusal);
    const std::filesystem::path dir(folder);
    std::filesystem::create_directories(dir);
    // Stems are worked out over all rows, not just the chosen ones, so a row gets the same file
    // name in a partial export as in a full one.
    const std::vector<std::optional<std::string>> stems = exportStems();
    const char* extension = pictureFileExtension(format);
    ExportAllReport report;
    Bitmap picture;  // one buffer for every row
    // What an interrupted export into this folder left goes once, before the files are written.
    removeStaleStagedFilesIn(folder);
    for (size_t n = 0; n < rows.size(); ++n) {
        // Files written before a cancel stay in the folder and are listed in `written`.
        if (progress && !progress(n, rows.size())) {
            report.cancelled = true;
            return report;
        }
        const size_t i = rows[n];
        const std::string shown = exportName(i, "texture");
        try {
            if (!stems.at(i)) {
                report.notes.push_back({i, shown, nothingToExport(i), false});
                continue;
            }
            // There are three outcomes: bytes to write, no value for a row that has no picture to
            // show, or an exception. The second gives a note that isn't a failure, the third a
            // note that is.
            std::optional<std::string> bytes;
            if (format == PictureFile::Dds)
                bytes = ddsFileOf(reader_, rows_.at(i), mode, levelZeroOnly);
            else if (displayTexture(reader_, rows_.at(i), mode == PictureMode::Alpha, picture))
                bytes = encodePicture(picture, format, mode == PictureMode::Alpha);
            if (!bytes) {
                report.notes.push_back({i, shown, nothingToExport(i), false});
                continue;
            }
            const std::string target = (dir / (*stems[i] + extension)).string();
            writePictureFile(target, *bytes, true, false);
            report.written.push_back(target);
        } catch (const std::exception& e) {
            // One row's error is noted and the loop goes on with the next.
            report.notes.push_back({i, shown, e.what(), true});
        }
    }
    if (progress) progress(rows.size(), rows.size());
    return report;
}

ExportAllReport Document::exportAll(const std::string& folder, PictureMode mode, PictureFile format,
                                    const Progress& progress, bool levelZeroOnly) const
{
    std::vector<size_t> all(rows_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return exportRows(all, folder, mode, format, progress, levelZeroOnly);
}

bool ExportAllReport::failed() const
{
    // Rows that merely had nothing to export have notes too, so an empty `notes` is not the test
    // for success.
    for (const Note& n : notes)
        if (n.failed) return true;
    return false;
}

}  // namespace pelvanox
