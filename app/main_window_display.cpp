// The main window's display of a row: its picture in the chosen view (colour, alpha, or colour
// over a checkerboard), its header in the alpha used box and the info grid, and what the texture
// is in the status bar.
#include "app/main_window.h"

#include "app/bitmap_image.h"
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "editing/row_texts.h"
#include "kit/check_box.h"

#include <QLabel>

namespace pelvanox {

void MainWindow::showSelectedRow()
{
    if (const auto row = selectedRow()) showRow(*row);
}

void MainWindow::showRow(size_t row)
{
    const bool decodes = document_.hasPicture(row);
    const bool alphaMode = alphaModeBox->isChecked();
    bool headerRead = false;
    showStatus(row);

    PictureHooks hooks;
    hooks.onHeader = [&](const RowHeaderInfo& info) {
        headerRead = true;
        // The box shows the file's state; only the user's change of it writes.
        if (info.alphaUsed) alphaUsedBox->setChecked(*info.alphaUsed);
        if (headerInfo_) headerInfo_->fill(info);
    };
    hooks.setViewVisible = [this](bool visible) { picturePane->setPictureVisible(visible); };

    bool shown = false;
    try {
        shown = document_.picture(row, alphaMode ? PictureMode::Alpha : PictureMode::Colour, picture_, hooks);
    } catch (...) {
        // The rows decoded before the failure stay in the picture.
        if (headerRead && decodes) picturePane->showPicture(picture_);
        throw;
    }
    if (!shown) return;
    // A texture whose format stores no alpha is opaque over the board: a grey level's grey is
    // its colour, not an alpha.
    if (alphaMode || !checkerboardBox->isChecked() || !document_.hasOwnAlpha(row)) {
        picturePane->showPicture(picture_);
        return;
    }
    Bitmap alpha;
    try {
        document_.picture(row, PictureMode::Alpha, alpha);
    } catch (...) {
        picturePane->showPicture(picture_);
        throw;
    }
    picturePane->showImage(overCheckerboard(picture_, alpha));
}

void MainWindow::showStatus(std::optional<size_t> row)
{
    const bool known = row && *row < document_.rowCount();
    const auto latin1 = [](const std::string& text) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    };
    QString format, size, levels;
    if (known) {
        const TextureRecord& record = document_.row(*row);
        const RowKind kind = rowKind(record);
        format = latin1(kind.format);
        const std::string width = rowText(record, kWidthColumn);
        const std::string height = rowText(record, kHeightColumn);
        if (!width.empty() && !height.empty()) size = latin1(width + " x " + height);
        levels = latin1(kind.levels) + (kind.levels == "1" ? " level" : " levels");
    }
    formatLabel->setText(format);
    sizeLabel->setText(size);
    levelsLabel->setText(levels);
    const bool sized = document_.hasFile() && document_.fileSize() > 0;
    fileSizeLabel->setText(sized ? "file " + QString::number(document_.fileSize()) + " bytes" : QString());
}

void MainWindow::showZoom() { zoomLabel->setText(picturePane->zoomText()); }

}  // namespace pelvanox
