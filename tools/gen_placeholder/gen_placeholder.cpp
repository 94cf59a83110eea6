// Writes placeholder_pixels.cpp, the source of the 64 x 64 picture of the new-texture
// placeholder: a raised button that says "IMPORT NEW IMAGE" in its colour planes and "IMPORT NEW
// ALPHA" in its alpha plane. The letters come from the small pixel font below, so the bytes are
// the same on every machine. The build runs it:
//   gen_placeholder OUTPUT.cpp
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr int kScale = 2;      // each font pixel is 2 x 2 picture pixels
constexpr int kGlyphRows = 7;
constexpr int kLineGap = 4;    // picture pixels between lines
constexpr int kEdge = 2;       // width of the raised edge

struct Glyph {
    char letter;
    std::array<const char*, kGlyphRows> rows;  // 'X' is ink; all rows of a glyph are equally wide
};

// Capitals of varying width, 7 rows high: just the letters the two pictures need.
const Glyph kFont[] = {
    {'A', {".XX.", "X..X", "X..X", "XXXX", "X..X", "X..X", "X..X"}},
    {'E', {"XXXX", "X...", "X...", "XXX.", "X...", "X...", "XXXX"}},
    {'G', {".XX.", "X..X", "X...", "X.XX", "X..X", "X..X", ".XXX"}},
    {'H', {"X..X", "X..X", "X..X", "XXXX", "X..X", "X..X", "X..X"}},
    {'I', {"XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"}},
    {'L', {"X...", "X...", "X...", "X...", "X...", "X...", "XXXX"}},
    {'M', {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"}},
    {'N', {"X..X", "XX.X", "XX.X", "X.XX", "X.XX", "X..X", "X..X"}},
    {'O', {".XX.", "X..X", "X..X", "X..X", "X..X", "X..X", ".XX."}},
    {'P', {"XXX.", "X..X", "X..X", "XXX.", "X...", "X...", "X..."}},
    {'R', {"XXX.", "X..X", "X..X", "XXX.", "X.X.", "X..X", "X..X"}},
    {'T', {"XXX", ".X.", ".X.", ".X.", ".X.", ".X.", ".X."}},
    {'W', {"X...X", "X...X", "X...X", "X.X.X", "X.X.X", "XX.XX", "X...X"}},
};

const Glyph& glyph(char c)
{
    for (const Glyph& g : kFont)
        if (g.letter == c) return g;
    std::fprintf(stderr, "gen_placeholder: no glyph for '%c'\n", c);
    std::exit(1);
}

int glyphWidth(const Glyph& g) { return static_cast<int>(std::string(g.rows[0]).size()); }

using Mask = std::array<std::array<bool, kSize>, kSize>;

// The three lines, centred, in ink pixels.
Mask textMask(const std::array<std::string, 3>& lines)
{
    Mask ink{};
    const int lineHeight = kGlyphRows * kScale;
    const int blockHeight = 3 * lineHeight + 2 * kLineGap;
    int top = (kSize - blockHeight) / 2;
    for (const std::string& line : lines) {
        int width = 0;
        for (char c : line) width += glyphWidth(glyph(c)) * kScale;
        width += (static_cast<int>(line.size()) - 1) * kScale;
        int left = (kSize - width) / 2;
        for (char c : line) {
            const Glyph& g = glyph(c);
            for (int gy = 0; gy < kGlyphRows; ++gy)
                for (int gx = 0; gx < glyphWidth(g); ++gx)
                    if (g.rows[gy][gx] == 'X')
                        for (int dy = 0; dy < kScale; ++dy)
                            for (int dx = 0; dx < kScale; ++dx)
                                ink[top + gy * kScale + dy][left + gx * kScale + dx] = true;
            left += (glyphWidth(g) + 1) * kScale;
        }
        top += lineHeight + kLineGap;
    }
    return ink;
}

enum class Edge { None, LightOuter, LightInner, DarkOuter, DarkInner };

// The raised edge: light along the top and left, dark along the right and bottom.
Edge edgeAt(int x, int y)
{
    const int nearLight = std::min(x, y);
    const int nearDark = std::min(kSize - 1 - x, kSize - 1 - y);
    const int band = std::min(nearLight, nearDark);
    if (band >= kEdge) return Edge::None;
    const bool outer = band == 0;
    if (nearLight <= nearDark) return outer ? Edge::LightOuter : Edge::LightInner;
    return outer ? Edge::DarkOuter : Edge::DarkInner;
}

// One channel's value: the gradient at row y from `top` to `bottom`, shaded by the edge.
int shade(int top, int bottom, int x, int y)
{
    const int base = top + (bottom - top) * y / (kSize - 1);
    switch (edgeAt(x, y)) {
    case Edge::LightOuter: return base + (255 - base) * 3 / 4;
    case Edge::LightInner: return base + (255 - base) / 2;
    case Edge::DarkOuter: return base * 2 / 5;
    case Edge::DarkInner: return base * 7 / 10;
    case Edge::None: break;
    }
    return base;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_placeholder OUTPUT.cpp\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const Mask colourInk = textMask({"IMPORT", "NEW", "IMAGE"});
    const Mask alphaInk = textMask({"IMPORT", "NEW", "ALPHA"});
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // white at the top to orange-red (255, 69, 0) at the bottom; ink is black
            const bool c = colourInk[y][x];
            pixels.push_back(static_cast<uint8_t>(c ? 0 : shade(255, 0, x, y)));    // blue
            pixels.push_back(static_cast<uint8_t>(c ? 0 : shade(255, 69, x, y)));   // green
            pixels.push_back(static_cast<uint8_t>(c ? 0 : shade(255, 255, x, y)));  // red
            // light grey at the top to dark grey at the bottom; ink is fully transparent
            pixels.push_back(static_cast<uint8_t>(alphaInk[y][x] ? 0 : shade(208, 72, x, y)));
        }
    }

    std::fprintf(out, "// The pixels of the new-texture placeholder: 64 x 64, top row first, each pixel blue,\n"
                "// green, red, alpha. Written by tools/gen_placeholder at build time.\n"
                "#include \"editing/new_texture.h\"\n\n"
                "namespace pelvanox {\n\n"
                "const std::array<uint8_t, kPlaceholderPixelBytes> kPlaceholderPixels = {\n");
    for (size_t i = 0; i < pixels.size(); i += 16) {
        std::fprintf(out, "   ");
        for (size_t j = i; j < i + 16; ++j) std::fprintf(out, " 0x%02x,", pixels[j]);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "};\n\n}  // namespace pelvanox\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
