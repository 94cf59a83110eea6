// The main window's undo and redo, and the format changes of a texture: convert, mip chain and
// resize. Each change is one step of the document's history, with the same row selected after it.
#include "app/main_window.h"

#include "app/command_helpers.h"
#include "app/header_info_window.h"
#include "app/latin1.h"
#include "editing/row_texts.h"

#include <QLabel>

#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace pelvanox {

namespace {

// "W x H", the x also as X or the Latin-1 times sign, spaces anywhere between; none for any other
// text. Nine digits at most, so that the numbers fit an int.
std::optional<std::pair<int, int>> parseSize(const std::string& text)
{
    size_t at = 0;
    const auto spaces = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    const auto number = [&]() -> std::optional<int> {
        const size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 10) ++at;
        if (at == start || at - start > 9) return std::nullopt;
        return std::stoi(text.substr(start, at - start));
    };
    spaces();
    const auto width = number();
    spaces();
    if (!width || at == text.size() || (text[at] != 'x' && text[at] != 'X' && text[at] != '\xD7')) return std::nullopt;
    ++at;
    spaces();
    const auto height = number();
    spaces();
    if (!height || at != text.size()) return std::nullopt;
    return std::pair{*width, *height};
}

}  // namespace

void MainWindow::undo() { undoOrRedo(true); }

void MainWindow::redo() { undoOrRedo(false); }

void MainWindow::undoOrRedo(bool undo)
{
    if (!document_.hasFile() || !document_.historyWritable() || !(undo ? document_.canUndo() : document_.canRedo()))
        return;
    runCommand([&] {
        if (undo) document_.undo();
        else document_.redo();
    });
}

void MainWindow::convertSelected(RasterFormat format)
{
    const std::vector<size_t> rows = selectedRows();
    if (rows.empty() || !writable()) return;
    const std::string name(rasterFormatName(format));
    if (rows.size() > 1) {
        // One question for all: whether any of them loses an alpha it uses.
        bool losesAlpha = false;
        if (!runCommand([&] {
                for (size_t row : rows) losesAlpha = losesAlpha || document_.conversionLosesAlpha(row, format);
            }))
            return;
        if (losesAlpha && !dialogs_.confirm("the alpha of some of the textures is lost in " + name + ": convert them?"))
            return;
        changeSelectedRows(
            [&] {
                RowsReport passed;
                const ConvertReport converted = document_.convertRows(rows, format, {.quality = settings_.dxtQuality()});
                for (const ConvertReport::Item& item : converted.skipped) passed.skipped.push_back({item.row, item.text});
                passed.written = converted.written;
                return passed;
            },
            "converted to " + name);
        return;
    }
    const size_t row = rows.front();
    std::string warning;
    if (!runCommand([&] { warning = document_.conversionWarning(row, format, name); })) return;
    if (!warning.empty() && !dialogs_.confirm(warning + ": convert it?")) return;
    std::optional<ConversionQuality> quality;
    if (runCommand([&] { quality = document_.convertTexture(row, format, settings_.dxtQuality()); }) && quality)
        qualityLabel->setText(latin1(qualityText(*quality)));
}

void MainWindow::changeSelectedRows(const std::function<RowsReport()>& change, const std::string& done)
{
    RowsReport report;
    if (!runCommand([&] { report = change(); }, RowAfter::Selection)) return;
    if (!report.skipped.empty()) dialogs_.message(rowsSummary(document_, done, report));
}

void MainWindow::setMipChainOfSelected(bool on)
{
    const std::vector<size_t> rows = selectedRows();
    if (rows.empty() || !writable()) return;
    if (rows.size() > 1) {
        changeSelectedRows([&] { return document_.setMipChains(rows, on); }, on ? "mip chains made" : "mip chains cleared");
        return;
    }
    runCommand([&] { document_.setMipChain(rows.front(), on); });
}

void MainWindow::resizeSelected()
{
    const auto row = selectedRow();
    const std::vector<size_t> rows = selectedRows();
    if (!row || !writable()) return;
    const FocusBack focusBack{this};
    // One question, filled with the current row's size.
    const TextureRecord& record = document_.row(*row);
    const std::string now = rowText(record, kWidthColumn) + " x " + rowText(record, kHeightColumn);
    const auto answer = dialogs_.getText("resize", "new size (width x height):", now);
    // Cancel, or OK on the size as it is, changes nothing.
    if (!answer || *answer == now) return;
    const auto size = parseSize(*answer);
    if (!size) {
        dialogs_.message("'" + shownName(*answer) + "' is not a size: type width x height, such as 64 x 32");
        return;
    }
    if (rows.size() > 1) {
        changeSelectedRows([&] { return document_.resizeTextures(rows, size->first, size->second); }, "resized");
        return;
    }
    runCommand([&] { document_.resizeTexture(*row, size->first, size->second); });
}

}  // namespace pelvanox
