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
    const auto row = selectedRow();
    if (!row || !writable()) return;
    std::string warning;
    if (!runCommand([&] { warning = document_.conversionWarning(*row, format, std::string(rasterFormatName(format))); }))
        return;
    if (!warning.empty() && !dialogs_.confirm(warning + ": convert it?")) return;
    std::optional<ConversionQuality> quality;
    if (runCommand([&] { quality = document_.convertTexture(*row, format, settings_.dxtQuality()); }) && quality)
        qualityLabel->setText(latin1(qualityText(*quality)));
}

void MainWindow::setMipChainOfSelected(bool on)
{
    const auto row = selectedRow();
    if (!row || !writable()) return;
    runCommand([&] { document_.setMipChain(*row, on); });
}

void MainWindow::resizeSelected()
{
    const auto row = selectedRow();
    if (!row || !writable()) return;
    const FocusBack focusBack{this};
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
    runCommand([&] { document_.resizeTexture(*row, size->first, size->second); });
}

}  // namespace pelvanox
