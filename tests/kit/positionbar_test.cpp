/*
 * Tests the position bar's painting, clamping, change reports, linked edit and mouse input, then
 * the colours a spacer shows. The painting tests render the bar and count columns in the filled
 * colour, while the value tests watch it through Changes, which takes over the bar's Ononchange
 * callback and logs the position at the time of the call. The tables set up range, position and
 * size first and then make the one change whose result is compared.
 */
#include "kit/ZEB_spacer.h"
#include "kit/positionbar.h"

#include "kit_support.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <limits>

using namespace pelvanox;
using namespace kittest;

namespace {

const QColor empty(250, 240, 230);
const QColor filled(0, 0, 255);

// The result is a number of columns: just the top and bottom pixel of a column are read, and both
// must agree. A column in a third colour, such as a border or a blended edge, fails the check and
// is left out of the count.
int filledPixels(Tpositionbar& bar)
{
    const QImage image = render(bar);
    int n = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QColor top(image.pixel(x, 0));
        EXPECT_EQ(QColor(image.pixel(x, image.height() - 1)), top) << "column " << x << " not filled evenly";
        if (top == filled) ++n;
        else EXPECT_EQ(top, empty) << "column " << x;
    }
    return n;
}

TEST(Tpositionbar, StartsWithTheDocumentedValues)
{
    Tpositionbar bar;
    EXPECT_EQ(bar.size(), QSize(80, 23));
    EXPECT_EQ(bar.position(), 0);
    EXPECT_EQ(bar.min(), 0);
    EXPECT_EQ(bar.max(), 100);
    EXPECT_EQ(bar.color(), QColor(Qt::white));
    EXPECT_EQ(bar.barcolor(), QColor(0, 0, 255));
    EXPECT_EQ(bar.focusPolicy(), Qt::NoFocus);
}

struct BarCase {
    const char* name;
    int width, min, max, position;
    int lowerMaxTo; // applied after position, when not 0
    int filled;
    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class PositionbarPaint : public ::testing::TestWithParam<BarCase> {};

TEST_P(PositionbarPaint, FillsWholePercentStepsOfTheWidth)
{
    const BarCase& c = GetParam();
    Tpositionbar bar;
    bar.resize(c.width, 5);
    bar.setColor(empty);
    bar.setBarcolor(filled);
    bar.setMin(c.min);
    bar.setMax(c.max);
    bar.setPosition(c.position);
    // setMax does not clamp the position again, so here it stays at 80 with a maximum of 40. That
    // is 200 percent, and the painting has to stop at the full 50 pixels.
    if (c.lowerMaxTo) bar.setMax(c.lowerMaxTo);
    EXPECT_EQ(filledPixels(bar), c.filled);
}

// The share is cut down to a whole percent before it is applied to the width. With 15 of 1000 the
// 1.5 percent becomes 1, which is 2 of 200 pixels; without that step it would be 3. In the same
// way 29 percent of 80 is 23.2, painted as 23, and 9 of 1000 paints nothing.
INSTANTIATE_TEST_SUITE_P(Painting, PositionbarPaint,
    ::testing::Values(BarCase{"half_of_94", 94, 0, 100, 50, 0, 47},
        BarCase{"29_percent_of_100", 100, 0, 100, 29, 0, 29},
        BarCase{"29_percent_of_80", 80, 0, 100, 29, 0, 23},
        BarCase{"below_one_percent_is_empty", 200, 0, 1000, 9, 0, 0},
        BarCase{"one_percent_step", 200, 0, 1000, 15, 0, 2},
        BarCase{"negative_range", 50, -200, -100, -150, 0, 25},
        BarCase{"full", 37, 0, 100, 100, 0, 37},
        BarCase{"max_equal_min_is_empty", 50, 7, 7, 7, 0, 0},
        BarCase{"max_lowered_below_position_is_clipped_full", 50, 0, 100, 80, 40, 50}),
    [](const auto& info) { return std::string(info.param.name); });

struct Changes {
    int calls = 0;
    std::vector<int> seen;
    explicit Changes(Tpositionbar& bar)
    {
        // The callback holds the address of this struct and of the bar, so a copied or moved
        // Changes would leave it writing to the old one. It is installed after a test's setup, so
        // that changes made before it are not counted.
        bar.Ononchange = [this, &bar](QObject* sender) {
            EXPECT_EQ(sender, &bar);
            ++calls;
            seen.push_back(bar.position());
        };
    }
};

TEST(TpositionbarValue, ClampsAndReportsOnlyRealChanges)
{
    struct Case {
        int min, max, start, assigned, result, calls;
    };
    // The row with min 10 and max 5 fixes the order of clamping: 7 is first raised to 10 and then
    // cut to 5. The other order would end at 10.
    const Case cases[] = {
        {0, 100, 50, 60, 60, 1},
        {0, 100, 50, 50, 50, 0},
        {0, 100, 50, -5, 0, 1},
        {0, 100, 50, 500, 100, 1},
        {0, 100, 100, 500, 100, 0},  // clamps onto the current value
        {10, 5, 0, 7, 5, 1},         // min above max: the result is max
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max(),
            std::numeric_limits<int>::max(), 1},
    };
    for (const Case& c : cases) {
        Tpositionbar bar;
        // The range is opened fully so that the start value is taken as it is, even where it lies
        // outside the row's own range, like 0 in the row from 10 to 5. Narrowing the range
        // afterwards leaves the position alone.
        bar.setMin(std::numeric_limits<int>::min());
        bar.setMax(std::numeric_limits<int>::max());
        bar.setPosition(c.start);
        bar.setMin(c.min);
        bar.setMax(c.max);
        Changes changes(bar);
        bar.setPosition(c.assigned);
        EXPECT_EQ(bar.position(), c.result) << c.assigned;
        EXPECT_EQ(changes.calls, c.calls) << c.assigned;
    }
}

