#include "kit/position_bar.h"

#include "kit/application.h"
#include "kit/paint.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace pelvanox {

PositionBar::PositionBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    resize(80, 23);
}

QSize PositionBar::sizeHint() const
{
    return {80, 23};
}

void PositionBar::setValue(std::int32_t value)
{
    storeValue(value);
}

void PositionBar::storeValue(std::int64_t v)
{
    if (v < minimum_) v = minimum_;
    if (v > maximum_) v = maximum_;
    const auto next = static_cast<std::int32_t>(v);
    if (next == value_) return;
    value_ = next;
    emit valueChanged(value_);
    if (associatedEdit_) associatedEdit_->setText(QString::number(value_));
    repaint();
}

void PositionBar::setMinimum(std::int32_t v)
{
    minimum_ = v;
    repaint();
}

void PositionBar::setMaximum(std::int32_t v)
{
    maximum_ = v;
    repaint();
}

void PositionBar::setBackgroundColor(const QColor& v)
{
    backgroundColor_ = v;
    repaint();
}

void PositionBar::setBarColor(const QColor& v)
{
    barColor_ = v;
    repaint();
}

void PositionBar::setAssociatedEdit(QLineEdit* edit)
{
    associatedEdit_ = edit;
}

// The bar and the value from a press are computed exactly in 64-bit integers (every operand is far below 2^63):
// trunc(W * p / 100) and trunc(x * (max - min) / W + min). Done in binary floating point, 0.29 * 100 gives
// 28.999..., so a 100-pixel bar at 29 percent would end at 28 and a press at x = 29 would give 28.
int PositionBar::barEnd() const
{
    std::int64_t percent = 0;
    if (maximum_ != minimum_)
        percent = (std::int64_t(value_) - minimum_) * 100 / (std::int64_t(maximum_) - minimum_);
    const std::int64_t end = std::int64_t(width()) * percent / 100;
    return static_cast<int>(std::clamp<std::int64_t>(end, -1000000000, 1000000000));
}

void PositionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PixelCanvas canvas(painter);
    const int W = width();
    const int H = height();
    // Beyond the ends the bar is clipped to the control.
    const int e = std::clamp(barEnd(), 0, W);
    canvas.fillRect(e, 0, W, H, backgroundColor_);
    canvas.fillRect(0, 0, e, H, barColor_);
}

void PositionBar::setValueFromX(int x)
{
    const std::int64_t W = width();
    if (W <= 0) {
        storeValue(0);
        return;
    }
    // Beyond the ends the value is clamped anyway; bounding x keeps the product in range.
    const std::int64_t at = std::clamp<std::int64_t>(x, -1, W + 1);
    const std::int64_t range = std::int64_t(maximum_) - minimum_;
    storeValue((at * range + std::int64_t(minimum_) * W) / W);
}

void PositionBar::mousePressEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        dragging_ = true;
        setValueFromX(event->position().toPoint().x());
    });
}

void PositionBar::mouseMoveEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        if (dragging_) {
            setValueFromX(event->position().toPoint().x());
            repaint();
        }
    });
}

void PositionBar::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

} // namespace pelvanox
