#include "kit/push_button.h"

#include "kit/application.h"
#include "kit/paint.h"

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

PushButton::PushButton(QWidget* parent) : QAbstractButton(parent)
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

QSize PushButton::sizeFor(QSize atLeast, int margin) const
{
    const int glyphWidth = glyph_.isNull() ? 0 : glyph_.width() + 4;
    return atLeast.expandedTo({fontMetrics().horizontalAdvance(text()) + glyphWidth + margin, fontMetrics().height() + 6});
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
    const QString caption = text();
    const bool enabled = isEnabled();
    const bool down = looksDown();
    const int tw = metrics.horizontalAdvance(caption);
    const int th = metrics.height();
    const bool hasGlyph = !glyph_.isNull();
    const int gw = glyph_.width();
    const int gh = glyph_.height();
    const int S = iconSpacing_;
    const int d = down ? 1 : 0;

    canvas.fillRect(0, 0, W, H, faceColor_);

    const int textX = hasGlyph ? (gw - tw) / 2 + W / 2 + S : W / 2 - tw / 2 + S;
    const int textY = H / 2 - th / 2;
    if (enabled) {
        canvas.text(textX + d, textY + d, caption, palette().color(QPalette::WindowText));
    } else {
        canvas.text(textX + d, textY + d, caption, palette().color(QPalette::Dark));
        canvas.text(textX + d + 1, textY + d + 1, caption, palette().color(QPalette::Light));
    }

    if (hasGlyph) {
        const int glyphX = W / 2 - (gw + tw) / 2 - S;
        const int glyphY = H / 2 - gh / 2;
        canvas.image(glyphX + d, glyphY + d, preparedGlyph(glyph_, enabled, faceColor_));
    }

    const QColor& e1 = down ? shadowColor_ : lightColor_;
    const QColor& e2 = down ? lightColor_ : shadowColor_;
    if (!flat_) {
        canvas.line(0, 0, W, 0, borderColor_);
        canvas.line(0, H - 1, W, H - 1, borderColor_);
        canvas.line(0, 0, 0, H, borderColor_);
        canvas.line(W - 1, 0, W - 1, H, borderColor_);
        canvas.line(1, 1, W - 2, 1, e1);
        canvas.line(1, 1, 1, H - 2, e1);
        if (!(down && lowerEdgesHiddenWhenDown_)) {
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

    if (enabled && focused_ && (focusRectVisible_ || keyboardFocus_)) {
        const int i = focusRectInflation_;
        canvas.focusRect(3 - i, 3 - i, W - 3 + i, H - 3 + i);
    }
}

void PushButton::openMenu()
{
    if (menu_ && menuRunner) menuRunner(*menu_, mapToGlobal(QPoint(0, height())));
}

// A disabled button gets no input at all (QAbstractButton swallows its mouse events), so every handler below
// works on an enabled button.
void PushButton::mousePressEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        const QPoint at = event->position().toPoint();
        setFocus(Qt::MouseFocusReason);
        focused_ = true;
        if (event->button() == Qt::LeftButton && rect().contains(at)) {
            if (isCheckable()) setChecked(!isChecked());
            else setDown(true);
        }
        repaint();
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
        const bool left = event->button() == Qt::LeftButton;
        if (left && !isCheckable()) {
            setDown(false);
            repaint();
        }
        if (left && (isCheckable() || rect().contains(at))) emit clicked(isChecked());
        openMenu();
        emit mouseReleased(event->button(), event->modifiers(), at);
    });
}

// The keys go past QAbstractButton's own handling, which would click at the space bar's release only and
// never at Enter.
void PushButton::keyPressEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        event->accept();
        if (!spaceHeld_) {
            if (event->key() == Qt::Key_Space) {
                spaceHeld_ = true;
                if (isCheckable()) setChecked(!isChecked());
                else setDown(true);
                repaint();
            }
            QWidget::keyPressEvent(event);
        }
        if (isEnter(event->key())) {
            emit clicked(isChecked());
            openMenu();
        }
    });
}

void PushButton::keyReleaseEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        QWidget::keyReleaseEvent(event);
        // The keyboard's automatic repeat sends releases while the key is still held down.
        if (event->isAutoRepeat()) return;
        if (event->key() == Qt::Key_Space) {
            if (!isCheckable()) setDown(false);
            spaceHeld_ = false;
            emit clicked(isChecked());
            openMenu();
        }
        repaint();
    });
}

void PushButton::focusInEvent(QFocusEvent* event)
{
    focused_ = true;
    keyboardFocus_ = isKeyboardFocus(event->reason());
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
