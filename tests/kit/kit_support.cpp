#include "kit_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <sstream>

#include <gtest/gtest.h>

namespace kittest {

QImage render(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string compareArt(const QImage& image, QPoint origin, const std::vector<std::string>& rows,
                       const QMap<char, QColor>& legend)
{
    std::ostringstream out;
    int shown = 0;
    for (int y = 0; y < int(rows.size()); ++y) {
        for (int x = 0; x < int(rows[y].size()); ++x) {
            const char key = rows[y][x];
            const QColor want = legend.value(key);
            const QPoint at = origin + QPoint(x, y);
            const QColor got = image.valid(at) ? QColor(image.pixel(at)) : QColor();
            if (got.rgb() != want.rgb() && shown++ < 8)
                out << "(" << at.x() << "," << at.y() << ") want '" << key << "' " << want.name().toStdString()
                    << " got " << got.name().toStdString() << "\n";
        }
    }
    return out.str();
}

QRect boundsOf(const QImage& image, const QRect& area, QRgb c, bool notColor)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && ((image.pixel(x, y) == (c | 0xff000000u)) != notColor))
                box |= QRect(x, y, 1, 1);
    return box;
}

QColor inverted(const QColor& c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

namespace {

void sendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

} // namespace

void press(QWidget& w, QPoint at, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonPress, at, button, button);
}

void release(QWidget& w, QPoint at, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void doubleClick(QWidget& w, QPoint at, Qt::MouseButton button)
{
    sendMouse(w, QEvent::MouseButtonDblClick, at, button, button);
}

void move(QWidget& w, QPoint at, Qt::MouseButtons held)
{
    sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, held);
}

void keyDown(QWidget& w, int key, bool autoRepeat)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(&w, &event);
}

void keyUp(QWidget& w, int key, bool autoRepeat)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(&w, &event);
}

void focusIn(QWidget& w)
{
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&w, &event);
}

void expectFocusShownForTheKeyboardAlone(QWidget& w, const std::function<bool()>& shows)
{
    struct Case {
        Qt::FocusReason reason;
        bool shown;
    };
    for (const Case c : {Case{Qt::TabFocusReason, true}, Case{Qt::BacktabFocusReason, true},
                         Case{Qt::ShortcutFocusReason, true}, Case{Qt::MouseFocusReason, false},
                         Case{Qt::OtherFocusReason, false}}) {
        SCOPED_TRACE(c.reason);
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(&w, &in);
        EXPECT_EQ(shows(), c.shown);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&w, &out);
        EXPECT_FALSE(shows());
    }
}

bool runUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void focusOut(QWidget& w)
{
    QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&w, &event);
}

} // namespace kittest
