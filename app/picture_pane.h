// The picture pane: a strip with the "alpha channel mode", "checkerboard" and "alpha used" boxes
// and the image info button over the selected texture's picture, which starts as the start
// picture and its hint. The picture is shown fitted to the pane, or at a zoom from 1:8 to 16x,
// texel by texel (nearest neighbour); the zoom stays as it is from one picture to the next. The
// texel under the mouse is told as it moves.
#pragma once

#include "codecs/bitmap.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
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
    // Shows no picture but the text why there is none.
    void showReason(const QString& reason);
    void setPictureVisible(bool visible);
    // What the strip's controls may do: `viewing` while a dictionary is open (the start
    // picture's hint then goes), `writing` while it may be written (the alpha used box).
    void enableControls(bool viewing, bool writing);
    // The level chooser's entries for a texture of `count` levels of `width` x `height` at level
    // 0, level 0 chosen; hidden for one level or none.
    void setLevels(size_t count, int width, int height);
    // The level chosen; 0 while the chooser is hidden.
    size_t chosenLevel() const;

    Zoom zoom() const { return zoom_; }
    // The screen pixels a texel takes across (1/8 to 16); unused when fitted.
    double zoomFactor() const { return factor_; }
    void fitToPane();
    void showActualSize();
    // Shows the picture at a factor of the steps (1/8, 1/4, 1/2, 1, 2, 3, 4, 6, 8, 12, 16); any
    // other is taken to the nearest step below it.
    void setZoomFactor(double factor);
    // The next step up (... 16x) or down (... 1:8) from what is shown now.
    void zoomIn();
    void zoomOut();
    // "fit", "1:8", "1:4", "1:2", "1:1", "2x" ... "16x".
    QString zoomText() const;
    // Called after every change of the zoom.
    std::function<void()> zoomChanged;
    // Called as the mouse moves over the picture with the texel under it (none once it leaves the
    // picture).
    std::function<void(std::optional<QPoint> texel)> texelPointed;
    // The texel of the shown picture under a point of the picture label; none outside it.
    std::optional<QPoint> texelAt(QPoint inLabel) const;

    CheckBox* alphaModeBox;
    CheckBox* checkerboardBox;
    CheckBox* alphaUsedBox;
    QComboBox* levelBox;  // the mip level shown: shown for a texture of more than one level
    PushButton* headerInfoButton;
    QScrollArea* scrollArea;
    PictureLabel* pictureLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the label to the picture at the current zoom.
    void applyZoom();
    void setZoom(Zoom zoom, double factor);
    // How many screen pixels a texel takes now across: the factor, or what fitting gave.
    double shownScale() const;

    QWidget* strip_;
    Zoom zoom_ = Zoom::Factor;
    double factor_ = 1;
};

}  // namespace pelvanox
