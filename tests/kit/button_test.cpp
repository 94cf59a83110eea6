/*
 * Drives TVornabtn with simulated mouse, keyboard and focus events and checks what it draws, which
 * callbacks it runs and how its Down state changes. The painting tests give each part its own
 * colour, then compare the rendered image with character art or measure the box around the
 * caption's pixels. The input tests attach a Recorder, which takes over the button's callbacks and
 * the static popupRunner, replay events and compare the counts. As popupRunner is shared by all
 * buttons, a Recorder must live as long as the events it watches and clears it at its end.
 */
#include "kit/Vornabtn.h"

#include "kit_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace kittest;

namespace {

// These values must differ from each other and from inverted(face), otherwise a line drawn in the
// wrong colour could still match the art.
const QColor face(10, 20, 30);
const QColor light(200, 0, 0);
const QColor shadow(0, 200, 0);
const QColor border(0, 0, 200);
const QColor darkText(90, 0, 90);   // the system button shadow colour in these tests
const QColor lightText(0, 90, 90);  // the system button highlight colour in these tests

// The focus dots are expected as the inverse of the face beneath them, so F is derived from face
// and follows it when it changes.
const QMap<char, QColor> legend{
    {'.', face}, {'B', border}, {'L', light}, {'S', shadow}, {'F', inverted(face)}};

void colour(TVornabtn& b)
{
    b.setColor(face);
    b.setColor_light(light);
    b.setColor_shadow(shadow);
    b.setBordercolor(border);
    // The disabled caption takes its two colours from the palette, not from Color_light and
    // Color_shadow. Giving the palette other values lets a test tell the two sources apart.
    QPalette pal = b.palette();
    pal.setColor(QPalette::Dark, darkText);
    pal.setColor(QPalette::Light, lightText);
    b.setPalette(pal);
}

TEST(TVornabtn, StartsWithTheDocumentedValues)
{
    TVornabtn b;
    // The popup test relies on this height: it expects the menu at y = 23, just below a button of
    // the starting size.
    EXPECT_EQ(b.size(), QSize(83, 23));
    EXPECT_EQ(b.InflateFocusRect(), 0);
    EXPECT_TRUE(b.NoBottomDownBorder());
    EXPECT_EQ(b.Spacer(), 0);
    EXPECT_FALSE(b.DrawFocusrect());
    EXPECT_FALSE(b.Down());
    EXPECT_FALSE(b.Checkbox());
    EXPECT_TRUE(b.Caption().isEmpty());
    EXPECT_EQ(b.Color_light(), QColor(0xE8, 0xE8, 0xE8));
    EXPECT_EQ(b.Color_shadow(), QColor(0x8C, 0x8C, 0x8C));
    EXPECT_EQ(b.Bordercolor(), QColor(Qt::black));
    EXPECT_EQ(b.ClickPopup(), nullptr);
    EXPECT_TRUE(b.enabledState());
    EXPECT_FALSE(b.Roundededges());
    EXPECT_FALSE(b.Flat());
    EXPECT_TRUE(b.Glyph().isNull());
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
}

// One painting case: the state to set and the picture expected from it. The art has one character
// per pixel, so it needs as many strings as size is high, each as long as size is wide. The rows
// below fill the seven flags by position, so a flag added here must go into each row at the same
// place.
struct FrameCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
    // instead of the struct's raw bytes.
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
    bool flat, down, noBottomDownBorder, rounded, focused, drawFocus, enabled;
    int inflate;
    QSize size;
    std::vector<std::string> art;
};

class ButtonFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ButtonFrame, DrawsTheFrameLinesCornersAndFocusRectangle)
{
    const FrameCase& c = GetParam();
    TVornabtn b;
    b.resize(c.size);
    colour(b);
    b.setFlat(c.flat);
    b.setDown(c.down);
    b.setNoBottomDownBorder(c.noBottomDownBorder);
    b.setRoundededges(c.rounded);
    b.setDrawFocusrect(c.drawFocus);
    b.setInflateFocusRect(c.inflate);
    b.setEnabledState(c.enabled);
    // Focus is given last, so the disabled case shows that a button already disabled draws no
    // focus rectangle even when it gets the focus.
    if (c.focused) focusIn(b);
    EXPECT_EQ(compareArt(render(b), {0, 0}, c.art, legend), "");
}

