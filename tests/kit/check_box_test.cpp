/*
 * Pins down how CheckBox behaves: which signals a change of state sends, how mouse and keys toggle
 * it, what it paints and what it tells accessibility tools. Events go in through small helpers,
 * and painting comes back from render() as an image that is compared with character art or at
 * single pixels. Two parameterised suites run one body over a table of cases, and the other tests
 * build their steps by hand. Counter listens to clicked() alone, so changes made from code do not
 * reach it. The tests share nothing but constant colours and the legend.
 */
#include "kit/check_box.h"

#include "kit_support.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace pelvanox;
using namespace kittest;

namespace {

// These differ from one another and from white, grey and black, so a part drawn in the wrong
// colour cannot pass for the right one.
const QColor face(10, 20, 30);
const QColor light(200, 0, 0);
const QColor shadow(0, 200, 0);
const QColor mark(200, 0, 200);

// Turns the letters of the art into colours. c, L, S and K follow what colour() sets, W and G are
// fixed, and F marks the dots of the focus rectangle.
const QMap<char, QColor> legend{{'c', face}, {'L', light}, {'S', shadow}, {'W', Qt::white}, {'K', mark},
    {'G', QColor(0x80, 0x80, 0x80)}, {'F', inverted(face)}};

// Has to run before render() wherever the image is compared with the legend, since a box that
// skips it paints in its own defaults.
void colour(CheckBox& b)
{
    b.setFaceColor(face);
    b.setLightColor(light);
    b.setShadowColor(shadow);
    b.setMarkColor(mark);
}

// Cases are filled by position, so the bools must stay in the order enabled, before, assigned; a
// swap would still compile.
struct AssignCase {
    const char* name;
    // GoogleTest finds this through the argument's type and prints the case's name in a failure
    // instead of its raw bytes.
    friend void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }
    bool enabled;
    bool before;
    bool assigned;
    // Expected number of toggled() signals: 1 when before and assigned differ, otherwise 0,
    // whether or not the box is enabled.
    int toggles;
};

class CheckBoxAssign : public ::testing::TestWithParam<AssignCase> {};

