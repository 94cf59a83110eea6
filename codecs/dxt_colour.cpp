// The colour half of a DXT block. The search starts from the pixels' principal axis, refines
// the two ends by least squares on the indices they give, and then walks the 5-6-5 grid one
// step at a time while the exact decoded error falls; `best` adds a cluster fit over the
// pixels' order along the axis and tries every rounding of its ends. A block of one colour takes
// the ends whose blend comes nearest it, from tables.
#include "codecs/dxt_block.h"
#include "codecs/dxt_kernel.h"
#include "codecs/raster_channels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pelvanox::dxt {

namespace {

struct Vec3 {
    float r = 0, g = 0, b = 0;
};

constexpr int kMax[3] = {31, 63, 31};  // red, green, blue

constexpr int pack565(int r, int g, int b) { return r << 11 | g << 5 | b; }

// The decoder's channel values of a 5-6-5 colour.
struct Widened {
    int16_t r, g, b;
};

inline Widened widened(int c)
{
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {static_cast<int16_t>(r << 3 | r >> 2), static_cast<int16_t>(g << 2 | g >> 4), static_cast<int16_t>(b << 3 | b >> 2)};
}

ColourPalette paletteOf(int c0, int c1, bool three)
{
    const Widened a = widened(c0), b = widened(c1);
    ColourPalette p;
    p.r[0] = a.r, p.g[0] = a.g, p.b[0] = a.b;
    p.r[1] = b.r, p.g[1] = b.g, p.b[1] = b.b;
    if (three) {
        p.count = 3;
        p.r[2] = static_cast<int16_t>((a.r + b.r) / 2), p.g[2] = static_cast<int16_t>((a.g + b.g) / 2);
        p.b[2] = static_cast<int16_t>((a.b + b.b) / 2);
    } else {
        p.r[2] = static_cast<int16_t>((2 * a.r + b.r) / 3), p.g[2] = static_cast<int16_t>((2 * a.g + b.g) / 3);
        p.b[2] = static_cast<int16_t>((2 * a.b + b.b) / 3);
        p.r[3] = static_cast<int16_t>((a.r + 2 * b.r) / 3), p.g[3] = static_cast<int16_t>((a.g + 2 * b.g) / 3);
        p.b[3] = static_cast<int16_t>((a.b + 2 * b.b) / 3);
    }
    return p;
}

// A channel value on the grid nearest v, and the one at or below it (truncation is the floor
// of a value made non-negative first).
int quantize(float v, int max)
{
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f) * static_cast<float>(max) / 255.0f + 0.5f);
}

int quantizeDown(float v, int max)
{
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f) * static_cast<float>(max) / 255.0f);
}

int colourOf(const Vec3& v) { return pack565(quantize(v.r, 31), quantize(v.g, 63), quantize(v.b, 31)); }

inline int widen(int q, int c) { return c == 1 ? widen6(static_cast<unsigned>(q)) : widen5(static_cast<unsigned>(q)); }

// For each 8-bit value and channel width, the pair of ends whose index-2 blend comes nearest
// it (index 2 of the four-colour palette, or the three-colour half-way entry).
struct SingleColourTable {
    uint8_t ends[2][2][256][2];  // [three][six bits][value][end]
    SingleColourTable()
    {
        for (int three = 0; three < 2; ++three) {
            for (int six = 0; six < 2; ++six) {
                const int max = six ? 63 : 31;
                for (int v = 0; v < 256; ++v) {
                    int bestError = 1 << 30;
                    for (int e0 = 0; e0 <= max; ++e0) {
                        for (int e1 = 0; e1 <= max; ++e1) {
                            const int w0 = widen(e0, six), w1 = widen(e1, six);
                            const int blend = three ? (w0 + w1) / 2 : (2 * w0 + w1) / 3;
                            // Nearer first, then ends closer together (kinder to neighbouring blocks' rounding).
                            const int error = std::abs(blend - v) * 256 + std::abs(e0 - e1);
                            if (error < bestError) {
                                bestError = error;
                                ends[three][six][v][0] = static_cast<uint8_t>(e0);
                                ends[three][six][v][1] = static_cast<uint8_t>(e1);
                            }
                        }
                    }
                }
            }
        }
    }
};

