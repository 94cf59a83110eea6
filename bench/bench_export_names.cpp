// The naming of export-all's files: 16,000 textures of one name beside 16,000 of distinct names, the
// floor. The aim is a ratio near 1: a shared name must not make the naming quadratic.
#include "editing/export.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace pelvanox;

namespace {

constexpr size_t kRows = 16000;

std::vector<TextureRecord> rowsNamed(bool shared)
{
    std::vector<TextureRecord> rows(kRows);
    for (size_t i = 0; i < kRows; ++i) rows[i].header.texture_name = nameField(shared ? "same" : "t" + std::to_string(i));
    return rows;
}

void stems(benchmark::State& state, bool shared)
{
    const std::vector<TextureRecord> rows = rowsNamed(shared);
    const std::vector<bool> pictures(rows.size(), true);
    for (auto _ : state) benchmark::DoNotOptimize(exportStems(rows, pictures));
}

void BM_DistinctNames(benchmark::State& state) { stems(state, false); }
void BM_OneSharedName(benchmark::State& state) { stems(state, true); }

}  // namespace

BENCHMARK(BM_DistinctNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSharedName)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
