#include "kit/position_bar.h"

#include "kit_support.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <limits>

using namespace pelvanox;
using namespace kittest;

namespace {

const QColor empty(250, 240, 230);
const QColor filled(0, 0, 255);

int filledPixels(PositionBar& bar)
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

struct BarCase {
    const char* name;
    int width, minimum, maximum, value;
    int lowerMaximumTo; // applied after the value, when not 0
    int filled;
    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class PositionBarPixels : public ::testing::TestWithParam<BarCase> {};

TEST_P(PositionBarPixels, FillsWholePercentStepsOfTheWidth)
{
    const BarCase& c = GetParam();
    PositionBar bar;
    bar.resize(c.width, 5);
    bar.setBackgroundColor(empty);
    bar.setBarColor(filled);
    bar.setMinimum(c.minimum);
    bar.setMaximum(c.maximum);
    bar.setValue(c.value);
    if (c.lowerMaximumTo) bar.setMaximum(c.lowerMaximumTo);
    EXPECT_EQ(filledPixels(bar), c.filled);
}

INSTANTIATE_TEST_SUITE_P(Painting, PositionBarPixels,
    ::testing::Values(BarCase{"half_of_94", 94, 0, 100, 50, 0, 47},
        BarCase{"29_percent_of_100", 100, 0, 100, 29, 0, 29},
        BarCase{"29_percent_of_80", 80, 0, 100, 29, 0, 23},
        BarCase{"below_one_percent_is_empty", 200, 0, 1000, 9, 0, 0},
        BarCase{"one_percent_step", 200, 0, 1000, 15, 0, 2},
        BarCase{"negative_range", 50, -200, -100, -150, 0, 25},
        BarCase{"full", 37, 0, 100, 100, 0, 37},
        BarCase{"maximum_equal_to_minimum_is_empty", 50, 7, 7, 7, 0, 0},
        BarCase{"maximum_lowered_below_the_value_is_clipped_full", 50, 0, 100, 80, 40, 50}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct Changes {
    int calls = 0;
    std::vector<int> seen;
    QObject connections; // ends the connection before the records go
    explicit Changes(PositionBar& bar)
    {
        QObject::connect(&bar, &PositionBar::valueChanged, &connections, [this, &bar](int value) {
            EXPECT_EQ(value, bar.value());
            ++calls;
            seen.push_back(value);
        });
    }
};

TEST(PositionBarValue, ClampsAndReportsOnlyRealChanges)
{
    struct Case {
        int minimum, maximum, start, assigned, result, calls;
    };
    const Case cases[] = {
        {0, 100, 50, 60, 60, 1},
        {0, 100, 50, 50, 50, 0},
        {0, 100, 50, -5, 0, 1},
        {0, 100, 50, 500, 100, 1},
        {0, 100, 100, 500, 100, 0},  // clamps onto the current value
        {10, 5, 0, 7, 5, 1},         // minimum above maximum: the result is the maximum
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max(),
            std::numeric_limits<int>::max(), 1},
    };
    for (const Case& c : cases) {
        PositionBar bar;
        bar.setMinimum(std::numeric_limits<int>::min());
        bar.setMaximum(std::numeric_limits<int>::max());
        bar.setValue(c.start);
        bar.setMinimum(c.minimum);
        bar.setMaximum(c.maximum);
        Changes changes(bar);
        bar.setValue(c.assigned);
        EXPECT_EQ(bar.value(), c.result) << c.assigned;
        EXPECT_EQ(changes.calls, c.calls) << c.assigned;
    }
}

TEST(PositionBarValue, TheBoundsDoNotClampTheValueAgain)
{
    PositionBar bar;
    bar.setValue(80);
    Changes changes(bar);
    bar.setMaximum(40);
    bar.setMinimum(90);
    EXPECT_EQ(bar.value(), 80);
    EXPECT_EQ(changes.calls, 0);
}

TEST(PositionBarValue, MirrorsTheValueInTheAssociatedEdit)
{
    PositionBar bar;
    QLineEdit edit;
    bar.setAssociatedEdit(&edit);
    edit.setText(QStringLiteral("untouched"));
    bar.setValue(0);
    EXPECT_EQ(edit.text(), QStringLiteral("untouched"));
    bar.setValue(-3);
    EXPECT_EQ(edit.text(), QStringLiteral("untouched"));
    bar.setValue(42);
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
}

TEST(PositionBarValue, ForgetsAnEditThatIsDestroyed)
{
    PositionBar bar;
    {
        QLineEdit edit;
        bar.setAssociatedEdit(&edit);
    }
    bar.setValue(5);
    EXPECT_EQ(bar.associatedEdit(), nullptr);
    EXPECT_EQ(bar.value(), 5);
}

TEST(PositionBarMouse, PressAndDragSetTheValueFromX)
{
    PositionBar bar;
    bar.resize(100, 10);
    bar.setValue(40);
    Changes changes(bar);

    press(bar, {29, 5});
    EXPECT_EQ(bar.value(), 29);
    move(bar, {29, 5});  // lands on the current value
    move(bar, {250, 5}); // beyond the right end
    EXPECT_EQ(bar.value(), 100);
    move(bar, {-40, 5}); // left of the bar
    EXPECT_EQ(bar.value(), 0);
    release(bar, {-40, 5});
    move(bar, {60, 5}, Qt::NoButton);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(changes.seen, (std::vector<int>{29, 100, 0}));

    press(bar, {0, 5}, Qt::RightButton);
    EXPECT_EQ(changes.calls, 3);
    press(bar, {50, 5}, Qt::RightButton);
    EXPECT_EQ(bar.value(), 50);
}

TEST(PositionBarMouse, ValueFollowsTheRange)
{
    struct Case {
        int width, minimum, maximum, x, result;
    };
    const Case cases[] = {
        {94, 0, 100, 47, 50},
        {3, 0, 3, 1, 1},
        {200, -100, 100, 1, -99},
        {3, -10, 0, 1, -6},        // -6.67 truncates toward zero
        {200, -100, 100, 99, -1},
        {7, 7, 7, 5, 7},           // maximum equal to minimum: every press gives the minimum
        {0, 10, 20, 5, 10},        // no width: 0, clamped to the minimum
        {80, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 80,
            std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        PositionBar bar;
        bar.resize(c.width, 10);
        bar.setMinimum(c.minimum);
        bar.setMaximum(c.maximum);
        bar.setValue(c.minimum == c.maximum ? c.minimum : c.minimum + 1);
        press(bar, {c.x, 5});
        EXPECT_EQ(bar.value(), c.result) << c.width << " " << c.x;
    }
}

} // namespace
