// The picture pane: a strip with the "alpha channel mode" and "alpha used" boxes and the image
// info button over the selected texture's picture, which starts as the start picture and its hint.
#pragma once

#include "codecs/bitmap.h"

#include <QWidget>

class QLabel;
class QScrollArea;

namespace pelvanox {

class CheckBox;
class PushButton;

// The hint of the start picture, taken away by the first open.
extern const char* const kStartPictureHint;

class PicturePane : public QWidget {
public:
    explicit PicturePane(QWidget* parent = nullptr);

    // Shows a copy of the picture at its own size; a picture of no pixels shows nothing.
    void showPicture(const Bitmap& picture);
    void setPictureVisible(bool visible);
    // A dictionary is open: the strip's controls act, and the start picture's hint goes.
    void enableControls();

    CheckBox* alphaModeBox;
    CheckBox* alphaUsedBox;
    PushButton* headerInfoButton;
    QScrollArea* scrollArea;
    QLabel* pictureLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The boxes at the left, the button at the right end, cut off rather than laid over the boxes
    // when the strip is narrow.
    void layoutStrip();

    QWidget* strip_;
};

}  // namespace pelvanox
