/*
 * Fills the widget with color() at each paint, asked afresh, so a change of the parent's palette
 * shows at the next repaint.
 */
#include "kit/spacer.h"

#include <QPainter>

namespace pelvanox {

Spacer::Spacer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Spacer::setSpacerStyle(Style style)
{
    style_ = style;
    repaint();
}

QColor Spacer::color() const
{
    if (color_) return *color_;
    // Without a parent the spacer's own palette stands in.
    const QWidget* from = parentWidget() ? parentWidget() : this;
    return from->palette().color(from->backgroundRole());
}

void Spacer::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void Spacer::paintEvent(QPaintEvent*)
{
    if (style_ != Style::Colored) return;
    QPainter painter(this);
    painter.fillRect(rect(), color());
}

} // namespace pelvanox
