// One redraw of the alpha mix view of a 1024 x 1024 32-bit texture beside the two displays of
// the texture that every redraw makes, both through the document, as the view calls it. The aim
// is a redraw within 1.3 times the two displays: the blend is what the redraw adds. The redraw
// as it was made (fresh pictures, 24-bit copies, a fresh mix) runs beside for comparison.
#include "codecs/display.h"
#include "codecs/mix.h"
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kSide = 1024;

struct Fixture {
    TempDir dir;
    Document document;
    Fixture()
    {
        DictionarySpec spec;
        spec.textures = {{.name = "t32", .depth = 32, .width = kSide, .height = kSide}};
        const std::string path = dir.file("mix.txd");
        writeFile(path, buildDictionary(spec));
        document.open(path);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The alpha picture, then the colour picture, into the main view's picture, as "alpha channel
// mode" on and off does.
void BM_TwoDisplays(benchmark::State& state)
{
    Bitmap picture;
    for (auto _ : state) {
        fixture().document.picture(0, PictureMode::Alpha, picture);
        benchmark::DoNotOptimize(picture.bits());
        fixture().document.picture(0, PictureMode::Colour, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
}

// A redraw at the bar's starting position into the picture the view shows.
void BM_MixRedraw(benchmark::State& state)
{
    Bitmap mixed;
    for (auto _ : state) {
        fixture().document.mixPicture(0, 50, 50, mixed);
        benchmark::DoNotOptimize(mixed.bits());
    }
}

// The redraw as the view made it before: fresh pictures, their 24-bit copies, a fresh mix.
void BM_MixRedrawFreshPictures(benchmark::State& state)
{
    for (auto _ : state) {
        Bitmap colour, alpha;
        fixture().document.picture(0, PictureMode::Colour, colour);
        fixture().document.picture(0, PictureMode::Alpha, alpha);
        const Bitmap mixed = MixBitmaps(drawInto24(colour), 50, drawInto24(alpha), 50);
        benchmark::DoNotOptimize(mixed.bits());
    }
}

// The blend alone, of the two 32-bit pictures into the kept 24-bit one.
void BM_BlendOnly(benchmark::State& state)
{
    Bitmap colour, alpha, mixed;
    fixture().document.picture(0, PictureMode::Colour, colour);
    fixture().document.picture(0, PictureMode::Alpha, alpha);
    for (auto _ : state) {
        mixInto(colour, 50, alpha, 50, mixed);
        benchmark::DoNotOptimize(mixed.bits());
    }
}

}  // namespace

BENCHMARK(BM_TwoDisplays)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_MixRedraw)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_MixRedrawFreshPictures)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_BlendOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