const SingleColourTable& singleColourTable()
{
    static const SingleColourTable table;
    return table;
}

// The best pair of ends found so far for one palette kind.
struct Search {
    const PreparedBlock& block;
    Kernel kernel;
    bool three;
    uint32_t error = UINT32_MAX;
    int c0 = 0, c1 = 0;
    int previous0 = -1, previous1 = -1;  // the best before, known to err more

    bool tryEnds(int a, int b)
    {
        if (three ? a > b : a < b) std::swap(a, b);  // the palette is the same either way round
        if ((a == c0 && b == c1 && error != UINT32_MAX) || (a == previous0 && b == previous1)) return false;
        const uint32_t e = paletteError(block, paletteOf(a, b, three), kernel, error);
        if (e >= error) return false;
        if (error != UINT32_MAX) previous0 = c0, previous1 = c1;
        error = e, c0 = a, c1 = b;
        return true;
    }

    NearestEntries entries() const { return nearestEntries(block, paletteOf(c0, c1, three), kernel); }
};

struct Axis {
    Vec3 mean, direction;
    bool flat = false;  // every counted pixel the same colour
    int high = 0, low = 0;  // on the grid, the ends of the axis's stretch over the pixels
};

Axis principalAxis(const BlockPixels& p, uint16_t counted)
{
    // n times the covariance, in exact integers.
    int n = 0, sr = 0, sg = 0, sb = 0, srr = 0, srg = 0, srb = 0, sgg = 0, sgb = 0, sbb = 0;
    for (int i = 0; i < 16; ++i) {
        const int keep = counted >> i & 1;
        const int r = p.r[i] * keep, g = p.g[i] * keep, b = p.b[i] * keep;
        n += keep, sr += r, sg += g, sb += b;
        srr += r * r, srg += r * g, srb += r * b, sgg += g * g, sgb += g * b, sbb += b * b;
    }
    Axis axis;
    if (n == 0) {
        axis.flat = true;
        return axis;
    }
    const float inv = 1.0f / static_cast<float>(n);
    axis.mean = {static_cast<float>(sr) * inv, static_cast<float>(sg) * inv, static_cast<float>(sb) * inv};
    const auto cov = [n](int sxy, int sx, int sy) { return static_cast<float>(n * sxy - sx * sy); };
    const float rr = cov(srr, sr, sr), rg = cov(srg, sr, sg), rb = cov(srb, sr, sb), gg = cov(sgg, sg, sg),
                gb = cov(sgb, sg, sb), bb = cov(sbb, sb, sb);
    if (rr + gg + bb == 0) {
        axis.flat = true;
        return axis;
    }
    // Power iteration from the covariance's column of largest variance.
    Vec3 v = rr >= gg && rr >= bb ? Vec3{rr, rg, rb} : gg >= bb ? Vec3{rg, gg, gb} : Vec3{rb, gb, bb};
    for (int i = 0; i < 6; ++i) {
        const Vec3 w{rr * v.r + rg * v.g + rb * v.b, rg * v.r + gg * v.g + gb * v.b, rb * v.r + gb * v.g + bb * v.b};
        const float m = std::max({std::fabs(w.r), std::fabs(w.g), std::fabs(w.b)});
        if (m == 0) break;
        const float scale = 1.0f / m;
        v = {w.r * scale, w.g * scale, w.b * scale};
    }
    const float length = 1.0f / std::sqrt(v.r * v.r + v.g * v.g + v.b * v.b);
    axis.direction = {v.r * length, v.g * length, v.b * length};
    return axis;
}

float projection(const BlockPixels& p, int i, const Axis& axis)
{
    return (static_cast<float>(p.r[i]) - axis.mean.r) * axis.direction.r +
           (static_cast<float>(p.g[i]) - axis.mean.g) * axis.direction.g +
           (static_cast<float>(p.b[i]) - axis.mean.b) * axis.direction.b;
}

