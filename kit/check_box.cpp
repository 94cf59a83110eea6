#include "kit/check_box.h"

#include "kit/application.h"
#include "kit/paint.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace pelvanox {

CheckBox::CheckBox(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setFont(kitFont(QStringLiteral("Arial")));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    lightColor_ = pal.color(QPalette::Light);
    shadowColor_ = pal.color(QPalette::Dark);
    faceColor_ = pal.color(QPalette::Button);
    resize(80, 13);
}

QSize CheckBox::sizeHint() const
{
    return {80, 13};
}

QSize CheckBox::sizeFor(QSize atLeast) const
{
    return atLeast.expandedTo({17 + fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()});
}

void CheckBox::setFocusRectVisible(bool v)
{
    focusRectVisible_ = v;
    repaint();
}

void CheckBox::setPartial(bool v)
{
    if (v) setChecked(false);
    partial_ = v;
    repaint();
}

void CheckBox::nextCheckState()
{
    if (partial_) {
        partial_ = false;
        setChecked(true);
        return;
    }
    QAbstractButton::nextCheckState();
}

void CheckBox::checkStateSet()
{
    partial_ = false;
    QAbstractButton::checkStateSet();
}

void CheckBox::setQuestionMark(bool v)
{
    questionMark_ = v;
    repaint();
}

void CheckBox::setLightColor(const QColor& v)
{
    lightColor_ = v;
    repaint();
}

void CheckBox::setShadowColor(const QColor& v)
{
    shadowColor_ = v;
    repaint();
}

void CheckBox::setFaceColor(const QColor& v)
{
    faceColor_ = v;
    repaint();
}

void CheckBox::setMarkColor(const QColor& v)
{
    markColor_ = v;
    repaint();
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBox(painter);
}

void CheckBox::paintBox(QPainter& painter)
{
    PixelCanvas c(painter);
    painter.setFont(font());
    const int W = width();
    const int H = height();
    const int th = QFontMetrics(font()).height();
    const int T = H / 2 - 6;
    const bool enabled = isEnabled();
    const bool checked = isChecked();

    c.fillRect(0, 0, W, H, faceColor_);

    c.fillRect(0, T, 13, T + 13, enabled ? QColor(Qt::white) : faceColor_);
    c.line(0, T, 13, T, shadowColor_);
    c.line(0, T, 0, T + 13, shadowColor_);
    c.line(1, T + 1, 12, T + 1, faceColor_);
    c.line(1, T + 11, 12, T + 11, faceColor_);
    c.line(1, T + 1, 1, T + 12, faceColor_);
    c.line(11, T + 1, 11, T + 12, faceColor_);
    c.line(1, T + 12, 13, T + 12, lightColor_);
    c.line(12, T + 1, 12, T + 13, lightColor_);

    c.setPenColor(enabled ? markColor_ : QColor(0x80, 0x80, 0x80));
    auto moveTo = [&](int x, int y) { c.moveTo(x, T + y); };
    auto lineTo = [&](int x, int y) { c.lineTo(x, T + y); };
    auto dot = [&](int x, int y) { c.pixel(x, T + y, markColor_); };

    if (questionMark_ && !checked) {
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
    if (partial_ && !checked) c.fillRect(3, T + 3, 10, T + 10, enabled ? markColor_ : QColor(0x80, 0x80, 0x80));
    if (checked) {
        if (questionMark_) {
            for (int y : {3, 4, 5, 6, 7, 9}) {
                dot(5, y);
                dot(6, y);
            }
        } else {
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

    c.text(17, H / 2 - th / 2, text(), palette().color(QPalette::WindowText));

    if (enabled && focused_ && (focusRectVisible_ || keyboardFocus_)) c.focusRect(1, T + 1, 12, T + 12);
}

// A disabled box gets no input at all (QAbstractButton swallows its mouse events), so every handler below
// works on an enabled box. The keys go past QAbstractButton's own handling, which toggles at the space bar's
// release.
void CheckBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) leftPressInside_ = rect().contains(event->position().toPoint());
    repaint();
}

void CheckBox::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click is no click: its release must not toggle again.
    setFocus(Qt::MouseFocusReason);
    leftPressInside_ = false;
    repaint();
}

void CheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        if (event->button() == Qt::LeftButton) {
            const bool inside = leftPressInside_ && rect().contains(event->position().toPoint());
            leftPressInside_ = false;
            if (inside) click();
        }
        repaint();
    });
}

void CheckBox::keyPressEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        QWidget::keyPressEvent(event);
        if (event->key() == Qt::Key_Space) click();
        repaint();
    });
}

void CheckBox::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    repaint();
}

void CheckBox::focusInEvent(QFocusEvent* event)
{
    focused_ = true;
    keyboardFocus_ = isKeyboardFocus(event->reason());
    QWidget::focusInEvent(event);
    repaint();
}

void CheckBox::focusOutEvent(QFocusEvent* event)
{
    focused_ = false;
    QWidget::focusOutEvent(event);
    repaint();
}

} // namespace pelvanox
