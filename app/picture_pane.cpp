#include "app/picture_pane.h"

#include "app/bitmap_image.h"
#include "app/controls.h"
#include "kit/check_box.h"
#include "kit/push_button.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace pelvanox {

const char* const kStartPictureHint = "don't worry about bigger exe, this image is only 33kb";

namespace {

constexpr std::array<int, 8> kZoomSteps = {1, 2, 3, 4, 6, 8, 12, 16};

}  // namespace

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
    headerInfoButton = toolButton(strip_, "toggle image info", {});
    strip_->setFixedHeight(headerInfoButton->height() + 4);
    strip_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    strip_->installEventFilter(this);
    alphaModeBox->setEnabled(false);
    checkerboardBox->setEnabled(false);
    alphaUsedBox->setEnabled(false);
    headerInfoButton->setEnabled(false);

    scrollArea = new QScrollArea(this);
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
    scrollArea->setWidget(pictureLabel);

    layoutStrip();
    column->addWidget(strip_);
    column->addWidget(scrollArea, 1);
}

void PicturePane::enableControls(bool viewing, bool writing)
{
    alphaModeBox->setEnabled(viewing);
    checkerboardBox->setEnabled(viewing);
    alphaUsedBox->setEnabled(writing);
    if (viewing) pictureLabel->setToolTip(QString());
}

void PicturePane::setPictureVisible(bool visible) { pictureLabel->setVisible(visible); }

void PicturePane::showPicture(const Bitmap& picture) { showImage(imageOf(picture)); }

void PicturePane::showImage(const QImage& image)
{
    // The pixmap owns its pixels: the picture's buffer is replaced by the next display.
    pictureLabel->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    applyZoom();
}

void PicturePane::applyZoom()
{
    const QSize own = pictureLabel->pixmap().size();
    if (own.isEmpty()) {
        pictureLabel->resize(0, 0);
        return;
    }
    if (zoom_ == Zoom::Factor) {
        pictureLabel->resize(own * factor_);
        return;
    }
    const QSize room = scrollArea->viewport()->size();
    const double scale = std::max(std::min(static_cast<double>(room.width()) / own.width(),
                                           static_cast<double>(room.height()) / own.height()),
                                  1e-3);
    pictureLabel->resize(std::max(1, static_cast<int>(std::floor(own.width() * scale))),
                         std::max(1, static_cast<int>(std::floor(own.height() * scale))));
}

void PicturePane::setZoom(Zoom zoom, int factor)
{
    zoom_ = zoom;
    factor_ = factor;
    applyZoom();
    if (zoomChanged) zoomChanged();
}

void PicturePane::fitToPane() { setZoom(Zoom::Fit, factor_); }

void PicturePane::showActualSize() { setZoom(Zoom::Factor, 1); }

double PicturePane::shownScale() const
{
    const int own = std::max(1, pictureLabel->pixmap().width());
    return zoom_ == Zoom::Fit ? static_cast<double>(pictureLabel->width()) / own : factor_;
}

void PicturePane::zoomIn()
{
    // From a fitted picture the next step is the first one larger than it shows now.
    const double now = shownScale();
    for (int step : kZoomSteps)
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
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (*step < now) {
            setZoom(Zoom::Factor, *step);
            return;
        }
    setZoom(Zoom::Factor, 1);
}

QString PicturePane::zoomText() const
{
    if (zoom_ == Zoom::Fit) return QStringLiteral("fit");
    return factor_ == 1 ? QStringLiteral("1:1") : QString::number(factor_) + "x";
}

bool PicturePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == strip_ && event->type() == QEvent::Resize) layoutStrip();
    if (watched == scrollArea->viewport()) {
        if (event->type() == QEvent::Resize && zoom_ == Zoom::Fit) applyZoom();
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                if (wheel->angleDelta().y() > 0) zoomIn();
                if (wheel->angleDelta().y() < 0) zoomOut();
                wheel->accept();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PicturePane::layoutStrip()
{
    const int middle = strip_->height() / 2;
    int x = 2;
    for (CheckBox* box : {alphaModeBox, checkerboardBox, alphaUsedBox}) {
        box->move(x, middle - box->height() / 2);
        x = box->geometry().right() + 5;
    }
    const int boxesEnd = x - 1;
    headerInfoButton->move(std::max(boxesEnd, strip_->width() - headerInfoButton->width() - 2), 2);
}

}  // namespace pelvanox