// Light and shadow lines never meet: in "up" the pixels (6, 1) and (1, 4) keep the face colour.
// Pressing swaps the two colours, and a flat button has no border, so its lines lie on the
// outermost pixels. Focus dots fall where x + y is even. At 12 x 10 the rectangle spans x 3 to 8
// and y 3 to 6, and an inflate of 1 makes that 2 to 9 and 2 to 7.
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
        FrameCase{"focused_without_drawfocusrect", false, false, true, false, true, false, true, 0, {12, 10},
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
    [](const auto& info) { return std::string(info.param.name); });

// Returns the box around the pixels that differ from the face colour; the last argument turns the
// colour match round. Two pixels are left out on each side, because the border and the light and
// shadow lines would otherwise count as ink.
QRect inkOf(TVornabtn& b)
{
    const QImage image = render(b);
    return boundsOf(image, QRect(2, 2, b.width() - 4, b.height() - 4), face.rgb(), true);
}

TEST(TVornabtnCaption, IsCentredFromTheFontMetricsAndShiftedBySpacer)
{
    TVornabtn b;
    colour(b);
    b.resize(75, 22);
    b.setCaption(QStringLiteral("OKAY"));
    const QFontMetrics metrics(b.font());
    const int tw = metrics.horizontalAdvance(QStringLiteral("OKAY"));
    const int th = metrics.height();
    const QRect centred = inkOf(b);
    ASSERT_FALSE(centred.isEmpty());
    // Each half is cut to a whole number on its own, which is not the same as halving the
    // difference: with th = 15, 22 / 2 - 15 / 2 is 11 - 7 = 4, while (22 - 15) / 2 would be 3.
    const QRect cell(75 / 2 - tw / 2, 22 / 2 - th / 2, tw, th);
    // The ink of a letter may reach slightly past its advance width, hence one pixel of tolerance
    // left and right.
    EXPECT_TRUE(cell.adjusted(-1, 0, 1, 0).contains(centred)) << "ink outside the text cell";

    b.setSpacer(2);
    EXPECT_EQ(inkOf(b), centred.translated(2, 0));
    b.setDown(true);
    // The pressed shift adds to Spacer: 2 + 1 = 3 across and 0 + 1 = 1 down.
    EXPECT_EQ(inkOf(b), centred.translated(3, 1));
}

TEST(TVornabtnCaption, DisabledCaptionIsShadowThenHighlightOnePixelRightAndDown)
{
    TVornabtn b;
    colour(b);
    b.resize(75, 22);
    b.setCaption(QStringLiteral("Export"));
    const QRect normal = inkOf(b);
    b.setEnabledState(false);
    const QImage image = render(b);
    // The same inner area that inkOf measures: 75 - 4 = 71 by 22 - 4 = 18.
    const QRect area(2, 2, 71, 18);
    const QRect all = boundsOf(image, area, face.rgb(), true);
    const QRect high = boundsOf(image, area, lightText.rgb());
    const QRect low = boundsOf(image, area, darkText.rgb());
    EXPECT_TRUE(boundsOf(image, area, QColor(Qt::black).rgb()).isEmpty());
    ASSERT_FALSE(low.isEmpty());
    EXPECT_EQ(high, normal.translated(1, 1));
    // The highlight is drawn over the shadow and may cover its right and lower pixels, so only the
    // shadow's top-left corner can be compared.
    EXPECT_EQ(low.topLeft(), normal.topLeft());
    EXPECT_EQ(all, normal.adjusted(0, 0, 1, 1));
}

// A 4 x 3 picture whose top-left colour (magenta) is the transparent one.
QImage smallGlyph()
{
    QImage g(4, 3, QImage::Format_RGB32);
    g.fill(QColor(255, 0, 255));
    // The three pixels lie on a diagonal and differ in colour, so a shifted or mirrored drawing
    // cannot match. Pixel (0, 0) must keep the fill, as it names the transparent colour.
    g.setPixel(1, 0, qRgb(100, 150, 50));
    g.setPixel(2, 1, qRgb(5, 0, 0));
    g.setPixel(3, 2, qRgb(255, 255, 255));
    return g;
}