// toggled() follows a change of the state from within setChecked; clicked(), the user's signal, never comes
// from code, so a slot that writes a file on clicked() is not run by a display that sets the box.
TEST_P(CheckBoxAssign, CodeThatSetsTheBoxEmitsToggledOnAChangeAndNeverClicked)
{
    const AssignCase& c = GetParam();
    CheckBox b;
    // The starting state is set before the slots are connected, so a toggled() from this step is
    // not counted.
    b.setChecked(c.before);
    b.setEnabled(c.enabled);
    int clicks = 0;
    std::vector<bool> sent;
    std::vector<bool> seen;
    QObject::connect(&b, &CheckBox::toggled, [&](bool checked) {
        sent.push_back(checked);
        // Reading the box inside the slot shows that the state is stored before the signal goes
        // out.
        seen.push_back(b.isChecked());
    });
    QObject::connect(&b, &CheckBox::clicked, [&] { ++clicks; });
    b.setChecked(c.assigned);
    EXPECT_EQ(b.isChecked(), c.assigned);
    EXPECT_EQ(static_cast<int>(sent.size()), c.toggles);
    EXPECT_EQ(clicks, 0);
    // The slot already sees the new value, in the signal and in the box.
    for (bool s : sent) EXPECT_EQ(s, c.assigned);
    for (bool s : seen) EXPECT_EQ(s, c.assigned);
}

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Events, CheckBoxAssign,
    ::testing::Values(AssignCase{"change", true, false, true, 1},
        AssignCase{"same_value_true", true, true, true, 0},
        AssignCase{"same_value_false", true, false, false, 0},
        AssignCase{"disabled_change", false, false, true, 1},
        AssignCase{"disabled_same_value", false, true, true, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct BoxCase {
    const char* name;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
    // Checked alone gives the tick, question alone the question mark, and both together the
    // exclamation mark.
    bool enabled, checked, question, focused;
    // One string for each pixel row and one letter for each pixel, 13 by 13.
    std::vector<std::string> art;
};

class CheckBoxPixels : public ::testing::TestWithParam<BoxCase> {};

TEST_P(CheckBoxPixels, DrawsTheBoxAndMarkPixelForPixel)
{
    const BoxCase& c = GetParam();
    CheckBox b;
    colour(b);
    // At height 13 the box starts at 13 / 2 - 6 = 0, so it fills the widget and the art can be
    // compared from (0, 0).
    b.resize(13, 13);
    b.setQuestionMark(c.question);
    b.setChecked(c.checked);
    b.setEnabled(c.enabled);
    // Switched on for every case, so missing dots mean no focus or a disabled box, not a rectangle
    // that was turned off.
    b.setFocusRectVisible(true);
    if (c.focused) focusIn(b);
    EXPECT_EQ(compareArt(render(b), {0, 0}, c.art, legend), "");
}

// In the focused case the dots lie on the ring from (1, 1) to (11, 11) wherever x + y is even: (1,
// 1) and (3, 1) are F, (2, 1) stays in the face colour. A disabled box loses its white field. Its
// tick turns grey, its question mark turns grey except in rows 4 and 5, and its exclamation mark
// does not turn grey at all.
INSTANTIATE_TEST_SUITE_P(Painting, CheckBoxPixels,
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
        BoxCase{"disabled_exclamation_stays_in_the_mark_colour", false, true, true, false,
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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// At height 18 the top is 18 / 2 - 6 = 3, so the box covers rows 3 to 15, and rows 2 and 16 must
// still show the face colour.
TEST(CheckBoxPaint, BoxTopIsHalfTheHeightLessSix)
{
    CheckBox b;
    colour(b);
    b.resize(40, 18);
    const QImage image = render(b);
    EXPECT_EQ(QColor(image.pixel(0, 2)), face);
    EXPECT_EQ(QColor(image.pixel(0, 3)), shadow);
    EXPECT_EQ(QColor(image.pixel(12, 3)), shadow);
    EXPECT_EQ(QColor(image.pixel(12, 15)), light);
    EXPECT_EQ(QColor(image.pixel(0, 16)), face);
}

// The window's boxes set no mark colour of their own.
TEST(CheckBoxPaint, AnUntouchedBoxDrawsItsMarkInBlack)
{
    CheckBox b;
    b.resize(13, 13);
    b.setChecked(true);
    // (9, 3) is the uppermost pixel of the tick, as the checked art above shows.
    EXPECT_EQ(QColor(render(b).pixel(9, 3)), QColor(Qt::black));
}

TEST(CheckBoxPaint, TextStartsAtSeventeenAndIsNotGreyedWhenDisabled)
{
    CheckBox b;
    colour(b);
    b.resize(100, 18);
    b.setText(QStringLiteral("alpha used"));
    b.setEnabled(false);
    const QImage image = render(b);
    const QFontMetrics metrics(b.font());
    // Looks only to the right of the box, from column 13 on, for pixels that are not the face
    // colour.
    const QRect ink = boundsOf(image, QRect(13, 0, 87, 18), face.rgb(), true);
    ASSERT_FALSE(ink.isEmpty());
    // The expected cell is centred on the height and measured with the box's own font, so the test
    // does not depend on which font is installed.
    const QRect cell(17, 18 / 2 - metrics.height() / 2, metrics.horizontalAdvance(b.text()), metrics.height());
    // One pixel of play on either side leaves room for glyphs that reach past their advance width.
    EXPECT_TRUE(cell.adjusted(-1, 0, 1, 0).contains(ink));
    // The black pixels alone must span all of the ink, so text drawn in grey would fail.
    EXPECT_EQ(boundsOf(image, ink, QColor(Qt::black).rgb()), ink);
}

// Counts the user's toggles, each with the state it gave.
struct Counter {
    int clicks = 0;
    std::vector<bool> states;
    QObject connections; // ends the connection before the count goes
    explicit Counter(CheckBox& b)
    {
        QObject::connect(&b, &CheckBox::clicked, &connections, [this](bool checked) {
            ++clicks;
            states.push_back(checked);
        });
    }
};

TEST(CheckBoxInput, AClickTogglesOnceAndADoubleClickOnlyByItsFirstClick)
{
    CheckBox b;
    Counter n(b);
    press(b, {3, 3});
    release(b, {3, 3});
    EXPECT_TRUE(b.isChecked());
    // Qt delivers a double click as press, release, double click, release. The second press
    // therefore arrives as its own event type and must not toggle the box back.
    doubleClick(b, {3, 3});
    release(b, {3, 3});
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(n.clicks, 1);

    press(b, {3, 3});
    release(b, {300, 3}); // released outside: no click
    press(b, {3, 3}, Qt::RightButton);
    release(b, {3, 3}, Qt::RightButton);
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(n.clicks, 1);
}

// From unchecked, three key downs give true, false, true, so the odd number leaves the box
// checked. The release adds nothing, and Return is not a toggle key.
TEST(CheckBoxInput, SpaceTogglesAtEveryKeyDownIncludingRepeats)
{
    CheckBox b;
    Counter n(b);
    keyDown(b, Qt::Key_Space);
    keyDown(b, Qt::Key_Space, true);
    keyDown(b, Qt::Key_Space, true);
    keyUp(b, Qt::Key_Space);
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(n.clicks, 3);
    EXPECT_EQ(n.states, (std::vector<bool>{true, false, true}));
    keyDown(b, Qt::Key_Return);
    EXPECT_EQ(n.clicks, 3);
}

TEST(CheckBoxInput, DisabledIgnoresClicksAndSpaceAndTakesNoFocus)
{
    QWidget window;
    // The window owns both boxes and deletes them. Counter is declared after it and so goes first.
    auto* b = new CheckBox(&window);
    auto* other = new CheckBox(&window);
    other->move(0, 20);
    b->setEnabled(false);
    Counter n(*b);
    window.show();
    // hasFocus() is true only in the active window, so the window is shown and activated before
    // the focus is set.
    QApplication::setActiveWindow(&window);
    other->setFocus();
    press(*b, {3, 3});
    release(*b, {3, 3});
    keyDown(*b, Qt::Key_Space);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(n.clicks, 0);
    EXPECT_TRUE(other->hasFocus());
    // Enabled again, a click gives it the focus, which it shows: the first dot lies at (1, 1).
    b->setFocusRectVisible(true);
    b->setEnabled(true);
    press(*b, {3, 3});
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(QColor(render(*b).pixel(1, 1)), inverted(b->faceColor()));
}

// A box that draws no focus rectangle for the mouse still shows where the keyboard put the focus:
// the rectangle's first dot lies at (1, 1).
// The partial state shows a square in the unchecked box; the user's click checks the box, whatever it
// was underneath, and setChecked() ends the state too.
TEST(CheckBoxPartial, AClickChecksAPartialBox)
{
    // end is the action that finishes the partial state; checked and clicks are what must hold
    // afterwards. Only the user's ways, click and Space, count as clicks.
    struct Case {
        const char* name;
        std::function<void(CheckBox&)> end;
        bool checked;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"click", [](CheckBox& b) { b.click(); }, true, 1},
        {"space", [](CheckBox& b) { keyDown(b, Qt::Key_Space); }, true, 1},
        {"set unchecked", [](CheckBox& b) { b.setChecked(false); }, false, 0},
        {"set checked", [](CheckBox& b) { b.setChecked(true); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckBox b;
        b.resize(80, 13);
        // The box is checked underneath, so a click that merely flipped the earlier state would
        // leave it unchecked and fail.
        b.setChecked(true);
        // A plain box of the same size for comparison: the partial box reports unchecked but must
        // not look like it.
        const QImage unchecked = [&] {
            CheckBox plain;
            plain.resize(80, 13);
            return render(plain);
        }();
        Counter n(b);
        b.setPartial(true);
        EXPECT_TRUE(b.isPartial());
        EXPECT_FALSE(b.isChecked());
        EXPECT_NE(render(b), unchecked);
        // isChecked() is already false here, so setChecked(false) must not return early as an
        // unchanged value, or the partial state would stay.
        c.end(b);
        EXPECT_FALSE(b.isPartial());
        EXPECT_EQ(b.isChecked(), c.checked);
        EXPECT_EQ(n.clicks, c.clicks);
        if (c.clicks > 0) {
            EXPECT_EQ(n.states, std::vector<bool>{true});
        }
    }
}

TEST(CheckBoxFocus, FocusFromTheKeyboardIsAlwaysShown)
{
    CheckBox b;
    b.resize(80, 13);
    // setFocusRectVisible() is not called, so this runs with the box's default setting. The check
    // renders anew at each call.
    expectFocusShownForTheKeyboardAlone(b, [&] { return QColor(render(b).pixel(1, 1)) == inverted(b.faceColor()); });
}

TEST(CheckBoxAccessibility, IsACheckBoxNamedByItsTextThatTellsItsState)
{
    CheckBox b;
    b.setText(QStringLiteral("alpha used"));
    // Qt owns the interface, so it is not deleted here. The same pointer is asked again after each
    // change, so it has to read the box at the time of the call.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&b);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("alpha used"));
    EXPECT_FALSE(accessible->state().checked);
    b.setChecked(true);
    EXPECT_TRUE(accessible->state().checked);
    b.setEnabled(false);
    EXPECT_TRUE(accessible->state().disabled);
}

} // namespace
