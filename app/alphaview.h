// The alpha mix view: the selected texture's colour and alpha pictures blended at the ratio of a
// position bar, from pure colour (0) to pure alpha (100). The main window draws the mix
// (alphamixdraw) and hands the result to showMix.
#pragma once

#include "codecs/bitmap.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

namespace pelvanox {

class PositionBar;

class Twnd_alpha : public QWidget {
public:
    explicit Twnd_alpha(QWidget* parent = nullptr);

    // Shows the bar's position, redraws the mix, then lets the waiting events run so that the view
    // repaints while the bar is dragged.
    void positionbar1onchange(QObject* sender);
    // Puts a 24-bit picture in the view and fits the window around the bar and the picture.
    void showMix(const Bitmap& mixed24);

    // Set by the main window: builds the mix of the selected texture and calls showMix.
    std::function<void()> alphamixdraw;

    QFrame* Panel1;
    PositionBar* positionbar1;
    QLabel* positionlabel;
    QLabel* specialview;

private:
    void fitToContents();
};

}  // namespace pelvanox
