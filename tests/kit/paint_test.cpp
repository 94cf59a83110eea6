#include "kit/paint.h"

#include "kit_support.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using kittest::compareArt;

namespace {

const QColor bg(255, 255, 255);
const QColor ink(0, 0, 0);
const QMap<char, QColor> legend{{'.', bg}, {'#', ink}, {'F', kittest::inverted(bg)}};

template <typename Draw>
QImage drawn(int w, int h, Draw draw)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(bg);
    {
        QPainter painter(&image);
        PixelCanvas canvas(painter);
        canvas.setPenColor(ink);
        draw(canvas);
    }
    return image;
}

struct LineCase {
    const char* name;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
    int x1, y1, x2, y2;
    std::vector<std::string> art;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, SetsThePixelsFromTheStartUpToButNotIncludingTheEnd)
{
    const LineCase& c = GetParam();
    const QImage image = drawn(5, 5, [&](PixelCanvas& canvas) { canvas.line(c.x1, c.y1, c.x2, c.y2); });
    EXPECT_EQ(compareArt(image, {0, 0}, c.art, legend), "");
}

INSTANTIATE_TEST_SUITE_P(Primitives, LineTest,
    ::testing::Values(
        LineCase{"horizontal", 0, 1, 4, 1, {".....", "####.", ".....", ".....", "....."}},
        LineCase{"leftwards", 4, 1, 0, 1, {".....", ".####", ".....", ".....", "....."}},
        LineCase{"vertical", 2, 0, 2, 3, {"..#..", "..#..", "..#..", ".....", "....."}},
        LineCase{"upwards", 2, 4, 2, 1, {".....", ".....", "..#..", "..#..", "..#.."}},
        LineCase{"diagonal", 0, 0, 4, 4, {"#....", ".#...", "..#..", "...#.", "....."}},
        LineCase{"antidiagonal", 4, 0, 0, 4, {"....#", "...#.", "..#..", ".#...", "....."}},
        LineCase{"a single point is empty", 2, 2, 2, 2, {".....", ".....", ".....", ".....", "....."}}),
    [](const auto& testInfo) {
        std::string n = testInfo.param.name;
        for (char& ch : n) if (ch == ' ') ch = '_';
        return n;
    });

TEST(PixelCanvas, PolylineSharesEachCornerOnce)
{
    const QImage image = drawn(5, 5, [](PixelCanvas& c) {
        c.moveTo(0, 0);
        c.lineTo(3, 0);
        c.lineTo(3, 3);
        c.lineTo(0, 3);
    });
    EXPECT_EQ(compareArt(image, {0, 0}, {"####.", "...#.", "...#.", ".###.", "....."}, legend), "");
}

TEST(PixelCanvas, RectanglesExcludeTheirRightAndBottomEdges)
{
    const QImage image = drawn(6, 5, [](PixelCanvas& c) {
        c.fillRect(1, 1, 4, 3, ink);
        c.fillRect(5, 4, 5, 5, ink); // empty
        c.fillRect(4, 4, 2, 2, ink); // inverted
    });
    EXPECT_EQ(compareArt(image, {0, 0}, {"......", ".###..", ".###..", "......", "......"}, legend), "");
}

TEST(PixelCanvas, FocusRectangleInvertsEveryOtherOutlinePixelAndUndoesItself)
{
    const QImage once = drawn(7, 6, [](PixelCanvas& c) { c.focusRect(1, 1, 6, 5); });
    EXPECT_EQ(compareArt(once, {0, 0},
                  {".......",
                   ".F.F.F.",
                   ".......",
                   ".F...F.",
                   "..F.F..",
                   "......."},
                  legend),
        "");

    const QImage twice = drawn(7, 6, [](PixelCanvas& c) {
        c.focusRect(1, 1, 6, 5);
        c.focusRect(1, 1, 6, 5);
    });
    EXPECT_EQ(compareArt(twice, {0, 0}, std::vector<std::string>(6, "......."), legend), "");

    // The dots stay on the surface's checkerboard when the frame starts on an odd x + y.
    const QImage shifted = drawn(7, 6, [](PixelCanvas& c) { c.focusRect(1, 2, 6, 5); });
    EXPECT_EQ(compareArt(shifted, {0, 0},
                  {".......",
                   ".......",
                   "..F.F..",
                   ".F...F.",
                   "..F.F..",
                   "......."},
                  legend),
        "");

    // A one-pixel-high frame: each pixel is inverted once, not twice.
    const QImage thin = drawn(5, 1, [](PixelCanvas& c) { c.focusRect(0, 0, 5, 1); });
    EXPECT_EQ(compareArt(thin, {0, 0}, {"F.F.F"}, legend), "");
}

TEST(Greyed, WeighsTheChannelsAndRoundsHalvesToEven)
{
    struct Case {
        QRgb in;
        int grey;
    };
    const Case cases[] = {
        {qRgb(100, 150, 50), 124},  // 30 + 88.5 + 5.5
        {qRgb(5, 0, 0), 2},         // 1.5 rounds up to the even 2
        {qRgb(15, 0, 0), 4},        // 4.5 rounds down to the even 4
        {qRgb(0, 1, 0), 1},         // 0.59
        {qRgb(255, 255, 255), 255},
        {qRgb(0, 0, 255), 28},      // 28.05
    };
    QImage image(int(std::size(cases)), 1, QImage::Format_RGB32);
    for (int i = 0; i < int(std::size(cases)); ++i) image.setPixel(i, 0, cases[i].in);
    const QImage grey = greyed(image);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QRgb p = grey.pixel(i, 0);
        EXPECT_EQ(qRed(p), cases[i].grey) << i;
        EXPECT_EQ(qGreen(p), cases[i].grey) << i;
        EXPECT_EQ(qBlue(p), cases[i].grey) << i;
    }
}

} // namespace
