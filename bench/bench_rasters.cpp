// The memory raster codecs at 2048 x 2048, each beside its floor in the same program: a decode
// beside a pass over the level's bytes (and a copy of the picture's bytes it writes), the DXT1
// encoder beside libsquish's own CompressImage of the same pixels with the same flags, the
// mip chain beside a pass over the picture. libsquish's decoder runs beside ours, with its
// largest difference from the decoding rule as a counter.
#include "codecs/mipmaps.h"
#include "codecs/raster_decode.h"
#include "codecs/raster_encode.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace pelvanox;

namespace {

constexpr int kSide = 2048;

std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A picture with the smooth areas, edges and noise of a painted texture, blue, green, red, alpha.
const Bitmap& texturePicture()
{
    static const Bitmap picture = [] {
        Bitmap b(PixelFormat::Bits32, kSide, kSide);
        std::mt19937 random(7);
        for (int y = 0; y < kSide; ++y) {
            uint8_t* row = b.scanLine(y);
            for (int x = 0; x < kSide; ++x) {
                const double u = x / 64.0, v = y / 48.0;
                const int noise = static_cast<int>(random() % 24);
                const bool stripe = ((x / 96) + (y / 80)) % 2 == 0;
                auto channel = [](double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); };
                row[4 * x + 0] = channel(120 + 80 * std::sin(u) + noise);
                row[4 * x + 1] = channel(110 + 70 * std::cos(v + u / 3) + noise);
                row[4 * x + 2] = channel((stripe ? 190 : 60) + 40 * std::sin(u + v));
                row[4 * x + 3] = channel(200 + 55 * std::sin(v / 2));
            }
        }
        return b;
    }();
    return picture;
}

const std::vector<uint8_t>& levelOf(RasterFormat format)
{
    // Decoding speed does not depend on what the blocks show; random blocks also mix DXT1's
    // three- and four-colour blocks.
    static const std::vector<uint8_t> dxt1 = randomBytes(levelBytes(RasterFormat::Dxt1, kSide, kSide), 1);
    static const std::vector<uint8_t> dxt5 = randomBytes(levelBytes(RasterFormat::Dxt5, kSide, kSide), 2);
    static const std::vector<uint8_t> rgb565 = randomBytes(levelBytes(RasterFormat::Rgb565, kSide, kSide), 3);
    return format == RasterFormat::Dxt1 ? dxt1 : format == RasterFormat::Dxt5 ? dxt5 : rgb565;
}

void bytesCounter(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// Floors: one pass reading n bytes, and a copy of n bytes into a fresh buffer (what a decoder
// that writes its picture at least does).
void BM_PassOverBytes(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(state.range(0)), 4);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint8_t b : bytes) sum += b;
        benchmark::DoNotOptimize(sum);
    }
    bytesCounter(state, bytes.size());
}

void BM_CopyIntoNewBuffer(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(state.range(0)), 5);
    for (auto _ : state) {
        std::vector<uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    bytesCounter(state, bytes.size());
}

void BM_Decode(benchmark::State& state, RasterFormat format)
{
    const std::vector<uint8_t>& bytes = levelOf(format);
    for (auto _ : state) {
        DecodedLevel level = decodeColorLevel({format, kSide, kSide, {}, bytes});
        benchmark::DoNotOptimize(level.picture.bits());
    }
    bytesCounter(state, bytes.size());
}

// libsquish's decoder into an RGBA buffer; its largest channel difference from ours, which
// follows the rule (565 widened by replication, colours at thirds), is the counter.
void BM_SquishDecompress(benchmark::State& state, RasterFormat format)
{
    const std::vector<uint8_t>& bytes = levelOf(format);
    const int flags = format == RasterFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5;
    std::vector<uint8_t> rgba(size_t{4} * kSide * kSide);
    for (auto _ : state) {
        squish::DecompressImage(rgba.data(), kSide, kSide, bytes.data(), flags);
        benchmark::DoNotOptimize(rgba.data());
    }
    const DecodedLevel ours = decodeColorLevel({format, kSide, kSide, {}, bytes});
    int worst = 0;
    for (int y = 0; y < kSide; ++y) {
        const uint8_t* a = ours.picture.scanLine(y);
        const uint8_t* b = rgba.data() + size_t{4} * kSide * y;
        for (int x = 0; x < kSide; ++x, a += 4, b += 4) {
            worst = std::max({worst, std::abs(a[2] - b[0]), std::abs(a[1] - b[1]), std::abs(a[0] - b[2]),
                              std::abs(a[3] - b[3])});
        }
    }
    state.counters["max_diff"] = worst;
    bytesCounter(state, bytes.size());
}

void BM_EncodeDxt1(benchmark::State& state)
{
    const Bitmap& picture = texturePicture();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = encodeLevel(RasterFormat::Dxt1, picture, true);
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The same pixels in libsquish's order, prepared outside the loop; the fit is the argument
// (0: the cluster fit, 1: the iterative cluster fit, for its cost).
void BM_SquishCompressImage(benchmark::State& state)
{
    const Bitmap& picture = texturePicture();
    std::vector<uint8_t> rgba(picture.byteCount());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = picture.bits()[i + 2], rgba[i + 1] = picture.bits()[i + 1];
        rgba[i + 2] = picture.bits()[i], rgba[i + 3] = picture.bits()[i + 3];
    }
    int flags = squish::kDxt1 | squish::kColourClusterFit;
    if (state.range(0) == 1) flags = squish::kDxt1 | squish::kColourIterativeClusterFit;
    std::vector<uint8_t> blocks(levelBytes(RasterFormat::Dxt1, kSide, kSide));
    for (auto _ : state) {
        squish::CompressImage(rgba.data(), kSide, kSide, blocks.data(), flags);
        benchmark::DoNotOptimize(blocks.data());
    }
}

void BM_MipChain(benchmark::State& state)
{
    const Bitmap& picture = texturePicture();
    for (auto _ : state) {
        std::vector<Bitmap> levels = mipChain(picture);
        benchmark::DoNotOptimize(levels.back().bits());
    }
    bytesCounter(state, picture.byteCount());
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr int64_t k565Bytes = int64_t{2} * kSide * kSide;
constexpr int64_t kDxt1Bytes = int64_t{kSide} * kSide / 2;
constexpr int64_t kDxt5Bytes = int64_t{kSide} * kSide;
constexpr int64_t kPictureBytes = int64_t{4} * kSide * kSide;

}  // namespace

BENCHMARK(BM_PassOverBytes)->Arg(kDxt1Bytes)->Arg(kDxt5Bytes)->Arg(k565Bytes)->Arg(kPictureBytes)
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_CopyIntoNewBuffer)->Arg(kPictureBytes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_Decode, dxt1, RasterFormat::Dxt1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_Decode, dxt5, RasterFormat::Dxt5)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_Decode, rgb565, RasterFormat::Rgb565)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_SquishDecompress, dxt1, RasterFormat::Dxt1)
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_SquishDecompress, dxt5, RasterFormat::Dxt5)
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_EncodeDxt1)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_SquishCompressImage)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", minimum);
BENCHMARK(BM_MipChain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
