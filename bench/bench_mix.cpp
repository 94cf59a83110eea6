// One redraw of the alpha mix view of a 1024 x 1024 32-bit texture beside the two displays of
// the texture that every redraw makes. The aim is a redraw within 1.3 times the two displays;
// the 24-bit copies and the blend are what the redraw adds.
#include "codecs/display.h"
#include "codecs/mix.h"
#include "dictionary/opening.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kSide = 1024;

struct Fixture {
    TempDir dir;
    std::string path;
    TextureRecord row;
    Fixture()
    {
        DictionarySpec spec;
        spec.textures = {{.name = "t32", .depth = 32, .width = kSide, .height = kSide}};
        path = dir.file("mix.txd");
        writeFile(path, buildDictionary(spec));
        row = indexDictionary(path, {}).rows.at(0);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The alpha picture, then the colour picture, into the main view's picture, as "alpha channel
// mode" on and off does.
void BM_TwoDisplays(benchmark::State& state)
{
    Bitmap picture;
    for (auto _ : state) {
        displayTexture(fixture().path, fixture().row, true, picture);
        benchmark::DoNotOptimize(picture.bits());
        displayTexture(fixture().path, fixture().row, false, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
}

// The same two displays with their 24-bit copies and the blend at the bar's starting position.
void BM_MixRedraw(benchmark::State& state)
{
    Bitmap picture;
    for (auto _ : state) {
        displayTexture(fixture().path, fixture().row, true, picture);
        const Bitmap alpha = drawInto24(picture);
        displayTexture(fixture().path, fixture().row, false, picture);
        const Bitmap colour = drawInto24(picture);
        const Bitmap mixed = MixBitmaps(colour, 50, alpha, 50);
        benchmark::DoNotOptimize(mixed.bits());
    }
}

BENCHMARK(BM_TwoDisplays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
