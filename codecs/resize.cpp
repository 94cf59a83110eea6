#include "codecs/resize.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pelvanox {

namespace {

// The input pixels each output pixel of one axis draws from, with their weights (summing to 1).
struct Taps {
    std::vector<size_t> first;  // per output pixel, into `input` and `weight`
    std::vector<size_t> count;
    std::vector<int> input;
    std::vector<float> weight;
};

Taps tapsFor(int in, int out)
{
    Taps taps;
    auto add = [&](int at, double w) {
        if (w <= 0) return;
        taps.input.push_back(at);
        taps.weight.push_back(static_cast<float>(w));
    };
    const double scale = static_cast<double>(in) / out;
    for (int o = 0; o < out; ++o) {
        taps.first.push_back(taps.input.size());
        if (in == out) {
            add(o, 1.0);
        } else if (out < in) {
            // [o * scale, (o + 1) * scale) in input pixels, each weighted by its overlap.
            const double from = o * scale, to = (o + 1) * scale;
            for (int i = static_cast<int>(from); i < in && i < to; ++i)
                add(i, (std::min<double>(i + 1, to) - std::max<double>(i, from)) / scale);
        } else {
            const double centre = std::clamp((o + 0.5) * scale - 0.5, 0.0, static_cast<double>(in - 1));
            const int left = static_cast<int>(centre);
            const double f = centre - left;
            add(left, 1.0 - f);
            if (left + 1 < in) add(left + 1, f);
        }
        taps.count.push_back(taps.input.size() - taps.first.back());
    }
    return taps;
}

// Seven sums a pixel: colour times alpha (3), alpha, plain colour (3).
constexpr size_t kSums = 7;

void accumulate(float* sums, const uint8_t* p, float w)
{
    const float a = p[3];
    for (int c = 0; c < 3; ++c) {
        sums[c] += w * a * p[c];
        sums[4 + c] += w * p[c];
    }
    sums[3] += w * a;
}

// One input row filtered across.
void filterAcross(const uint8_t* row, const Taps& across, std::vector<float>& sums)
{
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (size_t x = 0; x < across.first.size(); ++x) {
        float* out = sums.data() + kSums * x;
        for (size_t t = across.first[x]; t < across.first[x] + across.count[x]; ++t)
            accumulate(out, row + 4 * static_cast<size_t>(across.input[t]), across.weight[t]);
    }
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Bitmap resizePicture(const Bitmap& picture, int width, int height)
{
    requireBits32(picture, "a picture is resized from 32 bits");
    if (width < 1 || height < 1 || picture.width() < 1 || picture.height() < 1)
        throw std::invalid_argument("a resized picture has at least one pixel");
    const Taps across = tapsFor(picture.width(), width);
    const Taps down = tapsFor(picture.height(), height);
    Bitmap out(PixelFormat::Bits32, width, height);
    const size_t rowSums = kSums * static_cast<size_t>(width);
    // The input rows an output row draws from move down with it; the last two filtered are kept,
    // which is all a bilinear row needs and all that two boxes share.
    std::vector<float> cached[2] = {std::vector<float>(rowSums), std::vector<float>(rowSums)};
    int cachedRow[2] = {-1, -1};
    size_t oldest = 0;
    auto filtered = [&](int y) -> const std::vector<float>& {
        for (size_t i = 0; i < 2; ++i)
            if (cachedRow[i] == y) return cached[i];
        const size_t slot = oldest;
        oldest ^= 1;
        filterAcross(picture.scanLine(y), across, cached[slot]);
        cachedRow[slot] = y;
        return cached[slot];
    };
    std::vector<float> sums(rowSums);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        const auto oy = static_cast<size_t>(y);
        for (size_t t = down.first[oy]; t < down.first[oy] + down.count[oy]; ++t) {
            const std::vector<float>& row = filtered(down.input[t]);
            const float w = down.weight[t];
            for (size_t i = 0; i < rowSums; ++i) sums[i] += w * row[i];
        }
        uint8_t* line = out.scanLine(y);
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const float* s = sums.data() + kSums * x;
            uint8_t* p = line + 4 * x;
            const bool weighted = s[3] > 0;
            for (int c = 0; c < 3; ++c) p[c] = toByte(weighted ? s[c] / s[3] : s[4 + c]);
            p[3] = toByte(s[3]);
        }
    }
    return out;
}

}  // namespace pelvanox
