#include "kit/positionbar.h"

#include "kit/paint.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

void Tpositionbar::storePosition(double v)
{
    // Clamped in floating point, so a value far outside the range never reaches an integer conversion.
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

int Tpositionbar::barEnd() const
{
    double percent = 0;
    if (max_ != min_)
        percent = std::trunc((double(position_) - min_) * 100 / (double(max_) - min_));
    const double end = std::trunc(width() * (percent * 0.01));
    return static_cast<int>(std::clamp(end, -1e9, 1e9));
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
    const int W = width();
    double v = 0;
    if (W != 0) v = std::trunc(double(x) / W * (double(max_) - min_) + min_);
    storePosition(v);
}

void Tpositionbar::mousePressEvent(QMouseEvent* event)
{
    Dragging_ = true;
    setPositionFromX(event->position().toPoint().x());
}

void Tpositionbar::mouseMoveEvent(QMouseEvent* event)
{
    if (Dragging_) {
        setPositionFromX(event->position().toPoint().x());
        repaint();
    }
}

void Tpositionbar::mouseReleaseEvent(QMouseEvent*)
{
    Dragging_ = false;
}

} // namespace pelvanox
