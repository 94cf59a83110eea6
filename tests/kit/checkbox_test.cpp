/*
 * Checks TZEB_checkbox, whose single handler OnClick runs at every assignment of the state while
 * the box is enabled, even one that changes nothing. Mouse and Space toggle the box and arrive at
 * the same handler, so one counter serves for both. The tests send events through helpers, read
 * the state back from checked(), and judge painting on the image from render(), against character
 * art or at single pixels. setEnabledState(false) silences clicks, Space and the handler but still
 * lets the box take the focus.
 */
#include "kit/ZEB_checkbox.h"

#include "kit_support.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace kittest;

namespace {

// Chosen to differ from one another, so an edge, face or mark in the wrong colour shows up in the
// comparison.
const QColor face(10, 20, 30);
const QColor light(200, 0, 0);
const QColor shadow(0, 200, 0);
const QColor mark(200, 0, 200);

// Key to the letters in the art: c, L, S and K are the colours that colour() assigns, W and G are
// fixed, and F is a focus dot.
const QMap<char, QColor> legend{{'c', face}, {'L', light}, {'S', shadow}, {'W', Qt::white}, {'K', mark},
    {'G', QColor(0x80, 0x80, 0x80)}, {'F', inverted(face)}};

void colour(TZEB_checkbox& b)
{
    b.setColor(face);
    b.setColor_light(light);
    b.setColor_shadow(shadow);
    b.setCheckcolor(mark);
}

TEST(TZEB_checkbox, StartsWithTheDocumentedValues)
{
    TZEB_checkbox b;
    // A height of 13 is just that of the box, whose top then lies at 13 / 2 - 6 = 0.
    EXPECT_EQ(b.size(), QSize(80, 13));
    EXPECT_FALSE(b.DrawFocusrect());
    EXPECT_FALSE(b.checked());
    EXPECT_FALSE(b.QuestionBox());
    EXPECT_TRUE(b.enabledState());
    EXPECT_TRUE(b.Caption().isEmpty());
    EXPECT_EQ(b.checkcolor(), QColor(Qt::black));
    // StrongFocus means that both Tab and a click give the box the focus.
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
}

// Filled by position: enabled, before, assigned. Exchanged bools would compile and test something
// else.
struct AssignCase {
    const char* name;
    friend void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }
    bool enabled;
    bool before;
    bool assigned;
    // Expected calls of OnClick: 1 when enabled and 0 when disabled. Whether before and assigned
    // differ has no influence.
    int calls;
};

class CheckboxAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(CheckboxAssign, EveryAssignmentCallsOnClickWhileEnabled)
{
    const AssignCase& c = GetParam();
    TZEB_checkbox b;
    // Runs before OnClick is assigned, so it is not counted, and setChecked() has to cope with an
    // empty handler on an enabled box.
    b.setChecked(c.before);
    b.setEnabledState(c.enabled);
    int calls = 0;
    std::vector<bool> seen;
    b.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &b);
        ++calls;
        // Read from inside the handler to show that the new value is stored before the call.
        seen.push_back(b.checked());
    };
    b.setChecked(c.assigned);
    EXPECT_EQ(b.checked(), c.assigned);
    EXPECT_EQ(calls, c.calls);
    // The handler already sees the new value.
    for (bool s : seen) EXPECT_EQ(s, c.assigned);
}

