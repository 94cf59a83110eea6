#include "kit/ZEB_spacer.h"

#include <QPainter>

namespace pelvanox {

TZEB_spacer::TZEB_spacer(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TZEB_spacer::setSpacertype(Tspacertype v)
{
    spacertype_ = v;
    repaint();
}

QColor TZEB_spacer::Color() const
{
    if (Color_) return *Color_;
    const QWidget* from = parentWidget() ? parentWidget() : this;
    return from->palette().color(from->backgroundRole());
}

void TZEB_spacer::setColor(const QColor& v)
{
    Color_ = v;
    update();
}

void TZEB_spacer::paintEvent(QPaintEvent*)
{
    if (spacertype_ != Tspacertype::colored) return;
    QPainter painter(this);
    painter.fillRect(rect(), Color());
}

} // namespace pelvanox
