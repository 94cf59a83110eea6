#pragma once
// Helpers of the kit's tests: rendering a control into an image, comparing it with a picture drawn as text,
// and sending synthetic input.

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace kittest {

// The control as it paints itself, one image pixel per control pixel, without alpha.
QImage render(QWidget& widget);

// Compares the rectangle of `image` at `origin` with `rows`, one character per pixel, looked up in `legend`.
// Returns an empty string when they match, else a description of the first differing pixels.
std::string compareArt(const QImage& image, QPoint origin, const std::vector<std::string>& rows,
                       const QMap<char, QColor>& legend);

// The bounding box of the pixels that have colour `c` (or, with `notColor`, any other colour) in `area`.
QRect boundsOf(const QImage& image, const QRect& area, QRgb c, bool notColor = false);

QColor inverted(const QColor& c);

void press(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void release(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void move(QWidget& w, QPoint at, Qt::MouseButtons held = Qt::LeftButton);
void keyDown(QWidget& w, int key, bool autoRepeat = false);
void keyUp(QWidget& w, int key, bool autoRepeat = false);
void focusIn(QWidget& w);
// Whether a control shows its focus after getting it for each reason, when it draws no focus
// rectangle for the mouse: shown for the keyboard's reasons alone. `shows` tells whether the control
// shows it now; the focus is given and taken with focus events.
void expectFocusShownForTheKeyboardAlone(QWidget& w, const std::function<bool()>& shows);
// Runs the event loop until `done` holds or two seconds have passed; whether it holds.
bool runUntil(const std::function<bool()>& done);
void focusOut(QWidget& w);

} // namespace kittest
