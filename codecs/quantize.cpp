#include "codecs/quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace pelvanox {

namespace {

using Channels = std::array<uint8_t, 4>;  // blue, green, red, alpha, as the picture holds them

// The picture's distinct colours in the order first seen with their pixel counts, and each
// pixel's colour as an index into them.
struct Histogram {
    std::vector<Channels> colours;
    std::vector<uint32_t> counts;
    std::vector<uint32_t> pixelColour;
};

// An open-addressed table that doubles at half load keeps the memory in proportion to the
// colours rather than to the pixels.
Histogram histogramOf(const Bitmap& picture)
{
    constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint32_t key = 0;
        uint32_t id = kEmpty;
    };
    // Sized for every pixel a distinct colour up to 4 M slots (32 MB), grown beyond.
    const uint64_t pixels = uint64_t(picture.width()) * uint64_t(picture.height());
    size_t slots = 64;
    while (slots < 2 * pixels && slots < (size_t{1} << 22)) slots *= 2;
    std::vector<Slot> table(slots);
    auto slotOf = [](uint32_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B1u) >> 7) & mask; };
    auto grow = [&] {
        std::vector<Slot> larger(2 * table.size());
        const size_t mask = larger.size() - 1;
        for (const Slot& s : table) {
            if (s.id == kEmpty) continue;
            size_t at = slotOf(s.key, mask);
            while (larger[at].id != kEmpty) at = (at + 1) & mask;
            larger[at] = s;
        }
        table.swap(larger);
    };
    Histogram h;
    h.pixelColour.resize(static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()));
    uint32_t* out = h.pixelColour.data();
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* p = picture.scanLine(y);
        // Neighbouring pixels are often the same colour.
        uint32_t lastKey = 0, lastId = kEmpty;
        for (int x = 0; x < picture.width(); ++x, p += 4) {
            uint32_t key;
            if (x + 8 < picture.width()) {
                std::memcpy(&key, p + 32, 4);
                __builtin_prefetch(&table[slotOf(key, table.size() - 1)]);
            }
            std::memcpy(&key, p, 4);
            if (key != lastKey || lastId == kEmpty) {
                const size_t mask = table.size() - 1;
                size_t at = slotOf(key, mask);
                while (table[at].id != kEmpty && table[at].key != key) at = (at + 1) & mask;
                if (table[at].id == kEmpty) {
                    table[at] = {key, static_cast<uint32_t>(h.colours.size())};
                    h.colours.push_back({p[0], p[1], p[2], p[3]});
                    h.counts.push_back(0);
                    lastId = table[at].id;
                    if (2 * h.colours.size() > table.size()) grow();
                } else {
                    lastId = table[at].id;
                }
                lastKey = key;
            }
            ++h.counts[lastId];
            *out++ = lastId;
        }
    }
    return h;
}

// A distinct colour as the cut moves it about: the boxes are runs of these, kept together so
// that splitting one reads its colours in order.
struct Point {
    Channels c;
    uint32_t count;
    uint32_t id;  // in the histogram
};

struct Box {
    size_t begin = 0, end = 0;  // a run of points
    uint64_t pixels = 0;
    size_t channel = 0;         // the widest
    int range = 0;              // of that channel
    uint64_t priority() const { return pixels * static_cast<uint64_t>(range); }
};

Box boxOf(const std::vector<Point>& points, size_t begin, size_t end)
{
    Channels low{255, 255, 255, 255}, high{0, 0, 0, 0};
    Box box{begin, end, 0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        const Channels& c = points[i].c;
        for (size_t k = 0; k < 4; ++k) low[k] = std::min(low[k], c[k]), high[k] = std::max(high[k], c[k]);
        box.pixels += points[i].count;
    }
    for (size_t k = 0; k < 4; ++k)
        if (high[k] - low[k] > box.range) box.channel = k, box.range = high[k] - low[k];
    return box;
}

// Splits a box of at least two colours at the weighted median of its widest channel: the
// colours at or below the cut value go first. The cut lies below the channel's largest value,
// so neither half is empty.
std::pair<Box, Box> split(std::vector<Point>& points, const Box& box)
{
    std::array<uint64_t, 256> weight{};
    int top = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        const uint8_t v = points[i].c[box.channel];
        weight[v] += points[i].count;
        top = std::max<int>(top, v);
    }
    int cut = 0;
    for (uint64_t below = 0; cut < 255; ++cut) {
        below += weight[static_cast<size_t>(cut)];
        if (2 * below >= box.pixels) break;
    }
    cut = std::min(cut, top - 1);
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto middle = std::partition(first, points.begin() + static_cast<std::ptrdiff_t>(box.end),
                                       [&](const Point& p) { return p.c[box.channel] <= cut; });
    const auto m = static_cast<size_t>(middle - points.begin());
    return {boxOf(points, box.begin, m), boxOf(points, m, box.end)};
}

// Palette entries and, for every distinct colour, the entry of its box.
struct Cut {
    std::vector<Channels> entries;
    std::vector<uint8_t> boxOfColour;
    bool exact = false;  // every colour is an entry, its box its own
};

