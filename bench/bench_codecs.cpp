// The 32-bit display and the pixel merges of an import at 2048 x 2048, each beside its floor in
// the same program: the display in alpha mode beside a plain read of the level's bytes from the
// same place of the same open file; the merges (colour over kept alpha, alpha over kept colour,
// the 8-bit index rows), flipped, into the raster buffer an import fills, beside a plain write of
// the same bytes at the same place of the file (and a copy of them in memory); the merges
// followed by that write show what a staged import adds. The aim is 1.5 times the floor.
#include "codecs/display.h"
#include "codecs/pixel_merge.h"
#include "dictionary/opening.h"
#include "platform/dictionary_file.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kSide = 2048;
constexpr size_t k32 = size_t{4} * kSide * kSide;
constexpr size_t k8 = size_t{kSide} * kSide;

// One dictionary of an 8888 and a PAL8 texture of kSide x kSide, kept for the run.
struct Fixture {
    TempDir dir;
    std::string path;
    std::vector<TextureRecord> rows;
    int64_t pixels32 = 0, pixels8 = 0;  // where each level's bytes start
    Fixture()
    {
        DictionarySpec spec;
        spec.textures = {{.name = "t32", .depth = 32, .width = kSide, .height = kSide},
                         {.name = "t8", .depth = 8, .width = kSide, .height = kSide}};
        path = dir.file("big.txd");
        writeFile(path, buildDictionary(spec));
        rows = indexDictionary(path, {}).rows;
        pixels32 = rasterStart(spec, 0) + 4;
        pixels8 = rasterStart(spec, 1) + 1028;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void bytesCounter(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// A picture whose rows are a pattern, as an import reads it from a BMP file.
Bitmap patterned(PixelFormat format)
{
    Bitmap b(format, kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int i = 0; i < b.stride(); ++i) b.scanLine(y)[i] = static_cast<uint8_t>(i * 7 + y);
    return b;
}

void BM_PlainRead32(benchmark::State& state)
{
    DictionaryFile file = DictionaryFile::openReadOnly(fixture().path);
    std::vector<uint8_t> buffer(k32);
    for (auto _ : state) {
        file.seek(fixture().pixels32);
        file.read(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    bytesCounter(state, k32);
}

// The display of the 8888 row from the open file into the picture the view keeps.
void display32(benchmark::State& state, bool alphaMode)
{
    DictionaryFile file = DictionaryFile::openReadOnly(fixture().path);
    Bitmap picture;
    for (auto _ : state) {
        displayTexture(file, fixture().rows[0], alphaMode, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
    bytesCounter(state, k32);
}
void BM_Display32Alpha(benchmark::State& state) { display32(state, true); }
void BM_Display32Colour(benchmark::State& state) { display32(state, false); }

// Writes back the bytes the file holds, so that the file stays as built.
void plainWrite(benchmark::State& state, int64_t at, size_t bytes)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    std::vector<uint8_t> buffer(bytes);
    file.seek(at);
    file.read(buffer.data(), buffer.size());
    for (auto _ : state) {
        file.seek(at);
        file.write(buffer.data(), buffer.size());
    }
    bytesCounter(state, bytes);
}
void BM_PlainWrite32(benchmark::State& state) { plainWrite(state, fixture().pixels32, k32); }
void BM_PlainWrite8(benchmark::State& state) { plainWrite(state, fixture().pixels8, k8); }

// The same bytes written into memory: a copy of the picture's bytes into the raster buffer.
void BM_PlainCopy32(benchmark::State& state)
{
    const Bitmap picture = patterned(PixelFormat::Bits32);
    std::vector<uint8_t> raster(k32);
    for (auto _ : state) {
        std::memcpy(raster.data(), picture.bits(), raster.size());
        benchmark::DoNotOptimize(raster.data());
    }
    bytesCounter(state, k32);
}

// A merge into the raster buffer an import fills (holding the level's bytes, as read from the
// file), then, when `write`, that raster written where the level stands. The file's bytes change
// under the merges; only their speed is measured.
template <typename Merge>
void merge(benchmark::State& state, int64_t at, size_t bytes, PixelFormat format, bool write, Merge run)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    const Bitmap picture = patterned(format);
    std::vector<uint8_t> raster(bytes);
    file.seek(at);
    file.read(raster.data(), raster.size());
    for (auto _ : state) {
        run(picture, raster, RowOrder::Flipped);
        if (write) {
            file.seek(at);
            file.write(raster.data(), raster.size());
        }
        benchmark::DoNotOptimize(raster.data());
    }
    bytesCounter(state, bytes);
}

void BM_MergeColourFlipped(benchmark::State& s) { merge(s, fixture().pixels32, k32, PixelFormat::Bits32, false, mergeColour); }
void BM_MergeAlphaFlipped(benchmark::State& s) { merge(s, fixture().pixels32, k32, PixelFormat::Bits32, false, mergeAlpha); }
void BM_IndexRowsFlipped(benchmark::State& s) { merge(s, fixture().pixels8, k8, PixelFormat::Bits8, false, copyIndexRows); }
void BM_MergeColourFlippedWritten(benchmark::State& s)
{
    merge(s, fixture().pixels32, k32, PixelFormat::Bits32, true, mergeColour);
}
void BM_MergeAlphaFlippedWritten(benchmark::State& s)
{
    merge(s, fixture().pixels32, k32, PixelFormat::Bits32, true, mergeAlpha);
}
void BM_IndexRowsFlippedWritten(benchmark::State& s)
{
    merge(s, fixture().pixels8, k8, PixelFormat::Bits8, true, copyIndexRows);
}

}  // namespace

BENCHMARK(BM_PlainRead32)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_Display32Alpha)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_Display32Colour)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_PlainWrite32)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_PlainCopy32)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_MergeColourFlipped)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_MergeColourFlippedWritten)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_MergeAlphaFlipped)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_MergeAlphaFlippedWritten)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_PlainWrite8)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_IndexRowsFlipped)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_IndexRowsFlippedWritten)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
