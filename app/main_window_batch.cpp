// The main window's batch work: the selected rows exported into a folder, a folder of pictures
// imported into the textures they are named after, each with a progress box while it runs and a
// summary once it is over; and files dropped on the window.
#include "app/main_window.h"

#include "app/command_helpers.h"
#include "app/local_paths.h"
#include "app/texture_list.h"
#include "editing/refusal.h"
#include "editing/row_texts.h"
#include "kit/check_box.h"

#include <QStatusBar>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pelvanox {

namespace {

constexpr const char* kDroppedOffTheRows = "drop a picture on the row of the texture it goes into";

// The first bytes of a file, as many as it has up to `count`; none when it can't be read.
std::optional<std::string> firstBytes(const std::string& path, size_t count)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// A picture to import: a PNG, BMP or DDS file by its first bytes, or a TGA file (which has no
// signature of its own) by its extension.
bool isPictureFile(const std::string& path)
{
    const std::optional<std::string> head = firstBytes(path, 8);
    if (!head) return false;
    if (head->rfind("\x89PNG\r\n\x1a\n", 0) == 0 || head->rfind("BM", 0) == 0 || head->rfind("DDS ", 0) == 0)
        return true;
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tga";
}

// A file that can be read and whose first chunk is no texture dictionary (type 0x16).
bool isNoDictionary(const std::string& path)
{
    const std::optional<std::string> head = firstBytes(path, 4);
    if (!head) return false;  // the open says why it can't be read
    return head->size() < 4 || *head != std::string("\x16\0\0\0", 4);
}

// A summary lists this many files or textures at most; the rest are counted.
constexpr size_t kListedAtMost = 20;

std::string counted(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Adds "\nTITLE" and one "\nWHAT: WHY" line per entry, at most `room` of them over all lists.
class SummaryText {
public:
    explicit SummaryText(std::string head) : text_(std::move(head)) {}

    void section(const char* title, const std::vector<std::pair<std::string, std::string>>& lines)
    {
        if (lines.empty()) return;
        text_ += std::string("\n") + title;
        for (const auto& [what, why] : lines) {
            if (listed_ == kListedAtMost) {
                ++unlisted_;
                continue;
            }
            text_ += "\n" + what + ": " + why;
            ++listed_;
        }
    }

    std::string text() const { return unlisted_ == 0 ? text_ : text_ + "\n... and " + std::to_string(unlisted_) + " more"; }

private:
    std::string text_;
    size_t listed_ = 0;
    size_t unlisted_ = 0;
};

std::string exportSummary(const ExportAllReport& report, size_t rows, bool cancelled)
{
    SummaryText summary((cancelled ? "cancelled: " : "") + std::to_string(report.written.size()) + " of " +
                        counted(rows, "picture written", "pictures written"));
    std::vector<std::pair<std::string, std::string>> failed, empty;
    for (const ExportAllReport::Note& note : report.notes)
        (note.failed ? failed : empty).emplace_back(shownName(note.name), note.reason);
    summary.section("failed:", failed);
    summary.section("not written:", empty);
    return summary.text();
}

}  // namespace

std::string rowsSummary(const Document& document, const std::string& head, const RowsReport& report)
{
    SummaryText summary(head);
    std::vector<std::pair<std::string, std::string>> lines;
    for (const RowsReport::Skipped& skipped : report.skipped)
        lines.emplace_back("row " + std::to_string(skipped.row + 1) + " (" +
                               shownName(rowText(document.row(skipped.row), kNameColumn)) + ")",
                           skipped.why);
    summary.section("skipped:", lines);
    return summary.text();
}

namespace {

std::string importSummary(const BatchImportReport& report)
{
    std::string head;
    if (report.written()) head = counted(report.matched.size(), "picture imported", "pictures imported");
    else if (report.cancelled) head = "cancelled: nothing imported";
    else if (!report.failed.empty()) head = "nothing imported: " + counted(report.failed.size(), "picture", "pictures") + " failed";
    else head = "nothing imported: no picture is named after a texture";
    const auto lines = [](const std::vector<BatchImportReport::Item>& items) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const BatchImportReport::Item& item : items) out.emplace_back(shownPath(item.file).toStdString(), item.why);
        return out;
    };
    SummaryText summary(head);
    summary.section("failed:", lines(report.failed));
    summary.section("skipped:", lines(report.skipped));
    return summary.text();
}

}  // namespace

