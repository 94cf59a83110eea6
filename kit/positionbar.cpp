#include "kit/positionbar.h"

#include "kit/application.h"
#include "kit/paint.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace pelvanox {

Tpositionbar::Tpositionbar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    resize(80, 23);
}

QSize Tpositionbar::sizeHint() const
{
    return {80, 23};
}

void Tpositionbar::setPosition(std::int32_t v)
{
    storePosition(v);
}

void Tpositionbar::storePosition(std::int64_t v)
{
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    const auto next = static_cast<std::int32_t>(v);
    if (next == position_) return;
    position_ = next;
    if (Ononchange) Ononchange(this);
    if (asociatededit_) asociatededit_->setText(QString::number(position_));
    repaint();
}

void Tpositionbar::setMin(std::int32_t v)
{
    min_ = v;
    repaint();
}

void Tpositionbar::setMax(std::int32_t v)
{
    max_ = v;
    repaint();
}

void Tpositionbar::setColor(const QColor& v)
{
    color_ = v;
    repaint();
}

void Tpositionbar::setBarcolor(const QColor& v)
{
    barcolor_ = v;
    repaint();
}

void Tpositionbar::setAsociatededit(QLineEdit* edit)
{
    asociatededit_ = edit;
}

// The bar and the value from a press are computed exactly in 64-bit integers (every operand is far below 2^63):
// trunc(W * p / 100) and trunc(x * (max - min) / W + min). Done in binary floating point, 0.29 * 100 gives
// 28.999..., so a 100-pixel bar at 29 percent would end at 28 and a press at x = 29 would give 28.
int Tpositionbar::barEnd() const
{
    std::int64_t percent = 0;
    if (max_ != min_)
        percent = (std::int64_t(position_) - min_) * 100 / (std::int64_t(max_) - min_);
    const std::int64_t end = std::int64_t(width()) * percent / 100;
    return static_cast<int>(std::clamp<std::int64_t>(end, -1000000000, 1000000000));
}

void Tpositionbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PixelCanvas canvas(painter);
    const int W = width();
    const int H = height();
    // Beyond the ends the bar is clipped to the control.
    const int e = std::clamp(barEnd(), 0, W);
    canvas.fillRect(e, 0, W, H, color_);
    canvas.fillRect(0, 0, e, H, barcolor_);
}

void Tpositionbar::setPositionFromX(int x)
{
    const std::int64_t W = width();
    if (W <= 0) {
        storePosition(0);
        return;
    }
    // Beyond the ends the value is clamped anyway; bounding x keeps the product in range.
    const std::int64_t at = std::clamp<std::int64_t>(x, -1, W + 1);
    const std::int64_t range = std::int64_t(max_) - min_;
    storePosition((at * range + std::int64_t(min_) * W) / W);
}

void Tpositionbar::mousePressEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        Dragging_ = true;
        setPositionFromX(event->position().toPoint().x());
    });
}

void Tpositionbar::mouseMoveEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        if (Dragging_) {
            setPositionFromX(event->position().toPoint().x());
            repaint();
        }
    });
}

void Tpositionbar::mouseReleaseEvent(QMouseEvent*)
{
    Dragging_ = false;
}

} // namespace pelvanox
