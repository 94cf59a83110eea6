#include "app/picture_pane.h"

#include "app/bitmap_image.h"
#include "app/controls.h"
#include "kit/check_box.h"
#include "kit/push_button.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace pelvanox {

const char* const kStartPictureHint = "don't worry about bigger exe, this image is only 33kb";

PicturePane::PicturePane(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    strip_ = new QWidget(this);
    alphaModeBox = captionedBox(strip_, "alpha channel mode");
    alphaUsedBox = captionedBox(strip_, "alpha used");
    // No glyph here: at the window's first size the strip has just the room for the caption.
    headerInfoButton = toolButton(strip_, "toggle image info", {});
    strip_->setFixedHeight(headerInfoButton->height() + 4);
    strip_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    strip_->installEventFilter(this);
    alphaModeBox->setInteractive(false);
    alphaUsedBox->setInteractive(false);
    headerInfoButton->setInteractive(false);

    scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(false);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureLabel = new QLabel;
    pictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureLabel->setContentsMargins(0, 0, 0, 0);
    const QPixmap start(":/pictures/start.png");
    pictureLabel->setPixmap(start);
    pictureLabel->resize(start.size());
    pictureLabel->setToolTip(kStartPictureHint);
    scrollArea->setWidget(pictureLabel);

    layoutStrip();
    column->addWidget(strip_);
    column->addWidget(scrollArea, 1);
}

void PicturePane::enableControls()
{
    alphaModeBox->setInteractive(true);
    alphaUsedBox->setInteractive(true);
    headerInfoButton->setInteractive(true);
    pictureLabel->setToolTip(QString());
}

void PicturePane::setPictureVisible(bool visible) { pictureLabel->setVisible(visible); }

void PicturePane::showPicture(const Bitmap& picture)
{
    // The pixmap owns its pixels: the picture's buffer is replaced by the next display.
    const QImage image = imageOf(picture);
    if (image.isNull()) {
        pictureLabel->setPixmap(QPixmap());
        pictureLabel->resize(0, 0);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    pictureLabel->setPixmap(pixmap);
    pictureLabel->resize(pixmap.size());
}

bool PicturePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == strip_ && event->type() == QEvent::Resize) layoutStrip();
    return QWidget::eventFilter(watched, event);
}

void PicturePane::layoutStrip()
{
    const int middle = strip_->height() / 2;
    alphaModeBox->move(2, middle - alphaModeBox->height() / 2);
    alphaUsedBox->move(alphaModeBox->geometry().right() + 5, middle - alphaUsedBox->height() / 2);
    const int boxesEnd = alphaUsedBox->geometry().right() + 4;
    headerInfoButton->move(std::max(boxesEnd, strip_->width() - headerInfoButton->width() - 2), 2);
}

}  // namespace pelvanox
