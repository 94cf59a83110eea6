// The main window's batch work: the selected rows exported into a folder, a folder of pictures
// imported into the textures they are named after, each with a progress box while it runs and a
// summary once it is over.
#include "app/main_window.h"

#include "app/command_helpers.h"
#include "app/local_paths.h"
#include "kit/check_box.h"

#include <string>
#include <vector>

namespace pelvanox {

namespace {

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

}  // namespace pelvanox
