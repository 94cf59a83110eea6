// The document's pictures: the display of a row, and export of one row or of every row.
#include "editing/document.h"

#include "codecs/bmp.h"
#include "codecs/display.h"
#include "codecs/mix.h"
#include "editing/export.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <cerrno>
#include <filesystem>
#include <set>

namespace pelvanox {

bool Document::picture(size_t index, PictureMode mode, Bitmap& picture, const PictureHooks& hooks) const
{
    const TextureRecord row = this->row(index);
    DisplayHooks display;
    if (hooks.onHeader)
        display.onHeader = [&](const HeaderInfo& info) { hooks.onHeader(RowHeaderInfo{info.alphaUsed, info.texts}); };
    display.setViewVisible = hooks.setViewVisible;
    return displayTexture(path_, row, mode == PictureMode::Alpha, picture, display);
}

bool Document::hasPicture(size_t index) const { return rowFormat(row(index)).decode != Decode::None; }

bool Document::mixPicture(size_t index, int colourWeight, int alphaWeight, Bitmap& mixed) const
{
    // The two pictures stay from one redraw to the next (the bar moves over the same row), so a
    // redraw reads into buffers it already has; pictures larger than a 2048 x 2048 one are let go.
    constexpr size_t kKeptBytes = size_t{16} << 20;
    thread_local Bitmap colour, alpha;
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
    if (!picture(index, PictureMode::Colour, colour) || !picture(index, PictureMode::Alpha, alpha)) return false;
    mixInto(colour, colourWeight, alpha, alphaWeight, mixed);
    return true;
}

std::string Document::savePicture(const Bitmap& picture, const std::string& chosenPath)
{
    return exportBitmap(picture, chosenPath);
}

std::string Document::exportName(size_t index, const std::string& lastName) const
{
    return exportPresetName(row(index), lastName);
}

ExportAllReport Document::exportAll(const std::string& folder, PictureMode mode) const
{
    const std::filesystem::path dir(folder);
    std::filesystem::create_directories(dir);
    ExportAllReport report;
    std::set<std::string> used;
    Bitmap picture;  // one buffer for every row
    DictionaryFile file;  // opened once, at the first row; a failed opening is each row's note
    for (size_t i = 0; i < rows_.size(); ++i) {
        const std::string shown = exportName(i, "texture");
        try {
            if (!file.isOpen()) file = DictionaryFile::openReadOnly(path_);
            if (!displayTexture(file, rows_[i], mode == PictureMode::Alpha, picture)) {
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

}  // namespace pelvanox