// The ends of the axis's stretch over the pixels.
void axisEnds(const BlockPixels& p, uint16_t counted, const Axis& axis, Vec3& high, Vec3& low)
{
    float lo = 0, hi = 0;
    for (int i = 0; i < 16; ++i) {
        if (!(counted >> i & 1)) continue;
        const float t = projection(p, i, axis);
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    const Vec3& m = axis.mean;
    const Vec3& d = axis.direction;
    high = {m.r + hi * d.r, m.g + hi * d.g, m.b + hi * d.b};
    low = {m.r + lo * d.r, m.g + lo * d.g, m.b + lo * d.b};
}

// Least-squares ends for the pixels' indices. Weights are in thirds (four colours) or halves
// (three), so the sums are exact integers. False when the indices pin only one end.
bool leastSquaresEnds(const BlockPixels& p, uint16_t counted, uint32_t indices, bool three, Vec3& e0, Vec3& e1)
{
    // Weights of end 0 by index; a pixel that does not count weighs nothing on either end.
    static constexpr int kFour[4] = {3, 0, 2, 1};
    static constexpr int kThree[4] = {2, 0, 1, 0};
    const int scale = three ? 2 : 3;
    const int* weights = three ? kThree : kFour;
    int aa = 0, bb = 0, ab = 0, ar = 0, ag = 0, ab_ = 0, br = 0, bg = 0, bb_ = 0;
    for (int i = 0; i < 16; ++i) {
        const int keep = counted >> i & 1;
        const int alpha = weights[indices >> (2 * i) & 3] * keep;
        const int beta = (scale - alpha) * keep;
        aa += alpha * alpha, bb += beta * beta, ab += alpha * beta;
        ar += alpha * p.r[i], ag += alpha * p.g[i], ab_ += alpha * p.b[i];
        br += beta * p.r[i], bg += beta * p.g[i], bb_ += beta * p.b[i];
    }
    const int det = aa * bb - ab * ab;
    if (det == 0) return false;
    const float f = static_cast<float>(scale) / static_cast<float>(det);
    const auto end0 = [&](int ax, int bx) { return static_cast<float>(ax * bb - bx * ab) * f; };
    const auto end1 = [&](int ax, int bx) { return static_cast<float>(bx * aa - ax * ab) * f; };
    e0 = {end0(ar, br), end0(ag, bg), end0(ab_, bb_)};
    e1 = {end1(ar, br), end1(ag, bg), end1(ab_, bb_)};
    return true;
}

// Least squares from the best ends' indices, taken while the error falls.
void refineByLeastSquares(Search& s, const BlockPixels& p, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        Vec3 e0, e1;
        if (!leastSquaresEnds(p, s.block.counted, s.entries().indices, s.three, e0, e1)) return;
        if (!s.tryEnds(colourOf(e0), colourOf(e1))) return;
    }
}

// Every rounding, down or up, of the six channels of two ends.
void tryRoundings(Search& s, const Vec3& e0, const Vec3& e1)
{
    int down[6], up[6];
    const float v[6] = {e0.r, e0.g, e0.b, e1.r, e1.g, e1.b};
    for (int i = 0; i < 6; ++i) {
        const int max = kMax[i % 3];
        down[i] = quantizeDown(std::clamp(v[i], 0.0f, 255.0f), max);
        up[i] = std::min(down[i] + 1, max);
    }
    for (int m = 0; m < 64; ++m) {
        int q[6];
        for (int i = 0; i < 6; ++i) q[i] = m >> i & 1 ? up[i] : down[i];
        s.tryEnds(pack565(q[0], q[1], q[2]), pack565(q[3], q[4], q[5]));
    }
}

// Steps of one grid unit on one channel of one end (and, with `together`, of both ends at
// once), tried in turn from wherever the last step that lowered the error led, until a whole
// round of them fails or `rounds` rounds of steps were tried.
void walkGrid(Search& s, int rounds, bool together)
{
    struct Step {
        int shift, max, delta0, delta1;
    };
    Step steps[18];
    int count = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = c == 0 ? 11 : c == 1 ? 5 : 0;
        for (int step : {-1, 1}) {
            steps[count++] = {shift, kMax[c], step, 0};
            steps[count++] = {shift, kMax[c], 0, step};
            if (together) steps[count++] = {shift, kMax[c], step, step};
        }
    }
    int failures = 0;
    for (int k = 0; k < rounds * count && failures < count; ++k) {
        const Step& step = steps[k % count];
        const int a = (s.c0 >> step.shift & step.max) + step.delta0, b = (s.c1 >> step.shift & step.max) + step.delta1;
        if (a < 0 || b < 0 || a > step.max || b > step.max) {
            ++failures;
            continue;
        }
        const int mask = step.max << step.shift;
        failures = s.tryEnds((s.c0 & ~mask) | a << step.shift, (s.c1 & ~mask) | b << step.shift) ? 0 : failures + 1;
    }
}

