/*
 * Draws and runs a push button from a handful of stored fields. The mouse and key handlers change
 * Down_, HasFocus_ and SpaceHeld_, then call OnClick and openPopup; the mouse handlers repaint
 * first, so the new state is on screen before a handler or a modal menu holds things up.
 * paintButton only reads these fields. Enabled_ gates what the user can do, while the setters work
 * whatever its value.
 */
#include "kit/Vornabtn.h"

#include "kit/application.h"
#include "kit/paint.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace pelvanox {

std::function<void(QMenu&, const QPoint&)> TVornabtn::popupRunner = [](QMenu& menu, const QPoint& globalPos) {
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
    // RGB32 stores each pixel as one QRgb, which the cast below relies on. Greying comes first, so
    // the corner colour is read as the greyed copy has it. The glyph must not be null, since
    // pixel(0, 0) has to exist.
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

TVornabtn::TVornabtn(QWidget* parent) : QWidget(parent)
{
    // With this set Qt does not clear the background, so paintButton has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setFont(kitFont(QStringLiteral("Tahoma")));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    Color_ = pal.color(QPalette::Button);
    resize(83, 23);
}

TVornabtn::~TVornabtn() = default;

QSize TVornabtn::sizeHint() const
{
    return {83, 23};
}

// repaint() paints before it returns, whereas the setters that call update() leave the painting to
// the event loop.
void TVornabtn::redrawNow()
{
    repaint();
}

void TVornabtn::setInflateFocusRect(int v)
{
    InflateFocusRect_ = v;
    update();
}

void TVornabtn::setNoBottomDownBorder(bool v)
{
    NoBottomDownBorder_ = v;
    update();
}

void TVornabtn::setSpacer(int v)
{
    Spacer_ = v;
    update();
}

void TVornabtn::setDrawFocusrect(bool v)
{
    DrawFocusrect_ = v;
    redrawNow();
}

void TVornabtn::setDown(bool v)
{
    Down_ = v;
    redrawNow();
}

void TVornabtn::setCheckbox(bool v)
{
    Checkbox_ = v;
    redrawNow();
}

void TVornabtn::setCaption(const QString& v)
{
    Caption_ = v;
    redrawNow();
}

void TVornabtn::setColor(const QColor& v)
{
    Color_ = v;
    reapplyGlyph();
    redrawNow();
}

void TVornabtn::setColor_light(const QColor& v)
{
    Color_light_ = v;
    reapplyGlyph();
    redrawNow();
}

void TVornabtn::setColor_shadow(const QColor& v)
{
    Color_shadow_ = v;
    reapplyGlyph();
    redrawNow();
}

void TVornabtn::setBordercolor(const QColor& v)
{
    Bordercolor_ = v;
    redrawNow();
}

// The button does not own the menu and keeps a bare pointer, so pass nullptr before the menu is
// deleted.
void TVornabtn::setClickPopup(QMenu* menu)
{
    ClickPopup_ = menu;
}

void TVornabtn::setEnabledState(bool v)
{
    Enabled_ = v;
    repaint();
}

void TVornabtn::setRoundededges(bool v)
{
    Roundededges_ = v;
    redrawNow();
}

void TVornabtn::setFlat(bool v)
{
    Flat_ = v;
    redrawNow();
}

void TVornabtn::setGlyph(const QImage& picture)
{
    Glyph_ = picture;
    reapplyGlyph();
}

// Also runs after a change of Color_, Color_light_ or Color_shadow_, so with a glyph present each
// of these puts Spacer_ back to 2. Any other spacing has to be set after them.
void TVornabtn::reapplyGlyph()
{
    if (!Glyph_.isNull()) Spacer_ = 2;
    update();
}

void TVornabtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintButton(painter);
}

