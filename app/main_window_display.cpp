// The main window's display of a row: its picture in the chosen view (colour, alpha, or colour
// over a checkerboard), its header in the alpha used box and the info grid, and what the texture
// is in the status bar.
#include "app/main_window.h"

#include "app/bitmap_image.h"
#include "app/command_helpers.h"
#include "app/header_info_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "editing/row_texts.h"
#include "kit/check_box.h"

#include <QLabel>

#include <algorithm>

namespace pelvanox {

void MainWindow::showSelectedRow()
{
    if (const auto row = selectedRow()) showRow(*row);
}

void MainWindow::showRow(size_t row)
{
    pointed_.reset();
    pixelLabel->clear();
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
    // A new row shows level 0 and offers its levels; a row of a chain may show another level.
    if (levelsOf_ != row) {
        levelsOf_ = row;
        const TextureRecord& record = document_.row(row);
        picturePane->setLevels(shown ? document_.levelCount(row) : 0, record.header.width, record.header.height);
    }
    if (shown && picturePane->chosenLevel() > 0) {
        Bitmap level;
        if (document_.levelPicture(row, picturePane->chosenLevel(), alphaMode ? PictureMode::Alpha : PictureMode::Colour,
                                   level)) {
            picturePane->showPicture(level);
            return;
        }
    }
    if (!shown) {
        // The pane shows no picture of another row.
        picture_ = Bitmap();
        picturePane->showReason(QString::fromStdString(document_.nothingToExport(row)));
        return;
    }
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

void MainWindow::showTexel(std::optional<QPoint> texel)
{
    const auto row = selectedRow();
    if (!texel || !row || !document_.hasPicture(*row)) {
        pixelLabel->clear();
        return;
    }
    if (!pointed_ || pointed_->row != *row) {
        PointedPictures pictures;
        pictures.row = *row;
        pictures.ownAlpha = document_.hasOwnAlpha(*row);
        document_.picture(*row, PictureMode::Colour, pictures.colour);
        if (pictures.ownAlpha) document_.picture(*row, PictureMode::Alpha, pictures.alpha);
        pointed_ = std::move(pictures);
    }
    const Bitmap& colour = pointed_->colour;
    const int x = texel->x(), y = texel->y();
    if (x >= colour.width() || y >= colour.height()) {
        pixelLabel->clear();
        return;
    }
    const Rgb c = colour.colorAt(x, y);
    const bool alphaKnown = pointed_->ownAlpha && x < pointed_->alpha.width() && y < pointed_->alpha.height();
    const int a = alphaKnown ? pointed_->alpha.colorAt(x, y).red : 255;
    pixelLabel->setText(QStringLiteral("x %1 y %2  R %3 G %4 B %5 A %6").arg(x).arg(y).arg(c.red).arg(c.green).arg(c.blue).arg(a));
}

void MainWindow::showAlphaUsedOfSelection()
{
    const std::vector<size_t> rows = selectedRows();
    if (rows.size() < 2) {
        // One row: the box shows its header again, as the display set it.
        const auto row = selectedRow();
        if (!alphaUsedBox->isPartial() || !row) return;
        alphaUsedBox->setPartial(false);
        const uint32_t used = document_.row(*row).header.has_alpha;
        if (used <= 1) alphaUsedBox->setChecked(used == 1);
        return;
    }
    const auto used = [this](size_t row) { return document_.row(row).header.has_alpha != 0; };
    const bool first = used(rows.front());
    const bool mixed = std::any_of(rows.begin(), rows.end(), [&](size_t row) { return used(row) != first; });
    if (mixed) alphaUsedBox->setPartial(true);
    else alphaUsedBox->setChecked(first);
}

}  // namespace pelvanox
