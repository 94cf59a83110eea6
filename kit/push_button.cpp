#include "kit/push_button.h"

#include "kit/application.h"
#include "kit/paint.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace pelvanox {

std::function<void(QMenu&, const QPoint&)> PushButton::menuRunner = [](QMenu& menu, const QPoint& globalPos) {
    menu.exec(globalPos);
};

namespace {

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The glyph as it is put on the button: greyed when disabled, its top-left colour replaced by the background.
QImage preparedGlyph(const QImage& glyph, bool enabled, const QColor& background)
{
    QImage copy = (enabled ? glyph : greyed(glyph)).convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = copy.pixel(0, 0);
    const QRgb fill = background.rgb();
    for (int y = 0; y < copy.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            if (row[x] == transparent) row[x] = fill;
    }
    return copy;
}

} // namespace

PushButton::PushButton(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setFont(kitFont(QStringLiteral("Tahoma")));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    faceColor_ = pal.color(QPalette::Button);
    resize(83, 23);
}

PushButton::~PushButton() = default;

QSize PushButton::sizeHint() const
{
    return {83, 23};
}

void PushButton::setFocusRectInflation(int v)
{
    focusRectInflation_ = v;
    update();
}

void PushButton::setLowerEdgesHiddenWhenDown(bool v)
{
    lowerEdgesHiddenWhenDown_ = v;
    update();
}

void PushButton::setIconSpacing(int v)
{
    iconSpacing_ = v;
    update();
}

void PushButton::setFocusRectVisible(bool v)
{
    focusRectVisible_ = v;
    repaint();
}

void PushButton::setDown(bool v)
{
    down_ = v;
    repaint();
}

void PushButton::setCheckable(bool v)
{
    checkable_ = v;
    repaint();
}

void PushButton::setText(const QString& v)
{
    text_ = v;
    repaint();
}

void PushButton::setFaceColor(const QColor& v)
{
    faceColor_ = v;
    reapplyGlyph();
    repaint();
}

void PushButton::setLightColor(const QColor& v)
{
    lightColor_ = v;
    reapplyGlyph();
    repaint();
}

void PushButton::setShadowColor(const QColor& v)
{
    shadowColor_ = v;
    reapplyGlyph();
    repaint();
}

void PushButton::setBorderColor(const QColor& v)
{
    borderColor_ = v;
    repaint();
}

void PushButton::setMenu(QMenu* menu)
{
    menu_ = menu;
}

void PushButton::setInteractive(bool v)
{
    interactive_ = v;
    repaint();
}

void PushButton::setRoundedCorners(bool v)
{
    roundedCorners_ = v;
    repaint();
}

void PushButton::setFlat(bool v)
{
    flat_ = v;
    repaint();
}

void PushButton::setGlyph(const QImage& picture)
{
    glyph_ = picture;
    reapplyGlyph();
}

void PushButton::reapplyGlyph()
{
    if (!glyph_.isNull()) iconSpacing_ = 2;
    update();
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintButton(painter);
}

