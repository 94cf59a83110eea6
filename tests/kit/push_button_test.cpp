/*
 * Tests a push button through its pictures, its signals and its accessible interface. Painting
 * tests render the button and compare it with character art, one character for one pixel, or
 * measure the bounds of its caption. Input tests send mouse and key events and read the outcome
 * from a Recorder, which logs clicks, presses, releases and menu positions and replaces the shared
 * menuRunner while it lives. Push and toggle buttons share most tests, with looksDown hiding which
 * of the two states is read.
 */
#include "kit/push_button.h"

#include "kit_support.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace kittest;

namespace {

// The colours all differ, so that a mismatch in the art tells which part of the button was drawn
// in the wrong place.
const QColor face(10, 20, 30);
const QColor light(200, 0, 0);
const QColor shadow(0, 200, 0);
const QColor border(0, 0, 200);
const QColor darkText(90, 0, 90);   // the system button shadow colour in these tests
const QColor lightText(0, 90, 90);  // the system button highlight colour in these tests

// F stands for the inverse of the face colour, so the art can use it just where a focus dot falls
// on plain face.
const QMap<char, QColor> legend{
    {'.', face}, {'B', border}, {'L', light}, {'S', shadow}, {'F', inverted(face)}};

// The palette's Dark and Light roles colour the caption of a disabled button. The frame takes its
// lines from the light and shadow setters, so the two pairs are given different colours to keep
// them apart.
void colour(PushButton& b)
{
    b.setFaceColor(face);
    b.setLightColor(light);
    b.setShadowColor(shadow);
    b.setBorderColor(border);
    QPalette pal = b.palette();
    pal.setColor(QPalette::Dark, darkText);
    pal.setColor(QPalette::Light, lightText);
    b.setPalette(pal);
}

// The tool bar's buttons set no colours of their own: they rely on the classic frame and on the down look
// that leaves out the lower edges.
TEST(PushButton, AnUntouchedButtonDrawsTheClassicFrame)
{
    PushButton b;
    b.resize(8, 6);
    const QMap<char, QColor> classic{
        {'.', b.faceColor()}, {'B', Qt::black}, {'L', QColor(0xE8, 0xE8, 0xE8)}, {'S', QColor(0x8C, 0x8C, 0x8C)}};
    // The light line takes the top and left, the shadow line the bottom and right. At (6, 1) and
    // (1, 4), where the two meet, the pixel keeps the face colour.
    EXPECT_EQ(compareArt(render(b), {0, 0},
                  {"BBBBBBBB",
                   "BLLLLL.B",
                   "BL....SB",
                   "BL....SB",
                   "B.SSSSSB",
                   "BBBBBBBB"},
                  classic),
        "");
    b.setDown(true);
    EXPECT_EQ(compareArt(render(b), {0, 0},
                  {"BBBBBBBB",
                   "BSSSSS.B",
                   "BS.....B",
                   "BS.....B",
                   "B......B",
                   "BBBBBBBB"},
                  classic),
        "");
}

// The rows of the table are filled by position, and seven bools stand side by side, so two swapped
// values would compile without a word. Keep the order here and in the rows the same when adding a
// field.
struct FrameCase {
    const char* name;
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
    bool flat, down, lowerEdgesHiddenWhenDown, rounded, focused, drawFocus, enabled;
    int inflate;
    QSize size;
    std::vector<std::string> art;
};

class ButtonFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ButtonFrame, DrawsTheFrameLinesCornersAndFocusRectangle)
{
    const FrameCase& c = GetParam();
    PushButton b;
    b.resize(c.size);
    colour(b);
    b.setFlat(c.flat);
    b.setDown(c.down);
    b.setLowerEdgesHiddenWhenDown(c.lowerEdgesHiddenWhenDown);
    b.setRoundedCorners(c.rounded);
    b.setFocusRectVisible(c.drawFocus);
    b.setFocusRectInflation(c.inflate);
    b.setEnabled(c.enabled);
    // Focus is given last, when the button already has its enabled state, so the disabled row
    // checks that a disabled button draws no dots even after this call.
    if (c.focused) focusIn(b);
    EXPECT_EQ(compareArt(render(b), {0, 0}, c.art, legend), "");
}