// The ends whose blend is nearest a single colour, for each channel on its own.
void trySingleColour(Search& s, int r, int g, int b)
{
    const auto& t = singleColourTable().ends[s.three];
    const auto* er = t[0][r];
    const auto* eg = t[1][g];
    const auto* eb = t[0][b];
    s.tryEnds(pack565(er[0], eg[0], eb[0]), pack565(er[1], eg[1], eb[1]));
}

// The cluster fit: pixels in their order along an axis, cut into runs that take the palette's
// entries in order (end 1, the blends, end 0), every cut tried. Cuts are ranked by how much
// their least-squares ends lower the error, in exact integer sums; the best few are measured
// again with their ends on the grid, and the ends of the best of those are returned.
// With `near`, only cuts within `reach` places of the cuts those ends' indices make are tried.
struct NearCuts {
    int c0 = 0, c1 = 0;  // the ends
    uint32_t indices = 0;
    int reach = 2;
};

bool clusterFit(const BlockPixels& p, uint16_t counted, const Axis& axis, bool three, Vec3& e0, Vec3& e1,
                const NearCuts* near = nullptr)
{
    int order[16], n = 0;
    float t[16];
    for (int i = 0; i < 16; ++i)
        if (counted >> i & 1) t[i] = projection(p, i, axis), order[n++] = i;
    // Insertion sort: short, and stable, so equal projections keep the pixels' order.
    for (int k = 1; k < n; ++k) {
        const int i = order[k];
        int j = k;
        for (; j > 0 && t[order[j - 1]] > t[i]; --j) order[j] = order[j - 1];
        order[j] = i;
    }
    // prefix[k]: the sums of the first k pixels in that order.
    int prefix[17][3] = {};
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        prefix[k + 1][0] = prefix[k][0] + p.r[i], prefix[k + 1][1] = prefix[k][1] + p.g[i];
        prefix[k + 1][2] = prefix[k][2] + p.b[i];
    }
    const int scale = three ? 2 : 3;

    // A cut's least-squares sums: weights of end 0 run 0, 1, ... up to `scale`, so the sum
    // weighted to end 0 is scale * total - (the prefixes at the cuts), and to end 1 the rest.
    struct Sums {
        int aa, bb, ab, ax[3], bx[3];
    };
    const auto sumsOf = [&](int c1, int c2, int c3) {
        Sums m;
        const int n0 = c1, n1 = c2 - c1, n2 = three ? n - c2 : c3 - c2, n3 = three ? 0 : n - c3;
        if (three) {
            m.aa = n1 + 4 * n2, m.bb = 4 * n0 + n1, m.ab = n1;
        } else {
            m.aa = n1 + 4 * n2 + 9 * n3, m.bb = 9 * n0 + 4 * n1 + n2, m.ab = 2 * n1 + 2 * n2;
        }
        for (int c = 0; c < 3; ++c) {
            m.bx[c] = prefix[c1][c] + prefix[c2][c] + (three ? 0 : prefix[c3][c]);
            m.ax[c] = scale * prefix[n][c] - m.bx[c];
        }
        return m;
    };

    // The best few cuts by gain = (bb |ax|^2 - 2 ab ax.bx + aa |bx|^2) / det, compared as
    // cross products.
    constexpr int kKept = 4;
    struct Kept {
        float gain = -1, det = 1;
        int c1 = 0, c2 = 0, c3 = 0;
    } kept[kKept];
    int weakest = 0;
    const auto visit = [&](int c1, int c2, int c3) {
        const Sums m = sumsOf(c1, c2, c3);
        const int det = m.aa * m.bb - m.ab * m.ab;
        if (det == 0) return;
        float xx = 0, xy = 0, yy = 0;
        for (int c = 0; c < 3; ++c) {
            const float x = static_cast<float>(m.ax[c]), y = static_cast<float>(m.bx[c]);
            xx += x * x, xy += x * y, yy += y * y;
        }
        const float gain = static_cast<float>(m.bb) * xx - 2.0f * static_cast<float>(m.ab) * xy + static_cast<float>(m.aa) * yy;
        if (gain * kept[weakest].det <= kept[weakest].gain * static_cast<float>(det)) return;
        kept[weakest] = {gain, static_cast<float>(det), c1, c2, c3};
        for (int k = 0; k < kKept; ++k)
            if (kept[k].gain * kept[weakest].det < kept[weakest].gain * kept[k].det) weakest = k;
    };
    int from[3] = {0, 0, 0}, to[3] = {n, n, n};
    if (near) {
        // Runs from the low end of the axis: the end lying lower along it first.
        const Widened a = widened(near->c0), b = widened(near->c1);
        const float along = static_cast<float>(a.r - b.r) * axis.direction.r + static_cast<float>(a.g - b.g) * axis.direction.g +
                            static_cast<float>(a.b - b.b) * axis.direction.b;
        // The run of each index, end 0's last.
        static constexpr int kFourRuns[4] = {3, 0, 2, 1};
        static constexpr int kThreeRuns[4] = {2, 0, 1, 3};
        const int* runOf = three ? kThreeRuns : kFourRuns;
        const int lastRun = three ? 2 : 3;
        int counts[4] = {0, 0, 0, 0};
        uint32_t indices = near->indices;
        for (int pixel = 0; pixel < 16; ++pixel, indices >>= 2) {
            if (!(counted >> pixel & 1)) continue;
            const int run = runOf[indices & 3];
            ++counts[along >= 0 ? run : lastRun - run];
        }
        int cut = 0;
        for (int k = 0; k < 3; ++k) {
            cut += counts[k];
            from[k] = std::max(0, cut - near->reach), to[k] = std::min(n, cut + near->reach);
        }
    }
    if (three) {
        for (int c1 = from[0]; c1 <= to[0]; ++c1)
            for (int c2 = std::max(c1, from[1]); c2 <= to[1]; ++c2) visit(c1, c2, n);
    } else {
        for (int c1 = from[0]; c1 <= to[0]; ++c1)
            for (int c2 = std::max(c1, from[1]); c2 <= to[1]; ++c2)
                for (int c3 = std::max(c2, from[2]); c3 <= to[2]; ++c3) visit(c1, c2, c3);
    }
    float bestError = INFINITY;
    for (const Kept& k : kept) {
        if (k.gain < 0) continue;
        const Sums m = sumsOf(k.c1, k.c2, k.c3);
        const float f = static_cast<float>(scale) / static_cast<float>(m.aa * m.bb - m.ab * m.ab);
        float ua[3], ub[3], error = 0;
        for (int c = 0; c < 3; ++c) {
            ua[c] = static_cast<float>(m.ax[c] * m.bb - m.bx[c] * m.ab) * f;
            ub[c] = static_cast<float>(m.bx[c] * m.aa - m.ax[c] * m.ab) * f;
            const float a = static_cast<float>(widen(quantize(std::clamp(ua[c], 0.0f, 255.0f), kMax[c]), c));
            const float b = static_cast<float>(widen(quantize(std::clamp(ub[c], 0.0f, 255.0f), kMax[c]), c));
            // The error's terms that depend on the ends, in units of scale squared.
            error += static_cast<float>(m.aa) * a * a + static_cast<float>(m.bb) * b * b +
                     2.0f * static_cast<float>(m.ab) * a * b -
                     2.0f * static_cast<float>(scale) * (a * static_cast<float>(m.ax[c]) + b * static_cast<float>(m.bx[c]));
        }
        if (error < bestError) {
            bestError = error;
            e0 = {ua[0], ua[1], ua[2]};
            e1 = {ub[0], ub[1], ub[2]};
        }
    }
    return bestError < INFINITY;
}