// The two enabled_same_value cases forbid an early return for an unchanged value: true assigned to
// true must still call the handler once.
INSTANTIATE_TEST_SUITE_P(Events, CheckboxAssign,
    ::testing::Values(AssignCase{"enabled_change", true, false, true, 1},
        AssignCase{"enabled_same_value_true", true, true, true, 1},
        AssignCase{"enabled_same_value_false", true, false, false, 1},
        AssignCase{"disabled_change", false, false, true, 0},
        AssignCase{"disabled_same_value", false, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoxCase {
    const char* name;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
    // question changes what checked means for the mark: unchecked gives the question mark, checked
    // the exclamation mark. Without question, only checked draws a mark, the tick.
    bool enabled, checked, question, focused;
    // 13 strings of 13 letters, from the top row down.
    std::vector<std::string> art;
};

class CheckboxPaint : public ::testing::TestWithParam<BoxCase> {};

TEST_P(CheckboxPaint, DrawsTheBoxAndMarkPixelForPixel)
{
    const BoxCase& c = GetParam();
    TZEB_checkbox b;
    colour(b);
    // The widget is made exactly as large as the box, so art and image share the origin (0, 0).
    b.resize(13, 13);
    b.setQuestionBox(c.question);
    b.setChecked(c.checked);
    b.setEnabledState(c.enabled);
    // DrawFocusrect starts as false, so the focused case needs it switched on. It is on in the
    // other cases too, which proves that they lack dots for another reason.
    b.setDrawFocusrect(true);
    if (c.focused) focusIn(b);
    EXPECT_EQ(compareArt(render(b), {0, 0}, c.art, legend), "");
}

// Row 1 of the focused art has its dots in columns 1, 3, 5, 7, 9 and 11 and the face colour
// between them; the sides follow the same step downwards. Disabled art shows the face instead of
// white. There the tick is all grey, the question mark keeps the check colour in rows 4 and 5
// only, and the exclamation mark keeps it throughout.
INSTANTIATE_TEST_SUITE_P(Painting, CheckboxPaint,
    ::testing::Values(
        BoxCase{"unchecked", true, false, false, false,
            {"SSSSSSSSSSSSS",
             "ScccccccccccL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScccccccccccL",
             "SLLLLLLLLLLLL"}},
        BoxCase{"checked", true, true, false, false,
            {"SSSSSSSSSSSSS",
             "ScccccccccccL",
             "ScWWWWWWWWWcL",
             "ScWWWWWWWKWcL",
             "ScWWWWWWKKWcL",
             "ScWKWWWKKKWcL",
             "ScWKKWKKKWWcL",
             "ScWKKKKKWWWcL",
             "ScWWKKKWWWWcL",
             "ScWWWKWWWWWcL",
             "ScWWWWWWWWWcL",
             "ScccccccccccL",
             "SLLLLLLLLLLLL"}},
        BoxCase{"disabled_checked_is_grey_on_the_face", false, true, false, false,
            {"SSSSSSSSSSSSS",
             "ScccccccccccL",
             "ScccccccccccL",
             "SccccccccGccL",
             "ScccccccGGccL",
             "SccGcccGGGccL",
             "SccGGcGGGcccL",
             "SccGGGGGccccL",
             "ScccGGGcccccL",
             "SccccGccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "SLLLLLLLLLLLL"}},
        BoxCase{"disabled_question_keeps_its_dots", false, false, true, false,
            {"SSSSSSSSSSSSS",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccGGGGccccL",
             "SccKKccKKcccL",
             "SccccccKKcccL",
             "ScccccGGccccL",
             "SccccGGcccccL",
             "ScccccccccccL",
             "SccccGGcccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "SLLLLLLLLLLLL"}},
        BoxCase{"disabled_exclamation_stays_in_checkcolor", false, true, true, false,
            {"SSSSSSSSSSSSS",
             "ScccccccccccL",
             "ScccccccccccL",
             "SccccKKcccccL",
             "SccccKKcccccL",
             "SccccKKcccccL",
             "SccccKKcccccL",
             "SccccKKcccccL",
             "ScccccccccccL",
             "SccccKKcccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "SLLLLLLLLLLLL"}},
        BoxCase{"focused", true, false, false, true,
            {"SSSSSSSSSSSSS",
             "SFcFcFcFcFcFL",
             "ScWWWWWWWWWcL",
             "SFWWWWWWWWWFL",
             "ScWWWWWWWWWcL",
             "SFWWWWWWWWWFL",
             "ScWWWWWWWWWcL",
             "SFWWWWWWWWWFL",
             "ScWWWWWWWWWcL",
             "SFWWWWWWWWWFL",
             "ScWWWWWWWWWcL",
             "SFcFcFcFcFcFL",
             "SLLLLLLLLLLLL"}},
        BoxCase{"disabled_draws_no_focus", false, false, false, true,
            {"SSSSSSSSSSSSS",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "ScccccccccccL",
             "SLLLLLLLLLLLL"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TZEB_checkboxPaint, BoxTopIsHalfTheHeightLessSix)
{
    TZEB_checkbox b;
    colour(b);
    b.resize(40, 18);
    const QImage image = render(b);
    // The top is 18 / 2 - 6 = 3 and the box is 13 high, so row 2 lies just above it and row 16
    // just below.
    EXPECT_EQ(QColor(image.pixel(0, 2)), face);
    EXPECT_EQ(QColor(image.pixel(0, 3)), shadow);
    EXPECT_EQ(QColor(image.pixel(12, 3)), shadow);
    EXPECT_EQ(QColor(image.pixel(12, 15)), light);
    EXPECT_EQ(QColor(image.pixel(0, 16)), face);
}

TEST(TZEB_checkboxPaint, CaptionStartsAtSeventeenAndIsNotGreyedWhenDisabled)
{
    TZEB_checkbox b;
    colour(b);
    b.resize(100, 18);
    b.setCaption(QStringLiteral("alpha used"));
    b.setEnabledState(false);
    const QImage image = render(b);
    const QFontMetrics metrics(b.font());
    // Starts at column 13, past the box, so that its edges and field are not taken for text.
    const QRect ink = boundsOf(image, QRect(13, 0, 87, 18), face.rgb(), true);
    ASSERT_FALSE(ink.isEmpty());
    // The caption begins 4 pixels after the box's 13 columns and is centred on the height of 18.
    const QRect cell(17, 18 / 2 - metrics.height() / 2, metrics.horizontalAdvance(b.Caption()), metrics.height());
    // Glyphs may reach slightly past their advance width, hence one pixel of play to the left and
    // right.
    EXPECT_TRUE(cell.adjusted(-1, 0, 1, 0).contains(ink));
    // Fails for a greyed caption, because then black pixels would not span the whole ink.
    EXPECT_EQ(boundsOf(image, ink, QColor(Qt::black).rgb()), ink);
}

// The handler points at this Counter, so the Counter must stay in place and outlive every call,
// and it replaces a handler set earlier. It would count assignments from code as well, so the
// tests that use it change the box by input only.
struct Counter {
    int clicks = 0;
    explicit Counter(TZEB_checkbox& b) { b.OnClick = [this](QObject*) { ++clicks; }; }
};

TEST(TZEB_checkboxInput, AClickTogglesOnceAndADoubleClickOnlyByItsFirstClick)
{
    TZEB_checkbox b;
    Counter n(b);
    press(b, {3, 3});
    release(b, {3, 3});
    EXPECT_TRUE(b.checked());
    // The second press of a physical double click arrives as a double click event. Toggling on it
    // too would undo the first click.
    doubleClick(b, {3, 3});
    release(b, {3, 3});
    EXPECT_TRUE(b.checked());
    EXPECT_EQ(n.clicks, 1);

    press(b, {3, 3});
    release(b, {300, 3}); // released outside: no click
    press(b, {3, 3}, Qt::RightButton);
    release(b, {3, 3}, Qt::RightButton);
    EXPECT_TRUE(b.checked());
    EXPECT_EQ(n.clicks, 1);
}

// Each key down toggles, repeats included: three of them lead from unchecked to checked with three
// calls. Key up and Return leave the count at 3.
TEST(TZEB_checkboxInput, SpaceTogglesAtEveryKeyDownIncludingRepeats)
{
    TZEB_checkbox b;
    Counter n(b);
    keyDown(b, Qt::Key_Space);
    keyDown(b, Qt::Key_Space, true);
    keyDown(b, Qt::Key_Space, true);
    keyUp(b, Qt::Key_Space);
    EXPECT_TRUE(b.checked());
    EXPECT_EQ(n.clicks, 3);
    keyDown(b, Qt::Key_Return);
    EXPECT_EQ(n.clicks, 3);
}

TEST(TZEB_checkboxInput, DisabledIgnoresClicksAndSpaceButTakesTheFocus)
{
    QWidget window;
    auto* b = new TZEB_checkbox(&window);
    auto* other = new TZEB_checkbox(&window);
    other->move(0, 20);
    b->setEnabledState(false);
    Counter n(*b);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus starts on the other box, so the check at the end shows that the press moved it to
    // the disabled one.
    other->setFocus();
    press(*b, {3, 3});
    release(*b, {3, 3});
    keyDown(*b, Qt::Key_Space);
    EXPECT_FALSE(b->checked());
    EXPECT_EQ(n.clicks, 0);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_TRUE(b->hasFocusState());
}

} // namespace