// The focus rectangle is inset by 3 pixels, less the inflation. On a 12 x 10 button that is x 3 to
// 8 and y 3 to 6; grown by one it is x 2 to 9 and y 2 to 7. Dots fall on those edges where x + y
// is even: (3, 3), (5, 3) and (7, 3) on the top edge, then (8, 4) on the right one. The pattern
// therefore depends on the position in the button, not on a count along the edge.
INSTANTIATE_TEST_SUITE_P(Painting, ButtonFrame,
    ::testing::Values(
        FrameCase{"up", false, false, true, false, false, false, true, 0, {8, 6},
            {"BBBBBBBB",
             "BLLLLL.B",
             "BL....SB",
             "BL....SB",
             "B.SSSSSB",
             "BBBBBBBB"}},
        FrameCase{"down_leaves_out_right_and_bottom", false, true, true, false, false, false, true, 0, {8, 6},
            {"BBBBBBBB",
             "BSSSSS.B",
             "BS.....B",
             "BS.....B",
             "B......B",
             "BBBBBBBB"}},
        FrameCase{"down_with_bottom_border", false, true, false, false, false, false, true, 0, {8, 6},
            {"BBBBBBBB",
             "BSSSSS.B",
             "BS....LB",
             "BS....LB",
             "B.LLLLLB",
             "BBBBBBBB"}},
        FrameCase{"flat_up", true, false, true, false, false, false, true, 0, {8, 6},
            {"LLLLLLLS",
             "L......S",
             "L......S",
             "L......S",
             "L......S",
             "LSSSSSSS"}},
        FrameCase{"flat_down", true, true, true, false, false, false, true, 0, {8, 6},
            {"SSSSSSSL",
             "S......L",
             "S......L",
             "S......L",
             "S......L",
             "SLLLLLLL"}},
        FrameCase{"rounded", false, false, true, true, false, false, true, 0, {8, 6},
            {".BBBBBB.",
             "BLLLLL.B",
             "BL....SB",
             "BL....SB",
             "B.SSSSSB",
             ".BBBBBB."}},
        FrameCase{"focused", false, false, true, false, true, true, true, 0, {12, 10},
            {"BBBBBBBBBBBB",
             "BLLLLLLLLL.B",
             "BL........SB",
             "BL.F.F.F..SB",
             "BL......F.SB",
             "BL.F......SB",
             "BL..F.F.F.SB",
             "BL........SB",
             "B.SSSSSSSSSB",
             "BBBBBBBBBBBB"}},
        FrameCase{"focus_grown_by_one", false, false, true, false, true, true, true, 1, {12, 10},
            {"BBBBBBBBBBBB",
             "BLLLLLLLLL.B",
             "BLF.F.F.F.SB",
             "BL.......FSB",
             "BLF.......SB",
             "BL.......FSB",
             "BLF.......SB",
             "BL.F.F.F.FSB",
             "B.SSSSSSSSSB",
             "BBBBBBBBBBBB"}},
        FrameCase{"focused_without_focus_rect", false, false, true, false, true, false, true, 0, {12, 10},
            {"BBBBBBBBBBBB",
             "BLLLLLLLLL.B",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "B.SSSSSSSSSB",
             "BBBBBBBBBBBB"}},
        FrameCase{"disabled_draws_no_focus", false, false, true, false, true, true, false, 0, {12, 10},
            {"BBBBBBBBBBBB",
             "BLLLLLLLLL.B",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "BL........SB",
             "B.SSSSSSSSSB",
             "BBBBBBBBBBBB"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Finds the caption as the bounds of everything that is not face colour. Two pixels are left out
// on each side, one for the border and one for the light or shadow line, so the button must have
// been through colour() and must show no focus dots.
QRect inkOf(PushButton& b)
{
    const QImage image = render(b);
    return boundsOf(image, QRect(2, 2, b.width() - 4, b.height() - 4), face.rgb(), true);
}

TEST(PushButtonText, IsCentredFromTheFontMetricsAndShiftedByTheIconSpacing)
{
    PushButton b;
    colour(b);
    b.resize(75, 22);
    b.setText(QStringLiteral("OKAY"));
    const QFontMetrics metrics(b.font());
    const int tw = metrics.horizontalAdvance(QStringLiteral("OKAY"));
    const int th = metrics.height();
    const QRect centred = inkOf(b);
    ASSERT_FALSE(centred.isEmpty());
    // Both halves are divided before subtracting, and the order matters for odd sizes: a text
    // height of 15 in 22 gives 11 - 7 = 4, where (22 - 15) / 2 would give 3.
    const QRect cell(75 / 2 - tw / 2, 22 / 2 - th / 2, tw, th);
    // Glyph shapes may reach slightly past their advance width, so one pixel is allowed on the
    // left and right but none above or below.
    EXPECT_TRUE(cell.adjusted(-1, 0, 1, 0).contains(centred)) << "ink outside the text cell";

    // The spacing moves the caption even though there is no glyph. The pressed look then adds one
    // pixel right and one down, which makes (3, 1) in all.
    b.setIconSpacing(2);
    EXPECT_EQ(inkOf(b), centred.translated(2, 0));
    b.setDown(true);
    EXPECT_EQ(inkOf(b), centred.translated(3, 1));
}

TEST(PushButtonText, DisabledTextIsShadowThenHighlightOnePixelRightAndDown)
{
    PushButton b;
    colour(b);
    b.resize(75, 22);
    b.setText(QStringLiteral("Export"));
    const QRect normal = inkOf(b);
    b.setEnabled(false);
    const QImage image = render(b);
    // The same area that inkOf measures in a 75 x 22 button, so these bounds can be compared with
    // the normal ones.
    const QRect area(2, 2, 71, 18);
    const QRect all = boundsOf(image, area, face.rgb(), true);
    const QRect high = boundsOf(image, area, lightText.rgb());
    const QRect low = boundsOf(image, area, darkText.rgb());
    EXPECT_TRUE(boundsOf(image, area, QColor(Qt::black).rgb()).isEmpty());
    ASSERT_FALSE(low.isEmpty());
    EXPECT_EQ(high, normal.translated(1, 1));
    // Just the corner is compared, since the highlight is drawn over the shadow text and may cover
    // its right and lower ends.
    EXPECT_EQ(low.topLeft(), normal.topLeft());
    EXPECT_EQ(all, normal.adjusted(0, 0, 1, 1));
}

// A 4 x 3 picture whose top-left colour (magenta) is the transparent one.
QImage smallGlyph()
{
    // This format carries no alpha, so the transparency has to come from the colour of the
    // top-left pixel. The three other colours lie on a diagonal, which makes a shifted or mirrored
    // picture show up.
    QImage g(4, 3, QImage::Format_RGB32);
    g.fill(QColor(255, 0, 255));
    g.setPixel(1, 0, qRgb(100, 150, 50));
    g.setPixel(2, 1, qRgb(5, 0, 0));
    g.setPixel(3, 2, qRgb(255, 255, 255));
    return g;
}

TEST(PushButtonGlyph, IsPlacedLeftWithItsTransparentColourInTheBackground)
{
    PushButton b;
    colour(b);
    b.resize(20, 11);
    b.setGlyph(smallGlyph());
    EXPECT_EQ(b.iconSpacing(), 2);
    // No caption: x = 20/2 - 4/2 - 2 = 6, y = 11/2 - 3/2 = 4.
    const QColor olive(100, 150, 50);
    const QColor dark(5, 0, 0);
    const QColor white(255, 255, 255);
    // The art starts at (5, 3), one pixel left of and above the glyph at (6, 4), and so also
    // checks that the face around the glyph is untouched.
    EXPECT_EQ(compareArt(render(b), {5, 3},
                  {"......",
                   "..o...",
                   "...d..",
                   "....w.",
                   "......"},
                  {{'.', face}, {'o', olive}, {'d', dark}, {'w', white}}),
        "");

    b.setDown(true);
    // The olive pixel is at (1, 0) in the glyph, so at (7, 4) in the button. The pressed look
    // moves it by one in both directions to (8, 5).
    EXPECT_EQ(QColor(render(b).pixel(8, 5)), olive);
}

TEST(PushButtonGlyph, IsGreyWhenDisabled)
{
    PushButton b;
    colour(b);
    b.resize(20, 11);
    b.setGlyph(smallGlyph());
    b.setEnabled(false);
    // The greys match weights of 0.30, 0.59 and 0.11: 30 + 88.5 + 5.5 gives 124 for olive, and 5 *
    // 0.30 = 1.5 goes up to 2. The magenta pixels must still show the face, so they have to be
    // recognised as transparent before the picture turns grey.
    EXPECT_EQ(compareArt(render(b), {6, 4}, {".g..", "..h.", "...w"},
                  {{'.', face}, {'g', QColor(124, 124, 124)}, {'h', QColor(2, 2, 2)}, {'w', QColor(255, 255, 255)}}),
        "");
}

TEST(PushButtonGlyph, ColourSettersPutTheIconSpacingBackToTwoWhenAGlyphIsPresent)
{
    using Setter = void (*)(PushButton&);
    const Setter setters[] = {
        [](PushButton& b) { b.setFaceColor(Qt::red); },
        [](PushButton& b) { b.setLightColor(Qt::red); },
        [](PushButton& b) { b.setShadowColor(Qt::red); },
    };
    for (const Setter set : setters) {
        PushButton with;
        with.setGlyph(smallGlyph());
        // Set after the glyph, so that the 2 found later can come from the colour setter alone.
        // Callers that want another spacing must likewise set it after the colours.
        with.setIconSpacing(5);
        set(with);
        EXPECT_EQ(with.iconSpacing(), 2);

        PushButton without;
        without.setIconSpacing(5);
        set(without);
        EXPECT_EQ(without.iconSpacing(), 5);
    }
    PushButton cleared;
    cleared.setIconSpacing(5);
    // A null image does not count as a glyph, so the spacing of 5 survives.
    cleared.setGlyph(QImage());
    EXPECT_EQ(cleared.iconSpacing(), 5);
}

// The pressed look of a push button, the state of a toggle button.
bool looksDown(const PushButton& b)
{
    return b.isCheckable() ? b.isChecked() : b.isDown();
}

// Records what a button reports.
struct Recorder {
    using MouseReport = std::pair<Qt::MouseButton, QPoint>;
    int clicks = 0;
    std::vector<MouseReport> presses;
    std::vector<MouseReport> releases;
    std::vector<QPoint> menus;
    std::vector<bool> downDuringClick;
    // Members are destroyed in reverse order, so this one must stay the last: a signal arriving
    // later would write into vectors that are gone.
    QObject connections; // ends the connections before the records go

    explicit Recorder(PushButton& b)
    {
        QObject::connect(&b, &PushButton::clicked, &connections, [this, &b] {
            ++clicks;
            // The look is sampled inside the slot because the order matters: a push button is up
            // again before it reports the click, and a toggle button has already flipped.
            downDuringClick.push_back(looksDown(b));
        });
        QObject::connect(&b, &PushButton::mousePressed, &connections,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint at) { presses.emplace_back(button, at); });
        QObject::connect(&b, &PushButton::mouseReleased, &connections,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint at) { releases.emplace_back(button, at); });
        // The runner belongs to the class, not to one button. The Recorder built last gets the
        // menus, and the first one destroyed clears the runner for all. This runner notes the
        // position and does not show the menu.
        PushButton::menuRunner = [this](QMenu&, const QPoint& at) { menus.push_back(at); };
    }
    ~Recorder() { PushButton::menuRunner = nullptr; }
};

struct MouseCase {
    const char* name;
    friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }
    bool toggle;
    bool enabled;
    Qt::MouseButton button;
    QPoint releaseAt;
    bool downAfterPress;
    bool downAfterRelease;
    int clicks;
};

class ButtonMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(ButtonMouse, PressAndRelease)
{
    const MouseCase& c = GetParam();
    QWidget window;
    auto* b = new PushButton(&window);
    auto* other = new PushButton(&window);
    other->move(0, 30);
    b->setCheckable(c.toggle);
    b->setEnabled(c.enabled);
    Recorder r(*b);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus starts on the other button, so that focus found on b after the press must come from
    // the press. The window has to be active for hasFocus() to be true at all.
    other->setFocus();
    press(*b, {10, 10}, c.button);
    EXPECT_EQ(looksDown(*b), c.downAfterPress);
    // A disabled button takes no focus, not even from a click.
    EXPECT_EQ(b->hasFocus(), c.enabled);
    release(*b, c.releaseAt, c.button);
    EXPECT_EQ(looksDown(*b), c.downAfterRelease);
    EXPECT_EQ(r.clicks, c.clicks);
    // A disabled button gets no input to report.
    using Reports = std::vector<Recorder::MouseReport>;
    EXPECT_EQ(r.presses, (c.enabled ? Reports{{c.button, QPoint(10, 10)}} : Reports{}));
    // The release point is given in the button's own coordinates even when it lies outside, such
    // as (200, 10) or (-5, 10).
    EXPECT_EQ(r.releases, (c.enabled ? Reports{{c.button, c.releaseAt}} : Reports{}));
}

// Releasing outside cancels the click of a push button but not that of a toggle button, which has
// changed its state at the press. The right button gives neither a click nor the pressed look, yet
// it moves the focus and is reported.
INSTANTIATE_TEST_SUITE_P(Input, ButtonMouse,
    ::testing::Values(
        MouseCase{"push_inside", false, true, Qt::LeftButton, {20, 10}, true, false, 1},
        MouseCase{"push_release_outside", false, true, Qt::LeftButton, {200, 10}, true, false, 0},
        MouseCase{"push_right_button", false, true, Qt::RightButton, {20, 10}, false, false, 0},
        MouseCase{"toggle_inside", true, true, Qt::LeftButton, {20, 10}, true, true, 1},
        MouseCase{"toggle_release_outside", true, true, Qt::LeftButton, {-5, 10}, true, true, 1},
        MouseCase{"disabled_push", false, false, Qt::LeftButton, {20, 10}, false, false, 0},
        MouseCase{"disabled_toggle", true, false, Qt::LeftButton, {20, 10}, false, false, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PushButtonMouse, ToggleFlipsAtEachPressAndADoubleClickCountsTwice)
{
    PushButton toggle;
    toggle.setCheckable(true);
    Recorder r(toggle);
    press(toggle, {5, 5});
    release(toggle, {5, 5});
    // The double-click event stands in for the second press, so it has to act like one. The toggle
    // goes on at the first press and off here, which is why the two clicks see true and then
    // false.
    doubleClick(toggle, {5, 5});
    release(toggle, {5, 5});
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(r.clicks, 2);
    EXPECT_EQ(r.downDuringClick, (std::vector<bool>{true, false}));

    PushButton push;
    Recorder p(push);
    press(push, {5, 5});
    release(push, {5, 5});
    doubleClick(push, {5, 5});
    release(push, {5, 5});
    EXPECT_EQ(p.clicks, 2);
    EXPECT_EQ(p.presses.size(), 2u);
    EXPECT_EQ(p.downDuringClick, (std::vector<bool>{false, false}));
}

TEST(PushButtonMouse, ReleaseOfAnyButtonOpensTheMenuUnderTheButton)
{
    QWidget window;
    auto* b = new PushButton(&window);
    b->move(30, 40);
    QMenu menu;
    b->setMenu(&menu);
    Recorder r(*b);
    press(*b, {5, 5}, Qt::RightButton);
    release(*b, {5, 5}, Qt::RightButton);
    // A right-button release opens the menu without a click, while the left-button one below does
    // both.
    EXPECT_EQ(r.clicks, 0);
    ASSERT_EQ(r.menus.size(), 1u);
    EXPECT_EQ(r.menus[0], b->mapToGlobal(QPoint(0, 23)));

    press(*b, {5, 5});
    release(*b, {5, 5});
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.menus.size(), 2u);

    b->setEnabled(false);
    press(*b, {5, 5});
    release(*b, {5, 5});
    EXPECT_EQ(r.menus.size(), 2u);
}

struct KeyCase {
    const char* name;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
    bool toggle;
    bool enabled;
    bool downWhileHeld;
    bool downAfter;
    int clicksWhileHeld;
    int clicksAfter;
};

class ButtonSpace : public ::testing::TestWithParam<KeyCase> {};

// The keyboard repeats a held key as release-and-press pairs marked as automatic repeats.
TEST_P(ButtonSpace, ClicksOnceAtReleaseHoweverLongTheKeyIsHeld)
{
    const KeyCase& c = GetParam();
    PushButton b;
    b.setCheckable(c.toggle);
    b.setEnabled(c.enabled);
    Recorder r(b);
    keyDown(b, Qt::Key_Space);
    // If the repeats were taken for real keys, the push button would click at each of the three
    // releases and the toggle button would flip back and forth.
    for (int i = 0; i < 3; ++i) {
        keyUp(b, Qt::Key_Space, true);
        keyDown(b, Qt::Key_Space, true);
    }
    EXPECT_EQ(looksDown(b), c.downWhileHeld);
    EXPECT_EQ(r.clicks, c.clicksWhileHeld);
    keyUp(b, Qt::Key_Space);
    EXPECT_EQ(looksDown(b), c.downAfter);
    EXPECT_EQ(r.clicks, c.clicksAfter);
    // The release ended the hold: the next press and release click again.
    keyDown(b, Qt::Key_Space);
    keyUp(b, Qt::Key_Space);
    // The total covers both rounds, so an enabled button ends at 2 and a disabled one stays at 0.
    EXPECT_EQ(r.clicks, 2 * c.clicksAfter);
}

INSTANTIATE_TEST_SUITE_P(Input, ButtonSpace,
    ::testing::Values(KeyCase{"push", false, true, true, false, 0, 1},
        KeyCase{"toggle", true, true, true, true, 0, 1},
        KeyCase{"disabled", false, false, false, false, 0, 0},
        KeyCase{"disabled_toggle", true, false, false, false, 0, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PushButtonKeys, EnterClicksAtEveryKeyDownWithoutThePressedLook)
{
    PushButton b;
    Recorder r(b);
    keyDown(b, Qt::Key_Return);
    keyDown(b, Qt::Key_Return, true);
    keyDown(b, Qt::Key_Enter);
    keyUp(b, Qt::Key_Return);
    // Return, its automatic repeat and Enter make one click each. The key release adds none,
    // unlike that of the space bar.
    EXPECT_EQ(r.clicks, 3);
    EXPECT_EQ(r.downDuringClick, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(b.isDown());

    b.setEnabled(false);
    keyDown(b, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 3);
}

TEST(PushButtonKeys, EnterAndSpaceOpenTheMenuOnlyWhenEnabled)
{
    PushButton b;
    QMenu menu;
    b.setMenu(&menu);
    Recorder r(b);
    keyDown(b, Qt::Key_Return);
    keyDown(b, Qt::Key_Space);
    keyUp(b, Qt::Key_Space);
    // One menu comes from Return and one from the full press and release of the space bar.
    EXPECT_EQ(r.menus.size(), 2u);
    b.setEnabled(false);
    keyDown(b, Qt::Key_Return);
    keyDown(b, Qt::Key_Space);
    keyUp(b, Qt::Key_Space);
    EXPECT_EQ(r.menus.size(), 2u);
}

// Whether the button shows its focus rectangle, whose first dot lies at (3, 3).
bool showsFocusRect(PushButton& b)
{
    // This holds with no inflation and no caption or glyph over the pixel. With an inflation of 1
    // the first dot would move to (2, 2) and (3, 3) would be plain face.
    return QColor(render(b).pixel(3, 3)) == inverted(b.faceColor());
}

// A button that draws no focus rectangle for the mouse still shows where the keyboard put the focus.
TEST(PushButtonFocus, FocusFromTheKeyboardIsAlwaysShown)
{
    PushButton b;
    b.resize(12, 10);
    expectFocusShownForTheKeyboardAlone(b, [&] { return showsFocusRect(b); });
}

TEST(PushButtonFocus, TabPassesOverADisabledButton)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new PushButton;
    auto* second = new PushButton;
    auto* third = new PushButton;
    for (PushButton* b : {first, second, third}) {
        layout->addWidget(b);
        // Focus set by setFocus() does not come from the keyboard, so the rectangle has to be
        // switched on for the checks below.
        b->setFocusRectVisible(true);
    }
    second->setEnabled(false);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(showsFocusRect(*first));

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The event goes straight to the first button, whose handling of Tab moves the focus along the
    // window's chain. The buttons entered that chain in the order they were added to the layout.
    QApplication::sendEvent(first, &tab);
    EXPECT_TRUE(third->hasFocus());
    EXPECT_FALSE(showsFocusRect(*first));
    // Enabled again, it is the next stop after the first.
    second->setEnabled(true);
    first->setFocus();
    QApplication::sendEvent(first, &tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(showsFocusRect(*second));
}

TEST(PushButtonToggle, SetCheckedChangesTheLookWithoutAClick)
{
    PushButton b;
    b.setCheckable(true);
    Recorder r(b);
    int toggles = 0;
    QObject::connect(&b, &PushButton::toggled, &r.connections, [&] { ++toggles; });
    b.setChecked(true);
    EXPECT_EQ(r.clicks, 0);
    EXPECT_EQ(toggles, 1);
    PushButton down;
    down.setDown(true);
    // The whole pictures are compared, so a checked toggle button must look exactly like a pressed
    // push button of the same size and colours.
    EXPECT_EQ(render(b), render(down));
}

TEST(PushButtonAccessibility, NamesTheButtonByItsTextAndTellsItsStates)
{
    PushButton b;
    b.setText(QStringLiteral("Import"));
    // Qt keeps ownership of this interface, so it must not be deleted here. The same pointer is
    // asked again after setEnabled(), which shows that the state is read live.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&b);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Import"));
    EXPECT_FALSE(accessible->state().disabled);
    b.setEnabled(false);
    EXPECT_TRUE(accessible->state().disabled);
    // The assistive press is a click (an animated one, which ends a moment later).
    b.setEnabled(true);
    Recorder r(b);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(runUntil([&] { return r.clicks == 1; }));
}

} // namespace
