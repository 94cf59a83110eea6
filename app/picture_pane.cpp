/*
 * Shows a picture under a strip of controls, scales it, and turns mouse positions back into
 * texels. A new image becomes the label's pixmap at its own size; applyZoom then sizes only the
 * label, from the pixmap's size and the zoom, and the label's painting stretches the pixmap over
 * that area. Zoom changes go through setZoom, which stores the mode and factor, resizes and then
 * notifies. An event filter on the label and the scroll area's viewport feeds in mouse moves,
 * wheel turns and resizes.
 */
#include "app/picture_pane.h"

#include "app/bitmap_image.h"
#include "app/controls.h"
#include "app/flow_layout.h"
#include "kit/check_box.h"
#include "kit/push_button.h"

#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace pelvanox {

const char* const kStartPictureHint = "don't worry about bigger exe, this image is only 33kb";

namespace {

// Must stay in ascending order: the searches below stop at the first match or keep the last one,
// and take the two ends as the limits of the zoom.
constexpr std::array<double, 11> kZoomSteps = {0.125, 0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 16};

}  // namespace

// Stretches the pixmap over the whole label, whatever size applyZoom gave it. Without a pixmap
// QLabel paints instead, which is how the text of showReason appears.
void PictureLabel::paintEvent(QPaintEvent* event)
{
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // Without smooth transformation Qt scales by taking the nearest texel.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), shown);
}

PicturePane::PicturePane(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    strip_ = new QWidget(this);
    alphaModeBox = captionedBox(strip_, "alpha channel mode");
    checkerboardBox = captionedBox(strip_, "checkerboard");
    alphaUsedBox = captionedBox(strip_, "alpha used");
    // No glyph here: at the window's first size the strip has just the room for the caption.
    levelBox = new QComboBox(strip_);
    levelBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    levelBox->hide();
    headerInfoButton = toolButton(strip_, "toggle image info", {});
    // The boxes at the left and the button at the right end, in a second row when the pane is
    // too narrow for one.
    auto* strip = new FlowLayout(strip_);
    strip->setContentsMargins(2, 2, 2, 2);
    for (QWidget* control : {static_cast<QWidget*>(alphaModeBox), static_cast<QWidget*>(checkerboardBox),
                             static_cast<QWidget*>(alphaUsedBox), static_cast<QWidget*>(levelBox)}) {
        strip->addWidget(control);
        strip->addSpacing(4);
    }
    strip->addStretch();
    strip->addWidget(headerInfoButton);
    // The strip's width hint is ignored, so the pane can become narrower than one row of controls
    // and the layout can wrap them.
    strip_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    alphaModeBox->setEnabled(false);
    checkerboardBox->setEnabled(false);
    alphaUsedBox->setEnabled(false);
    headerInfoButton->setEnabled(false);

    scrollArea = new QScrollArea(this);
    // The label's size carries the zoom, so the scroll area must not resize the label to its
    // viewport.
    scrollArea->setWidgetResizable(false);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollArea->viewport()->installEventFilter(this);
    pictureLabel = new PictureLabel;
    pictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureLabel->setContentsMargins(0, 0, 0, 0);
    const QPixmap start(":/pictures/start.png");
    pictureLabel->setPixmap(start);
    pictureLabel->resize(start.size());
    pictureLabel->setToolTip(kStartPictureHint);
    // Without tracking, moves arrive only while a mouse button is held, and the texel under a
    // hovering mouse would go unreported.
    pictureLabel->setMouseTracking(true);
    pictureLabel->installEventFilter(this);
    scrollArea->setWidget(pictureLabel);

    column->addWidget(strip_);
    column->addWidget(scrollArea, 1);
}

// The alpha used box needs a writable file because changing it writes; the others only change the
// view. The start picture's hint goes with the first file viewed.
void PicturePane::enableControls(bool viewing, bool writing)
{
    alphaModeBox->setEnabled(viewing);
    checkerboardBox->setEnabled(viewing);
    alphaUsedBox->setEnabled(writing);
    if (viewing) pictureLabel->setToolTip(QString());
}

// Refills the level list with the signals blocked, so that clearing and filling it does not look
// like a choice by the user. With a count of 0 or 1 the box stays empty and hidden, and
// chosenLevel gives 0. Sizes halve per level but stop at 1: level 5 of 64 x 16 is listed as 2 x 1.
void PicturePane::setLevels(size_t count, int width, int height)
{
    const QSignalBlocker quiet(levelBox);
    levelBox->clear();
    for (size_t level = 0; count > 1 && level < count; ++level) {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        levelBox->addItem(QStringLiteral("level %1 (%2 x %3)").arg(level).arg(w).arg(h));
    }
    levelBox->setVisible(count > 1);
    levelBox->adjustSize();
}

size_t PicturePane::chosenLevel() const
{
    // A box with no current item has index -1, which must not reach the cast to size_t.
    return levelBox->count() > 1 ? static_cast<size_t>(std::max(0, levelBox->currentIndex())) : 0;
}

void PicturePane::setPictureVisible(bool visible) { pictureLabel->setVisible(visible); }

void PicturePane::showPicture(const Bitmap& picture) { showImage(imageOf(picture)); }

void PicturePane::showImage(const QImage& image)
{
    // The pixmap owns its pixels: the picture's buffer is replaced by the next display.
    pictureLabel->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    applyZoom();
}