TEST(TpositionbarValue, MinAndMaxDoNotClampThePositionAgain)
{
    Tpositionbar bar;
    bar.setPosition(80);
    Changes changes(bar);
    bar.setMax(40);
    bar.setMin(90);
    EXPECT_EQ(bar.position(), 80);
    EXPECT_EQ(changes.calls, 0);
}

TEST(TpositionbarValue, MirrorsTheValueInTheAssociatedEdit)
{
    Tpositionbar bar;
    QLineEdit edit;
    bar.setAsociatededit(&edit);
    edit.setText(QStringLiteral("untouched"));
    bar.setPosition(0);
    EXPECT_EQ(edit.text(), QStringLiteral("untouched"));
    // The position is already 0 and -3 clamps to 0, so nothing changes. The edit is written on a
    // real change, not on each assignment.
    bar.setPosition(-3);
    EXPECT_EQ(edit.text(), QStringLiteral("untouched"));
    bar.setPosition(42);
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
}

TEST(TpositionbarValue, ForgetsAnEditThatIsDestroyed)
{
    Tpositionbar bar;
    {
        QLineEdit edit;
        bar.setAsociatededit(&edit);
    }
    // The edit is gone by now while the bar lives on, so this change would write through a
    // dangling pointer if the bar still held it.
    bar.setPosition(5);
    EXPECT_EQ(bar.asociatededit(), nullptr);
    EXPECT_EQ(bar.position(), 5);
}

