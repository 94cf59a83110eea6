/*
 * Draws a small box with a mark and a caption, and turns left clicks and the space bar into
 * changes of checked_. Both kinds of input end in setChecked, which stores the value, calls
 * OnClick and repaints, just as it does for calls from code. A click takes a press and a release,
 * joined by leftPressInside_. paintBox draws everything from the stored fields.
 */
#include "kit/ZEB_checkbox.h"

#include "kit/application.h"
#include "kit/paint.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pelvanox {

TZEB_checkbox::TZEB_checkbox(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the widget first, so paintBox has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setFont(kitFont(QStringLiteral("Arial")));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    // These three colours are copied once; a later palette change does not alter them.
    color_light_ = pal.color(QPalette::Light);
    color_shadow_ = pal.color(QPalette::Dark);
    color_ = pal.color(QPalette::Button);
    resize(80, 13);
}

QSize TZEB_checkbox::sizeHint() const
{
    return {80, 13};
}

void TZEB_checkbox::redrawNow()
{
    repaint();
}

void TZEB_checkbox::setDrawFocusrect(bool v)
{
    DrawFocusrect_ = v;
    redrawNow();
}

// The value is stored before OnClick, so the handler reads the new one. The repaint comes after,
// so the handler must leave the box alive. A handler that calls setChecked on the same box enters
// OnClick again and needs a condition that ends this.
void TZEB_checkbox::setChecked(bool v)
{
    checked_ = v;
    if (Enabled_ && OnClick) OnClick(this);
    redrawNow();
}

void TZEB_checkbox::setQuestionBox(bool v)
{
    QuestionBox_ = v;
    redrawNow();
}

void TZEB_checkbox::setEnabledState(bool v)
{
    Enabled_ = v;
    redrawNow();
}

void TZEB_checkbox::setCaption(const QString& v)
{
    Caption_ = v;
    redrawNow();
}

void TZEB_checkbox::setColor_light(const QColor& v)
{
    color_light_ = v;
    redrawNow();
}

void TZEB_checkbox::setColor_shadow(const QColor& v)
{
    color_shadow_ = v;
    redrawNow();
}

void TZEB_checkbox::setColor(const QColor& v)
{
    color_ = v;
    redrawNow();
}

void TZEB_checkbox::setCheckcolor(const QColor& v)
{
    checkcolor_ = v;
    redrawNow();
}

void TZEB_checkbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBox(painter);
}

void TZEB_checkbox::paintBox(QPainter& painter)
{
    PixelCanvas c(painter);
    painter.setFont(font());
    const int W = width();
    const int H = height();
    const int th = QFontMetrics(font()).height();
    // Centres the 13-pixel box: H = 13 gives T = 0 and H = 21 gives T = 10 - 6 = 4. The rows of
    // box and mark count from T.
    const int T = H / 2 - 6;

    c.fillRect(0, 0, W, H, color_);

    c.fillRect(0, T, 13, T + 13, Enabled_ ? QColor(Qt::white) : color_);
    c.line(0, T, 13, T, color_shadow_);
    c.line(0, T, 0, T + 13, color_shadow_);
    c.line(1, T + 1, 12, T + 1, color_);
    c.line(1, T + 11, 12, T + 11, color_);
    c.line(1, T + 1, 1, T + 12, color_);
    c.line(11, T + 1, 11, T + 12, color_);
    c.line(1, T + 12, 13, T + 12, color_light_);
    c.line(12, T + 1, 12, T + 13, color_light_);

    // lineTo is given no colour, so the pen has to be set before the mark is drawn.
    c.setPenColor(Enabled_ ? checkcolor_ : QColor(0x80, 0x80, 0x80));
    auto moveTo = [&](int x, int y) { c.moveTo(x, T + y); };
    auto lineTo = [&](int x, int y) { c.lineTo(x, T + y); };
    auto dot = [&](int x, int y) { c.pixel(x, T + y, checkcolor_); };

    if (QuestionBox_ && !checked_) {
        dot(3, 4);
        dot(4, 4);
        dot(7, 4);
        dot(8, 4);
        dot(7, 5);
        dot(8, 5);
        c.line(4, T + 3, 8, T + 3);
        c.line(6, T + 6, 8, T + 6);
        c.line(5, T + 7, 7, T + 7);
        c.line(5, T + 9, 7, T + 9);
    }
    if (checked_) {
        if (QuestionBox_) {
            for (int y : {3, 4, 5, 6, 7, 9}) {
                dot(5, y);
                dot(6, y);
            }
        } else {
            // The outline comes first, then its middle: in column 5 the outline passes y = 7 and y
            // = 9 and the last stroke fills y = 8, so the mark is three pixels thick.
            moveTo(3, 5);
            lineTo(5, 7);
            lineTo(9, 3);
            lineTo(9, 5);
            lineTo(5, 9);
            lineTo(3, 7);
            lineTo(3, 5);
            moveTo(4, 7);
            lineTo(5, 8);
            lineTo(9, 4);
        }
    }

    c.text(17, H / 2 - th / 2, Caption_, palette().color(QPalette::WindowText));

    // The focus rectangle lies within the box and does not surround the caption.
    if (Enabled_ && DrawFocusrect_ && HasFocus_) c.focusRect(1, T + 1, 12, T + 12);
}

void TZEB_checkbox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Noted even while the box is disabled; Enabled_ is tested at the release.
    if (event->button() == Qt::LeftButton) leftPressInside_ = rect().contains(event->position().toPoint());
    redrawNow();
}

void TZEB_checkbox::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click is no click: its release must not toggle again.
    setFocus(Qt::MouseFocusReason);
    leftPressInside_ = false;
    redrawNow();
}

void TZEB_checkbox::mouseReleaseEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        if (event->button() == Qt::LeftButton) {
            const bool click = leftPressInside_ && rect().contains(event->position().toPoint());
            // Cleared before setChecked runs a handler, so one press gives at most one toggle.
            leftPressInside_ = false;
            if (click && Enabled_) setChecked(!checked_);
        }
        redrawNow();
    });
}

void TZEB_checkbox::keyPressEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        QWidget::keyPressEvent(event);
        if (event->key() == Qt::Key_Space && Enabled_) setChecked(!checked_);
        redrawNow();
    });
}

void TZEB_checkbox::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    redrawNow();
}

void TZEB_checkbox::focusInEvent(QFocusEvent* event)
{
    HasFocus_ = true;
    QWidget::focusInEvent(event);
    redrawNow();
}

void TZEB_checkbox::focusOutEvent(QFocusEvent* event)
{
    HasFocus_ = false;
    QWidget::focusOutEvent(event);
    redrawNow();
}

} // namespace pelvanox