void TVornabtn::paintButton(QPainter& painter)
{
    PixelCanvas canvas(painter);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int W = width();
    const int H = height();
    const int tw = metrics.horizontalAdvance(Caption_);
    const int th = metrics.height();
    const bool hasGlyph = !Glyph_.isNull();
    const int gw = Glyph_.width();
    const int gh = Glyph_.height();
    const int S = Spacer_;
    const int d = Down_ ? 1 : 0;

    canvas.fillRect(0, 0, W, H, Color_);

    // Centres glyph and caption as one group, with S pushing them apart. For W = 83, gw = 16, tw =
    // 30 and S = 2 the text starts at -7 + 41 + 2 = 36 and the glyph at 41 - 23 - 2 = 16, which
    // leaves a gap of 4, twice S. Without a glyph S only shifts the caption.
    const int textX = hasGlyph ? (gw - tw) / 2 + W / 2 + S : W / 2 - tw / 2 + S;
    const int textY = H / 2 - th / 2;
    if (Enabled_) {
        canvas.text(textX + d, textY + d, Caption_, palette().color(QPalette::WindowText));
    } else {
        canvas.text(textX + d, textY + d, Caption_, palette().color(QPalette::Dark));
        canvas.text(textX + d + 1, textY + d + 1, Caption_, palette().color(QPalette::Light));
    }

    if (hasGlyph) {
        const int glyphX = W / 2 - (gw + tw) / 2 - S;
        const int glyphY = H / 2 - gh / 2;
        canvas.image(glyphX + d, glyphY + d, preparedGlyph(Glyph_, Enabled_, Color_));
    }

    const QColor& e1 = Down_ ? Color_shadow_ : Color_light_;
    const QColor& e2 = Down_ ? Color_light_ : Color_shadow_;
    if (!Flat_) {
        canvas.line(0, 0, W, 0, Bordercolor_);
        canvas.line(0, H - 1, W, H - 1, Bordercolor_);
        canvas.line(0, 0, 0, H, Bordercolor_);
        canvas.line(W - 1, 0, W - 1, H, Bordercolor_);
        canvas.line(1, 1, W - 2, 1, e1);
        canvas.line(1, 1, 1, H - 2, e1);
        if (!(Down_ && NoBottomDownBorder_)) {
            canvas.line(W - 2, 2, W - 2, H - 1, e2);
            canvas.line(2, H - 2, W - 1, H - 2, e2);
        }
    } else {
        canvas.line(0, 0, W - 1, 0, e1);
        canvas.line(0, 0, 0, H, e1);
        canvas.line(W - 1, 0, W - 1, H - 1, e2);
        canvas.line(1, H - 1, W, H - 1, e2);
    }

    if (Roundededges_) {
        canvas.pixel(0, 0, Color_);
        canvas.pixel(0, H - 1, Color_);
        canvas.pixel(W - 1, 0, Color_);
        canvas.pixel(W - 1, H - 1, Color_);
    }

    if (Enabled_ && HasFocus_ && DrawFocusrect_) {
        // Positive values push the rectangle outwards: on an 83 x 23 button 0 gives the corners 3,
        // 3 and 80, 20, and 2 gives 1, 1 and 82, 22.
        const int i = InflateFocusRect_;
        canvas.focusRect(3 - i, 3 - i, W - 3 + i, H - 3 + i);
    }
}

void TVornabtn::openPopup()
{
    if (ClickPopup_ && popupRunner) popupRunner(*ClickPopup_, mapToGlobal(QPoint(0, height())));
}

void TVornabtn::mousePressEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        const QPoint at = event->position().toPoint();
        if (Enabled_) {
            setFocus(Qt::MouseFocusReason);
            // Qt may send no focus-in event while the window is inactive, so the flag is set here
            // as well.
            HasFocus_ = true;
            if (event->button() == Qt::LeftButton) {
                const bool inside = rect().contains(at);
                if (Checkbox_) {
                    if (inside) Down_ = !Down_;
                } else if (inside) {
                    Down_ = true;
                }
            }
            redrawNow();
        }
        // Called even when Enabled_ is false, as is OnMouseUp.
        if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    });
}

void TVornabtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click counts as a press of its own.
    mousePressEvent(event);
}

void TVornabtn::mouseReleaseEvent(QMouseEvent* event)
{
    KitApplication::runReporting([&] {
        const QPoint at = event->position().toPoint();
        if (Enabled_) {
            const bool left = event->button() == Qt::LeftButton;
            if (left && !Checkbox_) {
                Down_ = false;
                redrawNow();
            }
            // A toggle has already flipped at the press, so it clicks even when released outside;
            // a plain button must be released inside.
            if (left && (Checkbox_ || rect().contains(at)) && OnClick) OnClick(this);
            // Reached on the release of any mouse button, wherever the pointer is.
            openPopup();
        }
        if (OnMouseUp) OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
    });
}

void TVornabtn::keyPressEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        event->accept();
        // SpaceHeld_ shuts out the key's automatic repeat, which would otherwise flip a toggle
        // over and over.
        if (Enabled_ && !SpaceHeld_) {
            if (event->key() == Qt::Key_Space) {
                SpaceHeld_ = true;
                Down_ = Checkbox_ ? !Down_ : true;
                redrawNow();
            }
            // The base handler normally ignores the event again, so the key goes on to the parent
            // despite the accept() above.
            QWidget::keyPressEvent(event);
        }
        // Enter clicks without touching Down_, so it does not flip a toggle.
        if (isEnter(event->key())) {
            if (Enabled_ && OnClick) OnClick(this);
            QCoreApplication::processEvents();
            // Enabled_ is read again because OnClick or the events just processed may have changed
            // it.
            if (Enabled_) openPopup();
        }
    });
}

void TVornabtn::keyReleaseEvent(QKeyEvent* event)
{
    KitApplication::runReporting([&] {
        QWidget::keyReleaseEvent(event);
        // The keyboard's automatic repeat sends releases while the key is still held down.
        if (event->isAutoRepeat()) return;
        if (Enabled_ && event->key() == Qt::Key_Space) {
            if (!Checkbox_) Down_ = false;
            // Cleared before OnClick, so that a new press of space counts even if it arrives
            // during processEvents below.
            SpaceHeld_ = false;
            if (OnClick) OnClick(this);
            QCoreApplication::processEvents();
            openPopup();
        }
        if (Enabled_) redrawNow();
    });
}

void TVornabtn::focusInEvent(QFocusEvent* event)
{
    HasFocus_ = true;
    QWidget::focusInEvent(event);
    repaint();
}

void TVornabtn::focusOutEvent(QFocusEvent* event)
{
    HasFocus_ = false;
    QWidget::focusOutEvent(event);
    repaint();
}

} // namespace pelvanox
