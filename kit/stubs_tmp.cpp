// Temporary bodies; replaced by the real controls.
#include "kit/Vornabtn.h"
#include "kit/ZEB_checkbox.h"
#include "kit/ZEB_spacer.h"
#include "kit/positionbar.h"
#include "kit/ZEB_dragdrop.h"
#include "kit/ZEB_friendlyexception.h"
#include "kit/paint.h"
#include <QDialog>
#include <QMenu>
#include <QLineEdit>
#include <cstdlib>
#include <cstdio>

namespace pelvanox {
PixelCanvas::PixelCanvas(QPainter& p) : painter_(p) {}
void PixelCanvas::moveTo(int x, int y) { penX_ = x; penY_ = y; }
void PixelCanvas::lineTo(int, int) {}
void PixelCanvas::line(int, int, int, int) {}
void PixelCanvas::line(int, int, int, int, const QColor&) {}
void PixelCanvas::fillRect(int, int, int, int) {}
void PixelCanvas::fillRect(int, int, int, int, const QColor&) {}
void PixelCanvas::rectangle(int, int, int, int) {}
void PixelCanvas::pixel(int, int, const QColor&) {}
void PixelCanvas::focusRect(int, int, int, int) {}
void PixelCanvas::text(int, int, const QString&, const QColor&) {}
void PixelCanvas::image(int, int, const QImage&) {}
// Sized in pixels, not points, so the text height does not vary with the screen's dots per inch.
QFont kitFont(const QString& family) { QFont f(family); f.setPixelSize(kitFontPixels); return f; }
// Returns the picture unchanged; QImage shares its pixels until one copy is written to, so this is
// cheap.
QImage greyed(const QImage& p) { return p; }

// QApplication keeps the reference to argc, so argc and argv must outlive the application object.
KitApplication::KitApplication(int& argc, char** argv) : QApplication(argc, argv) {}
KitApplication::~KitApplication() = default;
bool KitApplication::notify(QObject* r, QEvent* e) { return QApplication::notify(r, e); }
static KitApplication::ErrorHandler g_handler;
static const void* g_owner = nullptr;
// Handler and owner are replaced together, so errorHandlerOwner() tells who set the present
// handler. The owner pointer is only stored here, not dereferenced.
void KitApplication::setErrorHandler(ErrorHandler h, const void* o) { g_handler = std::move(h); g_owner = o; }
const KitApplication::ErrorHandler& KitApplication::errorHandler() { return g_handler; }
const void* KitApplication::errorHandlerOwner() { return g_owner; }
// With no handler set the message is dropped; calling an empty std::function would throw
// std::bad_function_call.
void KitApplication::reportError(const QString& m) { if (g_handler) g_handler(m); }
QString KitApplication::title() { return QGuiApplication::applicationDisplayName(); }

// A replaceable function, so a caller can put in one that does not block: QMenu::exec returns only
// once the menu closes.
std::function<void(QMenu&, const QPoint&)> TVornabtn::popupRunner = [](QMenu& m, const QPoint& p) { m.exec(p); };
TVornabtn::TVornabtn(QWidget* parent) : QWidget(parent) { resize(83, 23); }
TVornabtn::~TVornabtn() = default;
// This and the setters below only store the value; none asks for a repaint.
void TVornabtn::setInflateFocusRect(int v) { InflateFocusRect_ = v; }
void TVornabtn::setNoBottomDownBorder(bool v) { NoBottomDownBorder_ = v; }
void TVornabtn::setSpacer(int v) { Spacer_ = v; }
void TVornabtn::setDrawFocusrect(bool v) { DrawFocusrect_ = v; }
void TVornabtn::setDown(bool v) { Down_ = v; }
void TVornabtn::setCheckbox(bool v) { Checkbox_ = v; }
void TVornabtn::setCaption(const QString& v) { Caption_ = v; }
void TVornabtn::setColor(const QColor& v) { Color_ = v; }
void TVornabtn::setColor_light(const QColor& v) { Color_light_ = v; }
void TVornabtn::setColor_shadow(const QColor& v) { Color_shadow_ = v; }
void TVornabtn::setBordercolor(const QColor& v) { Bordercolor_ = v; }
void TVornabtn::setClickPopup(QMenu* m) { ClickPopup_ = m; }
// Kept apart from QWidget::setEnabled(): Qt's own enabled state does not change, so Qt still
// delivers input to the button.
void TVornabtn::setEnabledState(bool v) { Enabled_ = v; }
void TVornabtn::setRoundededges(bool v) { Roundededges_ = v; }
void TVornabtn::setFlat(bool v) { Flat_ = v; }
void TVornabtn::setGlyph(const QImage& p) { Glyph_ = p; }
QSize TVornabtn::sizeHint() const { return {83, 23}; }
void TVornabtn::paintEvent(QPaintEvent*) {}
// An empty handler leaves the event accepted, so unlike QWidget's own handler it does not let the
// press go on to the parent.
void TVornabtn::mousePressEvent(QMouseEvent*) {}
void TVornabtn::mouseReleaseEvent(QMouseEvent*) {}
void TVornabtn::mouseDoubleClickEvent(QMouseEvent*) {}
void TVornabtn::keyPressEvent(QKeyEvent*) {}
void TVornabtn::keyReleaseEvent(QKeyEvent*) {}
void TVornabtn::focusInEvent(QFocusEvent*) {}
void TVornabtn::focusOutEvent(QFocusEvent*) {}
void TVornabtn::paintButton(QPainter&) {}
void TVornabtn::reapplyGlyph() {}
void TVornabtn::openPopup() {}
void TVornabtn::redrawNow() {}

TZEB_checkbox::TZEB_checkbox(QWidget* parent) : QWidget(parent) { resize(80, 13); }
void TZEB_checkbox::setDrawFocusrect(bool v) { DrawFocusrect_ = v; }
// OnClick runs after the value is stored, so it sees the new state. It runs also when v equals the
// old value, so a handler that always calls setChecked() again would recurse. With Enabled_ false
// the value changes silently.
void TZEB_checkbox::setChecked(bool v) { checked_ = v; if (Enabled_ && OnClick) OnClick(this); }
void TZEB_checkbox::setQuestionBox(bool v) { QuestionBox_ = v; }
void TZEB_checkbox::setEnabledState(bool v) { Enabled_ = v; }
void TZEB_checkbox::setCaption(const QString& v) { Caption_ = v; }
void TZEB_checkbox::setColor_light(const QColor& v) { color_light_ = v; }
void TZEB_checkbox::setColor_shadow(const QColor& v) { color_shadow_ = v; }
void TZEB_checkbox::setColor(const QColor& v) { color_ = v; }
void TZEB_checkbox::setCheckcolor(const QColor& v) { checkcolor_ = v; }
QSize TZEB_checkbox::sizeHint() const { return {80, 13}; }
void TZEB_checkbox::paintEvent(QPaintEvent*) {}
void TZEB_checkbox::mousePressEvent(QMouseEvent*) {}
void TZEB_checkbox::mouseReleaseEvent(QMouseEvent*) {}
void TZEB_checkbox::mouseDoubleClickEvent(QMouseEvent*) {}
void TZEB_checkbox::keyPressEvent(QKeyEvent*) {}
void TZEB_checkbox::keyReleaseEvent(QKeyEvent*) {}
void TZEB_checkbox::focusInEvent(QFocusEvent*) {}
void TZEB_checkbox::focusOutEvent(QFocusEvent*) {}
void TZEB_checkbox::paintBox(QPainter&) {}
void TZEB_checkbox::redrawNow() {}

TZEB_spacer::TZEB_spacer(QWidget* parent) : QWidget(parent) {}
void TZEB_spacer::setSpacertype(Tspacertype v) { spacertype_ = v; }
// An unset colour comes back as an invalid QColor, which callers can tell by isValid().
QColor TZEB_spacer::Color() const { return Color_.value_or(QColor()); }
void TZEB_spacer::setColor(const QColor& v) { Color_ = v; }
void TZEB_spacer::paintEvent(QPaintEvent*) {}

Tpositionbar::Tpositionbar(QWidget* parent) : QWidget(parent) { resize(80, 23); }
// Stored as given: neither this nor setMin and setMax clamps the position to the range.
void Tpositionbar::setPosition(std::int32_t v) { position_ = v; }
void Tpositionbar::setMin(std::int32_t v) { min_ = v; }
void Tpositionbar::setMax(std::int32_t v) { max_ = v; }
void Tpositionbar::setColor(const QColor& v) { color_ = v; }
void Tpositionbar::setBarcolor(const QColor& v) { barcolor_ = v; }
void Tpositionbar::setAsociatededit(QLineEdit* e) { asociatededit_ = e; }
int Tpositionbar::barEnd() const { return 0; }
QSize Tpositionbar::sizeHint() const { return {80, 23}; }
void Tpositionbar::paintEvent(QPaintEvent*) {}
void Tpositionbar::mousePressEvent(QMouseEvent*) {}
void Tpositionbar::mouseMoveEvent(QMouseEvent*) {}
void Tpositionbar::mouseReleaseEvent(QMouseEvent*) {}
void Tpositionbar::setPositionFromX(int) {}
void Tpositionbar::storePosition(double) {}

// The owner is also the QObject parent, so it deletes this object along with itself.
TZEB_dragdrop::TZEB_dragdrop(QWidget* owner) : QObject(owner), owner_(owner) {}
TZEB_dragdrop::~TZEB_dragdrop() = default;
void TZEB_dragdrop::setActive(bool v) { active_ = v; }
// QObject's filter returns false, so a watched event goes on to its target whatever active_ says.
bool TZEB_dragdrop::eventFilter(QObject* w, QEvent* e) { return QObject::eventFilter(w, e); }

std::function<void(QDialog&)> TZEB_friendlyexception::modalRunner = [](QDialog& d) { d.exec(); };
// _Exit ends the process at once with status 0: no destructors or atexit handlers run, so anything
// to be kept must be written before.
std::function<void()> TZEB_friendlyexception::terminateProcess = [] { std::_Exit(0); };
TZEB_friendlyexception::TZEB_friendlyexception(QObject* owner) : QObject(owner) {}
TZEB_friendlyexception::~TZEB_friendlyexception() = default;
// The text is an argument, not the format, so a % in it prints as it is. The temporary byte array
// lives until the call returns, which keeps constData() valid.
void TZEB_friendlyexception::DisplayException(const QString& t) { std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData()); }
bool TZEB_friendlyexception::ReportOpen() { return false; }
QPlainTextEdit* TZEB_friendlyexception::openTextBox() { return nullptr; }
} // namespace pelvanox
