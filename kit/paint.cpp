#include "kit/paint.h"

#include <cstdlib>

namespace pelvanox {

PixelCanvas::PixelCanvas(QPainter& painter) : painter_(painter)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
}

void PixelCanvas::moveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void PixelCanvas::lineTo(int x, int y)
{
    line(penX_, penY_, x, y);
    moveTo(x, y);
}

void PixelCanvas::line(int x1, int y1, int x2, int y2)
{
    line(x1, y1, x2, y2, pen_);
}

void PixelCanvas::line(int x1, int y1, int x2, int y2, const QColor& c)
{
    if (y1 == y2) {
        if (x1 < x2) painter_.fillRect(QRect(x1, y1, x2 - x1, 1), c);
        else if (x1 > x2) painter_.fillRect(QRect(x2 + 1, y1, x1 - x2, 1), c);
        return;
    }
    if (x1 == x2) {
        if (y1 < y2) painter_.fillRect(QRect(x1, y1, 1, y2 - y1), c);
        else painter_.fillRect(QRect(x1, y2 + 1, 1, y1 - y2), c);
        return;
    }
    // Bresenham, stopping one pixel short of the end point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        painter_.fillRect(QRect(x, y, 1, 1), c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void PixelCanvas::fillRect(int left, int top, int right, int bottom)
{
    fillRect(left, top, right, bottom, brush_);
}

void PixelCanvas::fillRect(int left, int top, int right, int bottom, const QColor& c)
{
    if (right <= left || bottom <= top) return;
    painter_.fillRect(QRect(left, top, right - left, bottom - top), c);
}

void PixelCanvas::rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    fillRect(left, top, right, bottom, pen_);
    fillRect(left + 1, top + 1, right - 1, bottom - 1, brush_);
}

void PixelCanvas::pixel(int x, int y, const QColor& c)
{
    painter_.fillRect(QRect(x, y, 1, 1), c);
}

void PixelCanvas::focusRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    const auto mode = painter_.compositionMode();
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    auto dot = [&](int x, int y) {
        // The dots lie on a checkerboard of the whole surface, as with the platform's pattern brush.
        if (((x + y) & 1) == 0) painter_.fillRect(QRect(x, y, 1, 1), Qt::black);
    };
    // Each pixel of the outline once, so a one-pixel-thin rectangle is not inverted twice.
    for (int x = left; x < right; ++x) dot(x, top);
    if (bottom - 1 > top)
        for (int x = left; x < right; ++x) dot(x, bottom - 1);
    for (int y = top + 1; y < bottom - 1; ++y) {
        dot(left, y);
        if (right - 1 > left) dot(right - 1, y);
    }
    painter_.setCompositionMode(mode);
}

void PixelCanvas::text(int x, int y, const QString& s, const QColor& c)
{
    if (s.isEmpty()) return;
    painter_.setPen(c);
    painter_.drawText(x, y + QFontMetrics(painter_.font()).ascent(), s);
}

void PixelCanvas::image(int x, int y, const QImage& picture)
{
    painter_.drawImage(x, y, picture);
}

QFont kitFont(const QString& family)
{
    QFont font(family);
    font.setPixelSize(kitFontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

namespace {

int greyOf(QRgb c)
{
    // 0.3 R + 0.59 G + 0.11 B in hundredths, rounded to nearest with halves to even.
    const int v = 30 * qRed(c) + 59 * qGreen(c) + 11 * qBlue(c);
    int q = v / 100;
    const int r = v % 100;
    if (r > 50 || (r == 50 && q % 2 == 1)) ++q;
    return q;
}

} // namespace

QImage greyed(const QImage& picture)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int g = greyOf(row[x]);
            row[x] = qRgba(g, g, g, qAlpha(row[x]));
        }
    }
    return out;
}

} // namespace pelvanox