// The summed squared error above which `normal` tries a cluster fit (about 4.6 a channel).
constexpr uint32_t kNormalClusterFitError = 1000;

// The search of one palette kind; the result is in `s`.
void searchEnds(Search& s, const BlockPixels& p, const Axis& axis, DxtQuality quality, const Search* other)
{
    const uint16_t counted = s.block.counted;
    if (axis.flat) {
        for (int i = 0; i < 16; ++i)
            if (counted >> i & 1) {
                trySingleColour(s, p.r[i], p.g[i], p.b[i]);
                break;
            }
        return;
    }
    s.tryEnds(axis.high, axis.low);
    if (other) s.tryEnds(other->c0, other->c1);
    refineByLeastSquares(s, p, 1);
    if (quality == DxtQuality::Fast) return;
    if (quality == DxtQuality::Normal) {
        // The second palette kind is searched further only where it already beats the first.
        if (other && s.error >= other->error) return;
        walkGrid(s, 4, false);
        // Blocks that still err much are where the corpus's error lies: there a cluster fit
        // near the cuts found so far is worth its time.
        if (s.error > kNormalClusterFitError) {
            const uint32_t before = s.error;
            const NearCuts near{s.c0, s.c1, s.entries().indices, 2};
            Vec3 e0, e1;
            if (clusterFit(p, counted, axis, s.three, e0, e1, &near)) s.tryEnds(colourOf(e0), colourOf(e1));
            if (s.error < before) walkGrid(s, 4, false);
        }
        return;
    }
    Vec3 e0, e1;
    if (clusterFit(p, counted, axis, s.three, e0, e1)) tryRoundings(s, e0, e1);
    trySingleColour(s, static_cast<int>(std::lround(axis.mean.r)), static_cast<int>(std::lround(axis.mean.g)),
                    static_cast<int>(std::lround(axis.mean.b)));
    walkGrid(s, 16, true);
    refineByLeastSquares(s, p, 2);
    walkGrid(s, 16, true);
}