TEST(TVornabtnGlyph, IsPlacedLeftWithItsTransparentColourInTheBackground)
{
    TVornabtn b;
    colour(b);
    b.resize(20, 11);
    b.setGlyph(smallGlyph());
    // setGlyph has raised Spacer from its starting 0 to 2. For a picture without a caption it is
    // subtracted from x, whereas it moves a caption without a picture to the right.
    EXPECT_EQ(b.Spacer(), 2);
    // No caption: x = 20/2 - 4/2 - 2 = 6, y = 11/2 - 3/2 = 4.
    const QColor olive(100, 150, 50);
    const QColor dark(5, 0, 0);
    const QColor white(255, 255, 255);
    // The compared area begins one pixel outside the picture's corner at (6, 4), so a margin of
    // face is checked too. Olive, pixel (1, 0) of the picture, has to appear at (7, 4).
    EXPECT_EQ(compareArt(render(b), {5, 3},
                  {"......",
                   "..o...",
                   "...d..",
                   "....w.",
                   "......"},
                  {{'.', face}, {'o', olive}, {'d', dark}, {'w', white}}),
        "");

    b.setDown(true);
    // Pressing moves the picture by one pixel each way, which takes olive from (7, 4) to (8, 5).
    EXPECT_EQ(QColor(render(b).pixel(8, 5)), olive);
}

TEST(TVornabtnGlyph, IsGreyWhenDisabled)
{
    TVornabtn b;
    colour(b);
    b.resize(20, 11);
    b.setGlyph(smallGlyph());
    b.setEnabledState(false);
    // The greys fit weights of 0.30, 0.59 and 0.11, rounded: 30 + 88.5 + 5.5 = 124 for olive, and
    // 5 x 0.30 = 1.5 gives 2. Qt's qGray would give 117 for olive, so it cannot stand in here. The
    // transparent pixels still show the plain face.
    EXPECT_EQ(compareArt(render(b), {6, 4}, {".g..", "..h.", "...w"},
                  {{'.', face}, {'g', QColor(124, 124, 124)}, {'h', QColor(2, 2, 2)}, {'w', QColor(255, 255, 255)}}),
        "");
}

TEST(TVornabtnGlyph, ColourSettersPutSpacerBackToTwoWhenAGlyphIsPresent)
{
    using Setter = void (*)(TVornabtn&);
    const Setter setters[] = {
        [](TVornabtn& b) { b.setColor(Qt::red); },
        [](TVornabtn& b) { b.setColor_light(Qt::red); },
        [](TVornabtn& b) { b.setColor_shadow(Qt::red); },
    };
    for (const Setter set : setters) {
        TVornabtn with;
        with.setGlyph(smallGlyph());
        // Set after setGlyph, which itself writes 2; in the other order the colour setter's reset
        // could not be seen.
        with.setSpacer(5);
        set(with);
        EXPECT_EQ(with.Spacer(), 2);

        TVornabtn without;
        without.setSpacer(5);
        set(without);
        EXPECT_EQ(without.Spacer(), 5);
    }
    TVornabtn cleared;
    cleared.setSpacer(5);
    // A null image counts as no glyph, so setGlyph leaves the 5 alone.
    cleared.setGlyph(QImage());
    EXPECT_EQ(cleared.Spacer(), 5);
}

// Records what a button reports.
struct Recorder {
    int clicks = 0;
    int downs = 0;
    int ups = 0;
    std::vector<QPoint> popups;
    // The Down state as OnClick sees it, which shows whether the button changes its state before
    // or after the callback.
    std::vector<bool> downDuringClick;

