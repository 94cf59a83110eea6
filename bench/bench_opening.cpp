// Indexing a dictionary of 10,000 textures: a well-formed stream read by its chunks (a texture's
// header and its extension chunk's header each), against the same textures read by the positional
// walk (one 124-byte read per texture); no raster is read by either.
#include "dictionary/opening.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

void indexTenThousand(benchmark::State& state, bool wellFormed)
{
    TempDir dir;
    DictionarySpec spec;
    for (int i = 0; i < 10000; ++i)
        spec.textures.push_back(
            {.name = "t" + std::to_string(i), .depth = static_cast<uint8_t>(i % 2 ? 8 : 32), .width = 16, .height = 16});
    spec.closingBytes = wellFormed;  // without its closing chunks the file reads by position
    writeFile(dir.file("big.txd"), buildDictionary(spec));
    for (auto _ : state) {
        OpenResult r = indexDictionary(dir.file("big.txd"), {});
        benchmark::DoNotOptimize(r.rows.data());
        if (r.rows.size() != 10000 || r.stream.has_value() != wellFormed) state.SkipWithError("wrong walk");
    }
    state.counters["per_texture_ns"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_IndexTenThousandByChunks(benchmark::State& state) { indexTenThousand(state, true); }
BENCHMARK(BM_IndexTenThousandByChunks)->Unit(benchmark::kMillisecond);

static void BM_IndexTenThousandByPosition(benchmark::State& state) { indexTenThousand(state, false); }
BENCHMARK(BM_IndexTenThousandByPosition)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
