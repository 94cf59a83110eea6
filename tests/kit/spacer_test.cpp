/*
 * Renders a spacer, alone and inside its parent, to check which colour shows. In its coloured look
 * it fills itself with the parent's background, following later palette changes, until setColor()
 * gives it a colour of its own. In the lowered and raised looks the parent shows through inside.
 */
#include "kit/spacer.h"

#include "kit_support.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace kittest;

namespace {

TEST(Spacer, ColoredFollowsTheParentUntilItsColourIsSet)
{
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(parent.backgroundRole(), QColor(1, 2, 3));
    parent.setPalette(pal);
    auto* spacer = new Spacer(&parent);
    spacer->resize(7, 3);
    EXPECT_EQ(spacer->color(), QColor(1, 2, 3));
    pal.setColor(parent.backgroundRole(), QColor(4, 5, 6));
    parent.setPalette(pal);
    EXPECT_EQ(compareArt(render(*spacer), {0, 0}, {"xxxxxxx", "xxxxxxx", "xxxxxxx"}, {{'x', QColor(4, 5, 6)}}), "");

    spacer->setColor(QColor(200, 100, 0));
    EXPECT_EQ(compareArt(render(*spacer), {0, 0}, {"xxxxxxx", "xxxxxxx", "xxxxxxx"}, {{'x', QColor(200, 100, 0)}}),
        "");
}

TEST(Spacer, LoweredAndRaisedLeaveTheParentVisible)
{
    for (Spacer::Style style : {Spacer::Style::Lowered, Spacer::Style::Raised}) {
        QWidget parent;
        parent.resize(20, 20);
        QPalette pal = parent.palette();
        pal.setColor(parent.backgroundRole(), QColor(9, 9, 9));
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        auto* spacer = new Spacer(&parent);
        spacer->setGeometry(2, 2, 5, 5);
        spacer->setColor(QColor(255, 0, 0));
        spacer->setSpacerStyle(style);
        const QImage image = render(parent);
        // With the spacer at (2, 2) this is its own pixel (1, 1), so red here would mean that it
        // filled its inside.
        EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(9, 9, 9));
    }
}

} // namespace
