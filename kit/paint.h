#pragma once
// The drawing primitives the kit's paint routines are written in: the classic raster canvas, over QPainter.
// Coordinates are whole pixels in the painter's device; nothing is antialiased.
//   line(x1, y1, x2, y2)      sets the pixels from the start up to but not including the end point
//   fillRect(l, t, r, b)      fills l <= x < r, t <= y < b; an empty or inverted rectangle draws nothing
//   rectangle(l, t, r, b)     outline of that rectangle in the pen colour, interior in the brush colour
//   pixel(x, y)               one pixel
//   focusRect(l, t, r, b)     the dotted focus frame: the outline pixels with an even x + y are inverted (the dots
//                             keep their places whatever the rectangle), so drawing it twice restores the picture
//   text(x, y, s)             text whose cell has its top-left corner at (x, y), with a transparent background

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace pelvanox {

class PixelCanvas {
public:
    explicit PixelCanvas(QPainter& painter);

    QPainter& painter() { return painter_; }

    void setPenColor(const QColor& c) { pen_ = c; }
    QColor penColor() const { return pen_; }
    void setBrushColor(const QColor& c) { brush_ = c; }
    QColor brushColor() const { return brush_; }

    // Pen position for polylines (moveTo / lineTo share the exclusive end point rule of line()).
    void moveTo(int x, int y);
    void lineTo(int x, int y);

    void line(int x1, int y1, int x2, int y2);
    void line(int x1, int y1, int x2, int y2, const QColor& c);
    void fillRect(int left, int top, int right, int bottom);
    void fillRect(int left, int top, int right, int bottom, const QColor& c);
    void rectangle(int left, int top, int right, int bottom);
    void pixel(int x, int y, const QColor& c);
    void focusRect(int left, int top, int right, int bottom);
    void text(int x, int y, const QString& s, const QColor& c);
    void image(int x, int y, const QImage& picture);

private:
    QPainter& painter_;
    QColor pen_{Qt::black};
    QColor brush_{Qt::white};
    int penX_ = 0;
    int penY_ = 0;
};

// Whether the focus came from the keyboard (Tab, Shift+Tab, a shortcut): a control that got it so shows
// its focus rectangle, whether or not it draws one for the mouse's focus.
inline bool isKeyboardFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// The pixel size the kit's 8-point fonts have on a 96 dpi screen.
inline constexpr int kitFontPixels = 11;

// A font requested by family name ("Tahoma", "Arial") at the kit's pixel size; the system substitutes.
QFont kitFont(const QString& family);

// round(0.3 R + 0.59 G + 0.11 B), halves to even, in every channel: the disabled look of a picture.
QImage greyed(const QImage& picture);

} // namespace pelvanox
