// The picture pane: a strip with the "alpha channel mode", "checkerboard" and "alpha used" boxes
// and the image info button over the selected texture's picture, which starts as the start
// picture and its hint. The picture is shown fitted to the pane, at 1:1 or enlarged 2x to 16x,
// texel by texel (nearest neighbour); the zoom stays as it is from one picture to the next.
#pragma once

#include "codecs/bitmap.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class QImage;
class QScrollArea;

namespace pelvanox {

class CheckBox;
class PushButton;

// The hint of the start picture, taken away by the first open.
extern const char* const kStartPictureHint;

// The label that holds the shown picture at its own size (pixmap()) and paints it at the label's
// size, each texel a block of screen pixels.
class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PicturePane : public QWidget {
public:
    enum class Zoom { Fit, Factor };

    explicit PicturePane(QWidget* parent = nullptr);

    // Shows a copy of the picture; a picture of no pixels shows nothing.
    void showPicture(const Bitmap& picture);
    void showImage(const QImage& image);
    void setPictureVisible(bool visible);
    // What the strip's controls may do: `viewing` while a dictionary is open (the start
    // picture's hint then goes), `writing` while it may be written (the alpha used box).
    void enableControls(bool viewing, bool writing);

    Zoom zoom() const { return zoom_; }
    // The enlargement at 1:1 and above (1 to 16); unused when fitted.
    int zoomFactor() const { return factor_; }
    void fitToPane();
    void showActualSize();
    // The next step up (2x ... 16x) or down (to 1:1) from what is shown now.
    void zoomIn();
    void zoomOut();
    // "fit", "1:1", "2x" ... "16x".
    QString zoomText() const;
    // Called after every change of the zoom.
    std::function<void()> zoomChanged;

    CheckBox* alphaModeBox;
    CheckBox* checkerboardBox;
    CheckBox* alphaUsedBox;
    PushButton* headerInfoButton;
    QScrollArea* scrollArea;
    PictureLabel* pictureLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The boxes at the left, the button at the right end, cut off rather than laid over the boxes
    // when the strip is narrow.
    void layoutStrip();
    // Sizes the label to the picture at the current zoom.
    void applyZoom();
    void setZoom(Zoom zoom, int factor);
    // How many screen pixels a texel takes now across: the factor, or what fitting gave.
    double shownScale() const;

    QWidget* strip_;
    Zoom zoom_ = Zoom::Factor;
    int factor_ = 1;
};

}  // namespace pelvanox
