// The alpha mix view: the blend of the selected texture's two pictures, read from the document, at
// the bar's position, and the view's own window.
#include "app/alpha_mix_window.h"
#include "app/picture_pane.h"
#include "app/texture_list.h"
#include "kit/check_box.h"
#include "kit/position_bar.h"
#include "tests/app/main_window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTest>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

QImage mixOf(const AlphaMixWindow& view) { return view.mixView->pixmap().toImage(); }

TEST_F(MainWindowTest, AlphaMixViewShowsTheBlendAndLeavesTheDisplayAsItWas)
{
    start({write("known.txd", knownPixels())});
    select(1);
    main->alphaModeBox->setChecked(true);
    main->showAlphaMix();
    EXPECT_TRUE(alpha->isVisible());
    EXPECT_TRUE(main->alphaModeBox->isChecked());
    EXPECT_EQ(shownRow(), (std::vector<QRgb>{0x040404, 0x636363}));
    const QImage mix = mixOf(*alpha);
    ASSERT_EQ(mix.size(), QSize(2, 1));
    // Position 50: (50 * colour + 50 * alpha) / 100 for each byte.
    EXPECT_EQ(mix.pixel(0, 0) & 0xFFFFFF, qRgb((3 + 4) / 2, (2 + 4) / 2, (1 + 4) / 2) & 0xFFFFFFu);
    EXPECT_EQ(mix.pixel(1, 0) & 0xFFFFFF, qRgb((7 + 99) / 2, (128 + 99) / 2, (250 + 99) / 2) & 0xFFFFFFu);

    // The ends of the bar are the two pictures themselves.
    alpha->positionBar->setValue(0);
    EXPECT_EQ(mixOf(*alpha).pixel(1, 0) & 0xFFFFFF, 0x0780FAu);
    alpha->positionBar->setValue(100);
    EXPECT_EQ(mixOf(*alpha).pixel(1, 0) & 0xFFFFFF, 0x636363u);
    EXPECT_EQ(alpha->positionLabel->text(), "100");

    // A press in the list hides the view.
    QTest::mousePress(main->textureList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(main->textureList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(alpha->isVisible());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MainWindowTest, AlphaMixOfASixteenBitTextureIsItsColourPictureAtEveryPosition)
{
    start({write("known.txd", knownPixels())});
    select(2);
    main->showAlphaMix();
    // The grey values of 65279, 65280 and 65535: 255, 0 and 1.
    const std::vector<QRgb> grey{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(1, 1, 1)};
    for (int position : {0, 1, 37, 50, 99, 100}) {
        alpha->positionBar->setValue(position == 0 ? 1 : 0);
        alpha->positionBar->setValue(position);
        const QImage mix = mixOf(*alpha);
        ASSERT_EQ(mix.size(), QSize(3, 1));
        for (int x = 0; x < 3; ++x) EXPECT_EQ(mix.pixel(x, 0) | 0xFF000000u, grey[static_cast<size_t>(x)]) << position;
    }
}

// While the bar is dragged the view paints each position before the change returns, and no other
// event runs in the middle of the change: a waiting one stays waiting.
TEST(AlphaMixWindowTest, PositionChangePaintsThePositionAndRunsNoWaitingEvent)
{
    struct Probe : QObject {
        bool delivered = false;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User) return QObject::event(e);
            delivered = true;
            return true;
        }
    } probe;
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } painted;
    AlphaMixWindow view;
    view.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    view.positionLabel->installEventFilter(&painted);
    EXPECT_EQ(view.positionLabel->text(), "50");
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    view.positionBar->setValue(73);
    EXPECT_EQ(view.positionLabel->text(), "73");
    EXPECT_GE(painted.paints, 1);
    EXPECT_FALSE(probe.delivered);
    QCoreApplication::processEvents();
    EXPECT_TRUE(probe.delivered);
}

Bitmap picture24(int width, int height)
{
    Bitmap b(PixelFormat::Bits24, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.scanLine(y) + 3 * x;
            p[0] = static_cast<uint8_t>(10 + x);       // blue
            p[1] = static_cast<uint8_t>(100 + y);      // green
            p[2] = static_cast<uint8_t>(200 + x + y);  // red
        }
    return b;
}

TEST(AlphaMixWindowTest, ShowMixDisplaysThePictureAndFitsTheWindow)
{
    AlphaMixWindow view;
    struct Case {
        int width, height;
        int windowWidth;  // the bar keeps a usable length under a narrow picture
    } cases[] = {{3, 2, 120}, {200, 10, 200}, {64, 64, 120}};
    for (const auto& c : cases) {
        {
            const Bitmap mixed = picture24(c.width, c.height);
            view.showMix(mixed);
        }  // the view holds its own copy
        EXPECT_EQ(view.mixView->pos(), QPoint(0, 20));
        EXPECT_EQ(view.mixView->size(), QSize(c.width, c.height));
        EXPECT_EQ(view.size(), QSize(c.windowWidth, 20 + c.height));
        const QImage shown = mixOf(view);
        ASSERT_EQ(shown.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(shown.pixel(x, y), qRgb(200 + x + y, 100 + y, 10 + x)) << x << "," << y;
    }
}

}  // namespace
