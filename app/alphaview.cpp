/*
 * Shows a mixed picture under a position bar that runs from 0 to 100. The window does not mix
 * anything itself: a change of the bar updates the number and calls alphamixdraw, if set, and a
 * finished mix comes in through showMix. That brings the bitmap to 24 bits, puts a copy in
 * specialview and lets fitToContents size the window around it.
 */
#include "app/alphaview.h"

#include "codecs/mix.h"
#include "kit/paint.h"
#include "kit/position_bar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace pelvanox {

namespace {

// Also the view's top edge, so the bar's height and the picture's place change together.
constexpr int kBarHeight = 20;
constexpr int kLabelWidth = 20;
// Below this the bar would be too short to drag; a narrower picture leaves room at its right.
constexpr int kNarrowest = 120;

}  // namespace

Twnd_alpha::Twnd_alpha(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle("alpha image mix view");
    setFont(kitFont("Tahoma"));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    positionbar1 = new PositionBar(Panel1);
    positionbar1->setMinimum(0);
    positionbar1->setMaximum(100);
    positionbar1->setBackgroundColor(Qt::white);
    positionbar1->setBarColor(QColor(0, 0, 255));
    positionbar1->setValue(50);
    positionbar1->setMinimumWidth(1);
    row->addWidget(positionbar1, 1);

    // The text must match the start value set above, because no change signal is connected yet to
    // update it.
    positionlabel = new QLabel("50", Panel1);
    positionlabel->setFixedWidth(kLabelWidth);
    positionlabel->setAlignment(Qt::AlignCenter);
    row->addWidget(positionlabel);

    // Connected after the start position, so building the window draws nothing.
    connect(positionbar1, &PositionBar::valueChanged, this, [this] { positionbar1onchange(positionbar1); },
            Qt::DirectConnection);

    specialview = new QLabel(this);
    specialview->move(0, kBarHeight);
    specialview->resize(0, 0);

    fitToContents();
}

void Twnd_alpha::positionbar1onchange(QObject*)
{
    positionlabel->setText(QString::number(positionbar1->value()));
    if (alphamixdraw) alphamixdraw();
    // Lets the pending repaint happen during a drag. It may run other handlers too, even this one
    // again, so it stays the last step.
    QCoreApplication::processEvents();
}

void Twnd_alpha::showMix(const Bitmap& mixed24)
{
    // A 24-bit bitmap is used in place; converted stays empty then, and otherwise owns the pixels
    // that picture refers to until the function ends.
    const Bitmap converted = mixed24.pixelFormat() == PixelFormat::Bits24 ? Bitmap() : drawInto24(mixed24);
    const Bitmap& picture = mixed24.pixelFormat() == PixelFormat::Bits24 ? mixed24 : converted;
    if (picture.width() <= 0 || picture.height() <= 0) {
        specialview->clear();
        specialview->resize(0, 0);
    } else {
        // The view keeps its own copy; the bitmap may go as soon as this returns.
        const QImage image =
            QImage(picture.bits(), picture.width(), picture.height(), picture.stride(), QImage::Format_BGR888)
                .copy();
        specialview->setPixmap(QPixmap::fromImage(image));
        specialview->resize(picture.width(), picture.height());
    }
    fitToContents();
}

void Twnd_alpha::fitToContents()
{
    // A 64 x 64 picture gives a 120 x 84 window, a 256 x 128 one 256 x 148, and an empty view 120
    // x 20.
    const int width = std::max(kNarrowest, specialview->width());
    Panel1->setGeometry(0, 0, width, kBarHeight);
    setFixedSize(width, kBarHeight + specialview->height());
}

}  // namespace pelvanox