void putColourBlock(uint8_t out[8], int c0, int c1, uint32_t indices)
{
    out[0] = static_cast<uint8_t>(c0), out[1] = static_cast<uint8_t>(c0 >> 8);
    out[2] = static_cast<uint8_t>(c1), out[3] = static_cast<uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
}

}  // namespace

void encodeColourBlock(const BlockPixels& pixels, ColourMode mode, DxtQuality quality, Kernel kernel, uint8_t out[8])
{
    uint16_t counted = 0xFFFF;
    if (mode == ColourMode::OneBitAlpha)
        for (int i = 0; i < 16; ++i)
            if (pixels.a[i] < 128) counted &= static_cast<uint16_t>(~(1u << i));
    if (counted == 0) {
        putColourBlock(out, 0, 0, 0xFFFFFFFF);  // all transparent: three colours, index 3
        return;
    }
    const PreparedBlock block = prepareBlock(pixels, counted);
    Axis axis = principalAxis(pixels, counted);
    if (!axis.flat) {
        Vec3 high, low;
        axisEnds(pixels, counted, axis, high, low);
        axis.high = colourOf(high), axis.low = colourOf(low);
    }

    // Four colours unless a pixel must be transparent; three as well where the block may.
    const bool mustThree = counted != 0xFFFF;
    const bool mayThree = mode != ColourMode::Four && quality != DxtQuality::Fast;
    Search four{block, kernel, false};
    Search three{block, kernel, true};
    if (!mustThree) searchEnds(four, pixels, axis, quality, nullptr);
    if (mustThree || mayThree) searchEnds(three, pixels, axis, quality, mustThree ? nullptr : &four);

    const bool useThree = mustThree || (mayThree && three.error < four.error);
    const Search& s = useThree ? three : four;
    uint32_t indices = s.entries().indices;
    // The decoder reads four colours when the first end is the greater, three otherwise.
    int c0 = s.c0, c1 = s.c1;
    if (!useThree && c0 == c1) indices = 0;  // all four entries are the one colour: index 0 says so in any mode
    putColourBlock(out, c0, c1, indices);
}

}  // namespace pelvanox::dxt