// Setting the text drops the pixmap, so texelAt finds no texel and applyZoom keeps the size
// adjusted here. The label is made visible because setPictureVisible may have hidden it.
void PicturePane::showReason(const QString& reason)
{
    pictureLabel->setText(reason);
    pictureLabel->setVisible(true);
    pictureLabel->adjustSize();
}

void PicturePane::applyZoom()
{
    const QSize own = pictureLabel->pixmap().size();
    // A label with a reason keeps its size; one with neither picture nor text shrinks to nothing.
    if (own.isEmpty()) {
        if (pictureLabel->text().isEmpty()) pictureLabel->resize(0, 0);
        return;
    }
    // At least one pixel stays in each direction: 3 texels at 0.125 would otherwise floor to 0.
    if (zoom_ == Zoom::Factor) {
        pictureLabel->resize(std::max(1, static_cast<int>(std::floor(own.width() * factor_))),
                             std::max(1, static_cast<int>(std::floor(own.height() * factor_))));
        return;
    }
    const QSize room = scrollArea->viewport()->size();
    // The smaller ratio lets the whole picture fit: 256 x 128 in a room of 640 x 480 gives 2.5 and
    // 3.75, so it is shown at 2.5 as 640 x 320. The lower bound keeps the scale above zero when
    // the viewport has no room.
    const double scale = std::max(std::min(static_cast<double>(room.width()) / own.width(),
                                           static_cast<double>(room.height()) / own.height()),
                                  1e-3);
    pictureLabel->resize(std::max(1, static_cast<int>(std::floor(own.width() * scale))),
                         std::max(1, static_cast<int>(std::floor(own.height() * scale))));
}

// Notifies only after the label is resized, so a listener reads the new zoom and size.
void PicturePane::setZoom(Zoom zoom, double factor)
{
    zoom_ = zoom;
    factor_ = factor;
    applyZoom();
    if (zoomChanged) zoomChanged();
}

// Passes the present factor through, so fitting does not lose it.
void PicturePane::fitToPane() { setZoom(Zoom::Fit, factor_); }

void PicturePane::showActualSize() { setZoom(Zoom::Factor, 1); }

// Rounds down to a step: 5 becomes 4, and anything above 16 becomes 16. A factor below the
// smallest step becomes 0.125.
void PicturePane::setZoomFactor(double factor)
{
    double step = kZoomSteps.front();
    for (double s : kZoomSteps)
        if (s <= factor) step = s;
    setZoom(Zoom::Factor, step);
}

// Maps a label position to a texel by the ratio of the two sizes: x 100 in a label 256 wide
// showing 64 texels is texel 25. The product is taken in 64 bits so that it cannot overflow an
// int.
std::optional<QPoint> PicturePane::texelAt(QPoint inLabel) const
{
    const QSize own = pictureLabel->pixmap().size();
    const QSize shown = pictureLabel->size();
    if (own.isEmpty() || shown.isEmpty() || !pictureLabel->rect().contains(inLabel)) return std::nullopt;
    const int x = static_cast<int>(static_cast<int64_t>(inLabel.x()) * own.width() / shown.width());
    const int y = static_cast<int>(static_cast<int64_t>(inLabel.y()) * own.height() / shown.height());
    return QPoint(std::min(x, own.width() - 1), std::min(y, own.height() - 1));
}

// A fitted picture has no stored scale, so it is measured from the label's width. Without a pixmap
// the divisor is 1, not 0.
double PicturePane::shownScale() const
{
    const int own = std::max(1, pictureLabel->pixmap().width());
    return zoom_ == Zoom::Fit ? static_cast<double>(pictureLabel->width()) / own : factor_;
}

void PicturePane::zoomIn()
{
    // From a fitted picture the next step is the first one larger than it shows now.
    const double now = shownScale();
    for (double step : kZoomSteps)
        if (step > now) {
            setZoom(Zoom::Factor, step);
            return;
        }
    // A picture fitted beyond the largest step stays as it is.
    if (zoom_ == Zoom::Factor) setZoom(Zoom::Factor, kZoomSteps.back());
}

void PicturePane::zoomOut()
{
    const double now = shownScale();
    // Searching from the largest step down finds the nearest smaller one: from a fitted 2.5 it is
    // 2.
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (*step < now) {
            setZoom(Zoom::Factor, *step);
            return;
        }
    setZoom(Zoom::Factor, kZoomSteps.front());
}

QString PicturePane::zoomText() const
{
    if (zoom_ == Zoom::Fit) return QStringLiteral("fit");
    // Reductions read as a ratio: 0.125 gives 1:8, while a factor of 3 gives 3x.
    if (factor_ < 1) return QStringLiteral("1:") + QString::number(std::lround(1 / factor_));
    return factor_ == 1 ? QStringLiteral("1:1") : QString::number(factor_) + "x";
}

bool PicturePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pictureLabel && texelPointed) {
        if (event->type() == QEvent::MouseMove)
            texelPointed(texelAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        // An empty position tells the listener that the mouse is over no texel any more.
        if (event->type() == QEvent::Leave) texelPointed(std::nullopt);
    }
    if (watched == scrollArea->viewport()) {
        // Only a fitted picture depends on the viewport's size; a fixed factor keeps its label
        // size.
        if (event->type() == QEvent::Resize && zoom_ == Zoom::Fit) applyZoom();
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                if (wheel->angleDelta().y() > 0) zoomIn();
                if (wheel->angleDelta().y() < 0) zoomOut();
                wheel->accept();
                // Consuming the event keeps the area from scrolling while it zooms; a wheel turn
                // without Ctrl goes on and scrolls.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pelvanox