void PushButton::paintButton(QPainter& painter)
{
    PixelCanvas canvas(painter);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int W = width();
    const int H = height();
    const int tw = metrics.horizontalAdvance(text_);
    const int th = metrics.height();
    const bool hasGlyph = !glyph_.isNull();
    const int gw = glyph_.width();
    const int gh = glyph_.height();
    const int S = iconSpacing_;
    const int d = down_ ? 1 : 0;

    canvas.fillRect(0, 0, W, H, faceColor_);

    const int textX = hasGlyph ? (gw - tw) / 2 + W / 2 + S : W / 2 - tw / 2 + S;
    const int textY = H / 2 - th / 2;
    if (interactive_) {
        canvas.text(textX + d, textY + d, text_, palette().color(QPalette::WindowText));
    } else {
        canvas.text(textX + d, textY + d, text_, palette().color(QPalette::Dark));
        canvas.text(textX + d + 1, textY + d + 1, text_, palette().color(QPalette::Light));
    }

    if (hasGlyph) {
        const int glyphX = W / 2 - (gw + tw) / 2 - S;
        const int glyphY = H / 2 - gh / 2;
        canvas.image(glyphX + d, glyphY + d, preparedGlyph(glyph_, interactive_, faceColor_));
    }

    const QColor& e1 = down_ ? shadowColor_ : lightColor_;
    const QColor& e2 = down_ ? lightColor_ : shadowColor_;
    if (!flat_) {
        canvas.line(0, 0, W, 0, borderColor_);
        canvas.line(0, H - 1, W, H - 1, borderColor_);
        canvas.line(0, 0, 0, H, borderColor_);
        canvas.line(W - 1, 0, W - 1, H, borderColor_);
        canvas.line(1, 1, W - 2, 1, e1);
        canvas.line(1, 1, 1, H - 2, e1);
        if (!(down_ && lowerEdgesHiddenWhenDown_)) {
            canvas.line(W - 2, 2, W - 2, H - 1, e2);
            canvas.line(2, H - 2, W - 1, H - 2, e2);
        }
    } else {
        canvas.line(0, 0, W - 1, 0, e1);
        canvas.line(0, 0, 0, H, e1);
        canvas.line(W - 1, 0, W - 1, H - 1, e2);
        canvas.line(1, H - 1, W, H - 1, e2);
    }

    if (roundedCorners_) {
        canvas.pixel(0, 0, faceColor_);
        canvas.pixel(0, H - 1, faceColor_);
        canvas.pixel(W - 1, 0, faceColor_);
        canvas.pixel(W - 1, H - 1, faceColor_);
    }

    if (interactive_ && focused_ && focusRectVisible_) {
        const int i = focusRectInflation_;
        canvas.focusRect(3 - i, 3 - i, W - 3 + i, H - 3 + i);
    }
}

void PushButton::openMenu()
{
    if (menu_ && menuRunner) menuRunner(*menu_, mapToGlobal(QPoint(0, height())));
}

void PushButton::mousePressEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        const QPoint at = event->position().toPoint();
        if (interactive_) {
            setFocus(Qt::MouseFocusReason);
            focused_ = true;
            if (event->button() == Qt::LeftButton) {
                const bool inside = rect().contains(at);
                if (checkable_) {
                    if (inside) down_ = !down_;
                } else if (inside) {
                    down_ = true;
                }
            }
            repaint();
        }
        emit mousePressed(event->button(), event->modifiers(), at);
    });
}

void PushButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click counts as a press of its own.
    mousePressEvent(event);
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        const QPoint at = event->position().toPoint();
        if (interactive_) {
            const bool left = event->button() == Qt::LeftButton;
            if (left && !checkable_) {
                down_ = false;
                repaint();
            }
            if (left && (checkable_ || rect().contains(at))) emit clicked();
            openMenu();
        }
        emit mouseReleased(event->button(), event->modifiers(), at);
    });
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        event->accept();
        if (interactive_ && !spaceHeld_) {
            if (event->key() == Qt::Key_Space) {
                spaceHeld_ = true;
                down_ = checkable_ ? !down_ : true;
                repaint();
            }
            QWidget::keyPressEvent(event);
        }
        if (isEnter(event->key())) {
            if (interactive_) emit clicked();
            QCoreApplication::processEvents();
            if (interactive_) openMenu();
        }
    });
}

void PushButton::keyReleaseEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        QWidget::keyReleaseEvent(event);
        // The keyboard's automatic repeat sends releases while the key is still held down.
        if (event->isAutoRepeat()) return;
        if (interactive_ && event->key() == Qt::Key_Space) {
            if (!checkable_) down_ = false;
            spaceHeld_ = false;
            emit clicked();
            QCoreApplication::processEvents();
            openMenu();
        }
        if (interactive_) repaint();
    });
}

void PushButton::focusInEvent(QFocusEvent* event)
{
    focused_ = true;
    QWidget::focusInEvent(event);
    repaint();
}

void PushButton::focusOutEvent(QFocusEvent* event)
{
    focused_ = false;
    QWidget::focusOutEvent(event);
    repaint();
}

} // namespace pelvanox