void MainWindow::exportSelectedRows()
{
    const std::vector<size_t> rows = selectedRows();
    if (!document_.hasFile() || rows.empty()) return;
    const FocusBack focusBack{this};
    const auto folder = askFolder("exportFolder", "Export selected", exportFolderName);
    if (!folder) return;
    const std::optional<bool> png = dialogs_.ask("save as PNG?");
    if (!png) return;
    const PictureMode mode = alphaModeBox->isChecked() ? PictureMode::Alpha : PictureMode::Colour;
    ExportAllReport report;
    bool cancelled = false;
    {
        // The box goes before the summary comes.
        const Dialogs::Progress shown = dialogs_.progress("exporting pictures...");
        report = document_.exportRows(rows, *folder, mode, *png ? PictureFile::Png : PictureFile::Bmp,
                                      [&](size_t done, size_t total) {
                                          if (!shown(done, total) && done < total) cancelled = true;
                                          return !cancelled;
                                      });
    }
    dialogs_.message(exportSummary(report, rows.size(), cancelled));
}

void MainWindow::importFolder()
{
    if (!writable()) return;
    const FocusBack focusBack{this};
    const auto folder = askFolder("importFolder", "Import folder", importFolderName);
    if (!folder) return;
    const ImportOptions options = importOptions();
    BatchImportReport report;
    const bool completed = runCommand([&] {
        // The box lives inside the command, so that it has gone before a refusal is shown.
        const Dialogs::Progress shown = dialogs_.progress("importing pictures...");
        // The one write of the batch goes on in the same box.
        document_.setProgress(shown);
        report = document_.importFolder(*folder, options, shown);
    });
    if (completed) dialogs_.message(importSummary(report));
}

void MainWindow::filesDropped(const QList<QByteArray>& paths, QPoint at)
{
    if (paths.isEmpty()) return;
    std::vector<std::string> pictures;
    for (const QByteArray& path : paths)
        if (isPictureFile(path.toStdString())) pictures.push_back(path.toStdString());
    if (pictures.empty()) {
        const std::string first = paths.front().toStdString();
        if (isNoDictionary(first)) {
            dialogs_.message(kNotADictionaryRefusal);
            return;
        }
        open(first);
        return;
    }
    const QPoint inList = textureList->viewport()->mapFrom(this, at);
    const QModelIndex shown =
        textureList->viewport()->rect().contains(inList) ? textureList->indexAt(inList) : QModelIndex();
    if (!document_.hasFile() || !shown.isValid()) {
        statusBar()->showMessage(kDroppedOffTheRows);
        return;
    }
    if (!writable()) {
        dialogs_.message(document_.readOnlyReason());
        return;
    }
    if (pictures.size() == 1) {
        const size_t row = textureList->sourceRow(shown);
        const std::string question = "import " + shownFileName(pictures.front()).toStdString() + " into " +
                                     shownName(rowText(document_.row(row), kNameColumn)) + "?";
        if (!dialogs_.confirm(question)) return;
        textureList->selectRow(row);
        importInto(row, pictures.front());
        return;
    }
    const ImportOptions options = importOptions();
    BatchImportReport report;
    const bool completed = runCommand([&] {
        const Dialogs::Progress shownProgress = dialogs_.progress("importing pictures...");
        document_.setProgress(shownProgress);
        report = document_.importPictures(pictures, options, shownProgress);
    });
    if (completed) dialogs_.message(importSummary(report));
}

}  // namespace pelvanox