TEST(TpositionbarMouse, PressAndDragSetTheValueFromX)
{
    Tpositionbar bar;
    bar.resize(100, 10);
    bar.setPosition(40);
    Changes changes(bar);

    press(bar, {29, 5});
    EXPECT_TRUE(bar.dragging());
    EXPECT_EQ(bar.position(), 29);
    move(bar, {29, 5});  // lands on the current value
    move(bar, {250, 5}); // beyond the right end
    EXPECT_EQ(bar.position(), 100);
    move(bar, {-40, 5}); // left of the bar
    EXPECT_EQ(bar.position(), 0);
    release(bar, {-40, 5});
    EXPECT_FALSE(bar.dragging());
    move(bar, {60, 5}, Qt::NoButton);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_EQ(changes.seen, (std::vector<int>{29, 100, 0}));

    // The bar is at 0 already, so this press reports nothing. The next one, at 50, shows that the
    // right button sets the value too.
    press(bar, {0, 5}, Qt::RightButton);
    EXPECT_EQ(changes.calls, 3);
    press(bar, {50, 5}, Qt::RightButton);
    EXPECT_EQ(bar.position(), 50);
}

TEST(TpositionbarMouse, ValueFollowsTheRange)
{
    struct Case {
        int width, min, max, x, result;
    };
    // The value is min + x * (max - min) / width, truncated after the sum: -10 + 10 / 3 is -6.67
    // and gives -6, where truncating the quotient first would give -7. In the last row max - min
    // does not fit in an int, so the calculation needs a wider type.
    const Case cases[] = {
        {94, 0, 100, 47, 50},
        {3, 0, 3, 1, 1},
        {200, -100, 100, 1, -99},
        {3, -10, 0, 1, -6},        // -6.67 truncates toward zero
        {200, -100, 100, 99, -1},
        {7, 7, 7, 5, 7},           // max equal to min: every press gives min
        {0, 10, 20, 5, 10},        // no width: 0, clamped to min
        {80, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 80,
            std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        Tpositionbar bar;
        bar.resize(c.width, 10);
        bar.setMin(c.min);
        bar.setMax(c.max);
        bar.setPosition(c.min == c.max ? c.min : c.min + 1);
        press(bar, {c.x, 5});
        EXPECT_EQ(bar.position(), c.result) << c.width << " " << c.x;
    }
}

TEST(TZEB_spacer, ColoredFollowsTheParentUntilItsColourIsSet)
{
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(parent.backgroundRole(), QColor(1, 2, 3));
    parent.setPalette(pal);
    auto* spacer = new TZEB_spacer(&parent);
    spacer->resize(7, 3);
    EXPECT_EQ(spacer->spacertype(), Tspacertype::colored);
    EXPECT_EQ(spacer->Color(), QColor(1, 2, 3));
    // Changing the parent after the spacer exists shows that the colour is looked up when needed
    // and not stored at construction.
    pal.setColor(parent.backgroundRole(), QColor(4, 5, 6));
    parent.setPalette(pal);
    EXPECT_EQ(compareArt(render(*spacer), {0, 0}, {"xxxxxxx", "xxxxxxx", "xxxxxxx"}, {{'x', QColor(4, 5, 6)}}), "");

    spacer->setColor(QColor(200, 100, 0));
    EXPECT_EQ(compareArt(render(*spacer), {0, 0}, {"xxxxxxx", "xxxxxxx", "xxxxxxx"}, {{'x', QColor(200, 100, 0)}}),
        "");
}

TEST(TZEB_spacer, LoweredAndRaisedLeaveTheParentVisible)
{
    for (Tspacertype type : {Tspacertype::lowered, Tspacertype::raised}) {
        QWidget parent;
        parent.resize(20, 20);
        QPalette pal = parent.palette();
        pal.setColor(parent.backgroundRole(), QColor(9, 9, 9));
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        auto* spacer = new TZEB_spacer(&parent);
        spacer->setGeometry(2, 2, 5, 5);
        spacer->setColor(QColor(255, 0, 0));
        spacer->setSpacertype(type);
        const QImage image = render(parent);
        // The spacer sits at (2, 2), so this is its own pixel (1, 1), inside its edge. Red here
        // would mean that it filled itself.
        EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(9, 9, 9));
    }
}

} // namespace