    // The callbacks capture this recorder and the button by address and stay set on the button.
    // The recorder must therefore not be copied or moved, and no event may reach the button after
    // it is gone.
    explicit Recorder(TVornabtn& b)
    {
        b.OnClick = [this, &b](QObject* sender) {
            EXPECT_EQ(sender, &b);
            ++clicks;
            downDuringClick.push_back(b.Down());
        };
        b.OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
        b.OnMouseUp = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
        // Notes where the menu would open instead of showing it. A second Recorder takes this over
        // from the first, and the end of either one clears it for both.
        TVornabtn::popupRunner = [this](QMenu&, const QPoint& at) { popups.push_back(at); };
    }
    ~Recorder() { TVornabtn::popupRunner = nullptr; }
};

// One press at (10, 10) and one release at releaseAt, with the Down state expected after each and
// the clicks expected in total.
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
    TVornabtn b;
    b.setCheckbox(c.toggle);
    b.setEnabledState(c.enabled);
    Recorder r(b);
    press(b, {10, 10}, c.button);
    EXPECT_EQ(b.Down(), c.downAfterPress);
    // A press with the right button takes the focus state as well; only a disabled button refuses
    // it.
    EXPECT_EQ(b.hasFocusState(), c.enabled);
    release(b, c.releaseAt, c.button);
    EXPECT_EQ(b.Down(), c.downAfterRelease);
    EXPECT_EQ(r.clicks, c.clicks);
    // OnMouseDown and OnMouseUp run in each case, even for a disabled button or a release outside.
    // The conditions apply to OnClick alone.
    EXPECT_EQ(r.downs, 1);
    EXPECT_EQ(r.ups, 1);
}

// A push button clicks only when released inside: x = 200 lies past its width of 83. A toggle
// released at x = -5 still clicks once and stays down.
INSTANTIATE_TEST_SUITE_P(Input, ButtonMouse,
    ::testing::Values(
        MouseCase{"push_inside", false, true, Qt::LeftButton, {20, 10}, true, false, 1},
        MouseCase{"push_release_outside", false, true, Qt::LeftButton, {200, 10}, true, false, 0},
        MouseCase{"push_right_button", false, true, Qt::RightButton, {20, 10}, false, false, 0},
        MouseCase{"toggle_inside", true, true, Qt::LeftButton, {20, 10}, true, true, 1},
        MouseCase{"toggle_release_outside", true, true, Qt::LeftButton, {-5, 10}, true, true, 1},
        MouseCase{"disabled_push", false, false, Qt::LeftButton, {20, 10}, false, false, 0},
        MouseCase{"disabled_toggle", true, false, Qt::LeftButton, {20, 10}, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TVornabtnMouse, ToggleFlipsAtEachPressAndADoubleClickCountsTwice)
{
    TVornabtn toggle;
    toggle.setCheckbox(true);
    Recorder r(toggle);
    press(toggle, {5, 5});
    release(toggle, {5, 5});
    // Qt reports the second press of a double click as its own event type, so the button has to
    // treat that event as a press or this click would be lost.
    doubleClick(toggle, {5, 5});
    release(toggle, {5, 5});
    EXPECT_FALSE(toggle.Down());
    EXPECT_EQ(r.clicks, 2);
    // The toggle already has its new state when OnClick runs: down for the first click, up for the
    // second.
    EXPECT_EQ(r.downDuringClick, (std::vector<bool>{true, false}));

    TVornabtn push;
    Recorder p(push);
    press(push, {5, 5});
    release(push, {5, 5});
    doubleClick(push, {5, 5});
    release(push, {5, 5});
    EXPECT_EQ(p.clicks, 2);
    EXPECT_EQ(p.downs, 2);
    // A push button is up again before OnClick runs, so the handler never sees it down here.
    EXPECT_EQ(p.downDuringClick, (std::vector<bool>{false, false}));
}

TEST(TVornabtnMouse, ReleaseOfAnyButtonOpensThePopupUnderTheButton)
{
    QWidget window;
    auto* b = new TVornabtn(&window);
    b->move(30, 40);
    QMenu menu;
    b->setClickPopup(&menu);
    Recorder r(*b);
    press(*b, {5, 5}, Qt::RightButton);
    release(*b, {5, 5}, Qt::RightButton);
    EXPECT_EQ(r.clicks, 0);
    ASSERT_EQ(r.popups.size(), 1u);
    // The menu belongs at the button's lower left corner, given in screen coordinates.
    EXPECT_EQ(r.popups[0], b->mapToGlobal(QPoint(0, 23)));

    press(*b, {5, 5});
    release(*b, {5, 5});
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.popups.size(), 2u);

    b->setEnabledState(false);
    press(*b, {5, 5});
    release(*b, {5, 5});
    EXPECT_EQ(r.popups.size(), 2u);
}

// One hold of the space bar, with the state and clicks expected before the real release and after
// it.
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
    TVornabtn b;
    b.setCheckbox(c.toggle);
    b.setEnabledState(c.enabled);
    Recorder r(b);
    keyDown(b, Qt::Key_Space);
    // If a repeated release counted as a real one, the push button would have 3 clicks here
    // instead of 0.
    for (int i = 0; i < 3; ++i) {
        keyUp(b, Qt::Key_Space, true);
        keyDown(b, Qt::Key_Space, true);
    }
    EXPECT_EQ(b.Down(), c.downWhileHeld);
    EXPECT_EQ(r.clicks, c.clicksWhileHeld);
    keyUp(b, Qt::Key_Space);
    EXPECT_EQ(b.Down(), c.downAfter);
    EXPECT_EQ(r.clicks, c.clicksAfter);
    // Holds for the disabled cases too: no key may stay marked as held after its release.
    EXPECT_FALSE(b.spaceHeld());
}

