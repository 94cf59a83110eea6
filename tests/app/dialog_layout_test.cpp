// The about and image info windows are laid out by layouts: at the kit's fonts they are the sizes
// they were drawn at, which are their smallest, and made larger they keep every control inside,
// the buttons at the bottom right and the text growing with the window.
#include "app/about_dialog.h"
#include "app/header_info_window.h"
#include "kit/check_box.h"
#include "kit/push_button.h"
#include "tests/app/app_test_support.h"

#include <QLabel>
#include <QLayout>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace pelvanox;

namespace {

// Every direct child widget lies inside the window.
void expectChildrenInside(const QWidget& window)
{
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->isWindow()) continue;
        EXPECT_TRUE(window.rect().contains(child->geometry())) << child->metaObject()->className();
    }
}

void resizeLaidOut(QWidget& window, QSize size)
{
    window.resize(size);
    window.layout()->activate();
    window.layout()->setGeometry(window.rect());
}

TEST(DialogLayoutTest, TheAboutWindowKeepsItsPlacesAndGrowsItsCredits)
{
    test::ScriptedDialogs dialogs;
    AboutDialog about(dialogs);
    EXPECT_EQ(about.size(), QSize(440, 207));
    EXPECT_EQ(about.minimumSize(), QSize(440, 207));
    EXPECT_EQ(about.emblem->contentsRect().translated(about.emblem->pos()), QRect(8, 9, 32, 32));
    EXPECT_EQ(about.credits->pos(), QPoint(48, 8));
    // The box is 136 wide, or as wide as its caption needs in the font the system gave for Arial.
    const QSize box = about.associateBox->size();
    EXPECT_EQ(about.associateBox->pos(), QPoint(48, 176));
    EXPECT_EQ(box.height(), 23);
    EXPECT_GE(box.width(), 136);
    EXPECT_LE(17 + about.associateBox->fontMetrics().horizontalAdvance(about.associateBox->text()), box.width());
    EXPECT_EQ(about.okayButton->geometry(), QRect(347, 176, 83, 23));

    struct Case {
        QSize size;
    };
    for (const Case c : {Case{{600, 207}}, Case{{440, 400}}, Case{{700, 500}}}) {
        SCOPED_TRACE(c.size.width());
        resizeLaidOut(about, c.size);
        expectChildrenInside(about);
        EXPECT_EQ(about.okayButton->geometry().bottomRight(), QPoint(c.size.width() - 11, c.size.height() - 9));
        EXPECT_EQ(about.associateBox->geometry().bottomLeft(), QPoint(48, c.size.height() - 9));
        EXPECT_EQ(about.associateBox->size(), box);
        EXPECT_EQ(about.credits->width(), c.size.width() - 58);
        EXPECT_LE(about.credits->geometry().bottom(), about.associateBox->y());
    }
}

TEST(DialogLayoutTest, TheImageInfoWindowIsItsGridAboveItsWarning)
{
    HeaderInfoWindow info;
    EXPECT_EQ(info.size(), QSize(183, 273));
    EXPECT_EQ(info.minimumSize(), QSize(183, 273));
    for (const QSize size : {QSize(183, 273), QSize(300, 273), QSize(240, 400)}) {
        SCOPED_TRACE(size.width());
        resizeLaidOut(info, size);
        expectChildrenInside(info);
        EXPECT_EQ(info.grid->geometry(), QRect(0, 0, size.width(), size.height() - 34));
        EXPECT_EQ(info.warning->geometry(), QRect(0, size.height() - 34, size.width(), 34));
    }
}

}  // namespace
