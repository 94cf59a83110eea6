// Indexing a dictionary of 10,000 textures: one 124-byte read per texture, no raster read.
#include "dictionary/opening.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>

using namespace pelvanox;
using namespace pelvanox::test;

static void BM_IndexTenThousandTextures(benchmark::State& state)
{
    TempDir dir;
    DictionarySpec spec;
    for (int i = 0; i < 10000; ++i)
        spec.textures.push_back({.name = "t" + std::to_string(i), .depth = static_cast<uint8_t>(i % 2 ? 8 : 32), .width = 16, .height = 16});
    writeFile(dir.file("big.txd"), buildDictionary(spec));
    for (auto _ : state) {
        OpenResult r = indexDictionary(dir.file("big.txd"), {});
        benchmark::DoNotOptimize(r.rows.data());
        if (r.rows.size() != 10000) state.SkipWithError("wrong row count");
    }
    state.counters["per_texture_ns"] = benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IndexTenThousandTextures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