INSTANTIATE_TEST_SUITE_P(Input, ButtonSpace,
    ::testing::Values(KeyCase{"push", false, true, true, false, 0, 1},
        KeyCase{"toggle", true, true, true, true, 0, 1},
        KeyCase{"disabled", false, false, false, false, 0, 0},
        KeyCase{"disabled_toggle", true, false, false, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TVornabtnKeys, EnterClicksAtEveryKeyDownWithoutThePressedLook)
{
    TVornabtn b;
    Recorder r(b);
    keyDown(b, Qt::Key_Return);
    keyDown(b, Qt::Key_Return, true);
    keyDown(b, Qt::Key_Enter);
    keyUp(b, Qt::Key_Return);
    // Return, its automatic repeat and the keypad's Enter give one click each, and the key release
    // adds none. Space differs, as its repeats do not click.
    EXPECT_EQ(r.clicks, 3);
    EXPECT_EQ(r.downDuringClick, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(b.Down());

    b.setEnabledState(false);
    keyDown(b, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 3);
}

TEST(TVornabtnKeys, EnterAndSpaceOpenThePopupOnlyWhenEnabled)
{
    TVornabtn b;
    QMenu menu;
    b.setClickPopup(&menu);
    Recorder r(b);
    keyDown(b, Qt::Key_Return);
    keyDown(b, Qt::Key_Space);
    keyUp(b, Qt::Key_Space);
    // One popup comes from Return and one from the whole press and release of Space.
    EXPECT_EQ(r.popups.size(), 2u);
    b.setEnabledState(false);
    keyDown(b, Qt::Key_Return);
    keyDown(b, Qt::Key_Space);
    keyUp(b, Qt::Key_Space);
    EXPECT_EQ(r.popups.size(), 2u);
}

TEST(TVornabtnFocus, ADisabledButtonStillTakesTheFocusByTab)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TVornabtn;
    auto* second = new TVornabtn;
    layout->addWidget(first);
    layout->addWidget(second);
    // This sets the button's own state, not QWidget's enabled flag. Qt passes over disabled
    // widgets when Tab moves the focus, so isEnabled() has to stay true, as the last check
    // demands.
    second->setEnabledState(false);
    window.show();
    window.activateWindow();
    // hasFocus() is true only inside the active window, so the window is made active directly
    // before the focus is set.
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->hasFocusState());

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers the key at once, so the focus has already moved when the checks run.
    QApplication::sendEvent(first, &tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->hasFocusState());
    EXPECT_FALSE(first->hasFocusState());
    EXPECT_TRUE(second->isEnabled());
}

} // namespace
