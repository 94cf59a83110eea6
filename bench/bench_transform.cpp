// The format, chain and palette changes on the document, each beside its floor in the same
// program: a 2048 x 2048 8888 texture converted to DXT1 beside libsquish's own CompressImage of
// the same pixels with the same flags; a 1024 x 1024 one palettized to PAL8 (the document's
// conversion and the quantizer alone) beside one pass over its bytes; a full chain made for a
// 2048 x 2048 one beside one pass over its bytes. The document's changes read and stage the
// file, so they carry its reading, writing and flush.
#include "codecs/quantize.h"
#include "codecs/raster_encode.h"
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Smooth shading, an edge every few dozen pixels and a little noise, opaque: blue, green, red, alpha.
Bitmap paintedPicture(int side)
{
    Bitmap b(PixelFormat::Bits32, side, side);
    std::mt19937 random(11);
    for (int y = 0; y < side; ++y) {
        uint8_t* row = b.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const int noise = static_cast<int>(random() % 16);
            const bool band = (x / 72 + y / 56) % 3 == 0;
            auto at = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
            row[4 * x] = at(110 + 90 * std::sin(x / 50.0) + noise);
            row[4 * x + 1] = at(120 + 70 * std::cos(y / 40.0 + x / 130.0) + noise);
            row[4 * x + 2] = at((band ? 200 : 70) + 30 * std::sin((x + y) / 90.0));
            row[4 * x + 3] = 255;
        }
    }
    return b;
}

// A dictionary of one 8888 texture showing the picture, opaque (has_alpha 0), one level.
Bytes dictionaryOf(const Bitmap& picture)
{
    TextureSpec t = pcTexture(PcFormat::R8888, "it", static_cast<uint16_t>(picture.width()),
                              static_cast<uint16_t>(picture.height()));
    t.hasAlpha = 0;
    t.levels[0].bytes.assign(picture.bits(), picture.bits() + picture.byteCount());
    DictionarySpec spec;
    spec.textures = {t};
    return buildDictionary(spec);
}

// The change run on a fresh copy of the dictionary each time; the copy is made outside the timing.
template <typename Change>
void onDocument(benchmark::State& state, const Bitmap& picture, Change change)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    const Bytes original = dictionaryOf(picture);
    Document document;
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(path, original);
        document.open(path);
        state.ResumeTiming();
        change(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.byteCount()));
}

const Bitmap& picture2048()
{
    static const Bitmap picture = paintedPicture(2048);
    return picture;
}

const Bitmap& picture1024()
{
    static const Bitmap picture = paintedPicture(1024);
    return picture;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_PassOverBytes(benchmark::State& state, const Bitmap& picture)
{
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < picture.byteCount(); ++i) sum += picture.bits()[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.byteCount()));
}

void BM_ConvertToDxt1(benchmark::State& state)
{
    onDocument(state, picture2048(), [](Document& d) { d.convertTexture(0, RasterFormat::Dxt1); });
}

// The same pixels in libsquish's order, prepared outside the loop, through its cluster fit.
void BM_SquishCompressImage(benchmark::State& state)
{
    const Bitmap& picture = picture2048();
    std::vector<uint8_t> rgba(picture.byteCount());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = picture.bits()[i + 2], rgba[i + 1] = picture.bits()[i + 1];
        rgba[i + 2] = picture.bits()[i], rgba[i + 3] = picture.bits()[i + 3];
    }
    std::vector<uint8_t> blocks(levelBytes(RasterFormat::Dxt1, 2048, 2048));
    for (auto _ : state) {
        squish::CompressImage(rgba.data(), 2048, 2048, blocks.data(), squish::kDxt1 | squish::kColourClusterFit);
        benchmark::DoNotOptimize(blocks.data());
    }
}

void BM_ConvertToPal8(benchmark::State& state)
{
    onDocument(state, picture1024(), [](Document& d) { d.convertTexture(0, RasterFormat::Palette8); });
}

void BM_EncodePalette8(benchmark::State& state)
{
    const Bitmap& picture = picture1024();
    for (auto _ : state) {
        PaletteLevel level = encodePalette8(picture);
        benchmark::DoNotOptimize(level.indices.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.byteCount()));
}

void BM_FullChain(benchmark::State& state)
{
    onDocument(state, picture2048(), [](Document& d) { d.setMipChain(0, true); });
}

}  // namespace

BENCHMARK(BM_ConvertToDxt1)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_SquishCompressImage)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_PassOverBytes, picture1024, picture1024())
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_ConvertToPal8)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_EncodePalette8)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK_CAPTURE(BM_PassOverBytes, picture2048, picture2048())
    ->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_FullChain)->UseRealTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
