#include "app/alpha_mix_window.h"

#include "app/bitmap_image.h"
#include "kit/application.h"
#include "kit/paint.h"
#include "kit/position_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace pelvanox {

namespace {

constexpr int kBarHeight = 20;
constexpr int kLabelWidth = 20;
// Below this the bar would be too short to drag; a narrower picture leaves room at its right.
constexpr int kNarrowest = 120;

}  // namespace

AlphaMixWindow::AlphaMixWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle("alpha image mix view");
    setFont(kitFont("Tahoma"));

    barPanel = new QFrame(this);
    barPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    barPanel->setLineWidth(1);
    auto* row = new QHBoxLayout(barPanel);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    positionBar = new PositionBar(barPanel);
    positionBar->setMinimum(0);
    positionBar->setMaximum(100);
    positionBar->setBackgroundColor(Qt::white);
    positionBar->setBarColor(QColor(0, 0, 255));
    positionBar->setValue(50);
    positionBar->setMinimumWidth(1);
    row->addWidget(positionBar, 1);

    positionLabel = new QLabel("50", barPanel);
    positionLabel->setFixedWidth(kLabelWidth);
    positionLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(positionLabel);

    // Connected after the start position, so building the window draws nothing.
    connect(positionBar, &PositionBar::valueChanged, this,
            [this] { KitApplication::runReporting([this] { positionChanged(); }); }, Qt::DirectConnection);

    mixView = new QLabel(this);
    mixView->move(0, kBarHeight);
    mixView->resize(0, 0);

    fitToContents();
}

void AlphaMixWindow::setSource(const Document* document, SelectedRow selectedRow)
{
    document_ = document;
    selectedRow_ = std::move(selectedRow);
}

void AlphaMixWindow::positionChanged()
{
    positionLabel->setText(QString::number(positionBar->value()));
    drawMix();
    // While the bar is dragged the view is painted at once, without letting other events run in
    // the middle of the drag's own.
    positionLabel->repaint();
    mixView->repaint();
}

void AlphaMixWindow::drawMix()
{
    const std::optional<size_t> row = selectedRow_ ? selectedRow_() : std::nullopt;
    if (!document_ || !row) return;
    Bitmap mixed;
    const int position = positionBar->value();
    if (document_->mixPicture(*row, positionBar->maximum() - position, position, mixed)) showMix(mixed);
}

void AlphaMixWindow::showMix(const Bitmap& mixed)
{
    // The view keeps its own copy; the bitmap may go as soon as this returns.
    const QImage image = imageOf(mixed);
    if (image.isNull()) {
        mixView->clear();
        mixView->resize(0, 0);
    } else {
        mixView->setPixmap(QPixmap::fromImage(image));
        mixView->resize(image.size());
    }
    fitToContents();
}

void AlphaMixWindow::fitToContents()
{
    const int width = std::max(kNarrowest, mixView->width());
    barPanel->setGeometry(0, 0, width, kBarHeight);
    setFixedSize(width, kBarHeight + mixView->height());
}

}  // namespace pelvanox