Cut cutColours(const Histogram& h, int colours)
{
    Cut cut;
    const size_t n = h.colours.size();
    cut.boxOfColour.resize(n);
    if (n <= static_cast<size_t>(colours)) {
        cut.exact = true;
        cut.entries = h.colours;
        for (size_t i = 0; i < n; ++i) cut.boxOfColour[i] = static_cast<uint8_t>(i);
        return cut;
    }
    std::vector<Point> points(n);
    for (size_t i = 0; i < n; ++i) points[i] = {h.colours[i], h.counts[i], static_cast<uint32_t>(i)};
    std::vector<Box> boxes{boxOf(points, 0, n)};
    while (boxes.size() < static_cast<size_t>(colours)) {
        size_t next = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].priority() > boxes[next].priority()) next = i;
        if (boxes[next].range == 0) break;
        const auto [low, high] = split(points, boxes[next]);
        boxes[next] = low;
        boxes.push_back(high);
    }
    for (size_t b = 0; b < boxes.size(); ++b) {
        std::array<uint64_t, 4> sum{};
        for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            for (size_t k = 0; k < 4; ++k) sum[k] += uint64_t{points[i].c[k]} * points[i].count;
            cut.boxOfColour[points[i].id] = static_cast<uint8_t>(b);
        }
        Channels mean{};
        for (size_t k = 0; k < 4; ++k) mean[k] = static_cast<uint8_t>((sum[k] + boxes[b].pixels / 2) / boxes[b].pixels);
        cut.entries.push_back(mean);
    }
    return cut;
}

int distance(const Channels& a, const Channels& b)
{
    int d = 0;
    for (size_t k = 0; k < 4; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

// The nearest entry of each distinct colour. A search starts from the entry of the colour's own
// box, g, and goes through the other entries in the order of their distance from g: an entry e
// lies at least |ge| - |cg| from the colour c, so once |ge| exceeds |cg| plus the best distance
// found, none after it comes closer. Colours near their box's entry look at few others.
std::vector<uint8_t> nearestEntries(const Histogram& h, const Cut& cut)
{
    if (cut.exact) return cut.boxOfColour;
    struct Neighbour {
        float distance;  // from the entry whose list it is in
        uint8_t entry;
    };
    const size_t n = cut.entries.size();
    std::vector<Neighbour> neighbours(n * n);
    for (size_t g = 0; g < n; ++g) {
        Neighbour* list = neighbours.data() + g * n;
        for (size_t e = 0; e < n; ++e)
            list[e] = {std::sqrt(static_cast<float>(distance(cut.entries[g], cut.entries[e]))), static_cast<uint8_t>(e)};
        std::sort(list, list + n, [](const Neighbour& a, const Neighbour& b) {
            return a.distance < b.distance || (a.distance == b.distance && a.entry < b.entry);
        });
    }
    std::vector<uint8_t> nearest(h.colours.size());
    for (size_t id = 0; id < h.colours.size(); ++id) {
        const Channels& c = h.colours[id];
        const size_t g = cut.boxOfColour[id];
        int best = static_cast<int>(g);
        int bestDistance = distance(c, cut.entries[g]);
        // A little beyond the bound, so that rounding of the square roots drops no tie.
        const float fromGuess = std::sqrt(static_cast<float>(bestDistance)) + 0.01f;
        const Neighbour* list = neighbours.data() + g * n;
        for (size_t i = 0; i < n; ++i) {
            if (list[i].distance > fromGuess + std::sqrt(static_cast<float>(bestDistance))) break;
            const int candidate = list[i].entry;
            const int d = distance(c, cut.entries[static_cast<size_t>(candidate)]);
            if (d < bestDistance || (d == bestDistance && candidate < best)) best = candidate, bestDistance = d;
        }
        nearest[id] = static_cast<uint8_t>(best);
    }
    return nearest;
}

constexpr const char* kNeedsBits32 = "a 32-bit picture is needed to make a palette";

std::vector<uint8_t> paletteBytesOf(const std::vector<Channels>& entries, size_t paletteEntries)
{
    std::vector<uint8_t> palette(4 * paletteEntries);
    for (size_t i = 0; i < entries.size() && i < paletteEntries; ++i) {
        const Channels& e = entries[i];
        palette[4 * i] = e[2], palette[4 * i + 1] = e[1], palette[4 * i + 2] = e[0], palette[4 * i + 3] = e[3];
    }
    return palette;
}

void checkCounts(int colours, int paletteEntries)
{
    if (colours < 1 || colours > 256 || paletteEntries < colours || paletteEntries > 256)
        throw std::invalid_argument("a palette holds 1 to 256 colours");
}

}  // namespace

std::vector<uint8_t> medianCutPalette(const Bitmap& picture, int colours)
{
    requireBits32(picture, kNeedsBits32);
    checkCounts(colours, colours);
    const Cut cut = cutColours(histogramOf(picture), colours);
    return paletteBytesOf(cut.entries, cut.entries.size());
}

PaletteLevel palettize(const Bitmap& picture, int colours, int paletteEntries)
{
    requireBits32(picture, kNeedsBits32);
    checkCounts(colours, paletteEntries);
    Histogram h = histogramOf(picture);
    const Cut cut = cutColours(h, colours);
    const std::vector<uint8_t> nearest = nearestEntries(h, cut);
    PaletteLevel level{paletteBytesOf(cut.entries, static_cast<size_t>(paletteEntries)),
                       std::vector<uint8_t>(h.pixelColour.size())};
    for (size_t i = 0; i < h.pixelColour.size(); ++i) level.indices[i] = nearest[h.pixelColour[i]];
    return level;
}

PaletteLevel encodePalette8(const Bitmap& picture) { return palettize(picture, 256, 256); }

}  // namespace pelvanox
