// The staged layout changes on a 64 MB dictionary (64 textures of 1024 x 256 32-bit pixels),
// against one plain copy of the file: each stages a copy, so the copy is their floor.
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes bigDictionary()
{
    DictionarySpec spec;
    for (int i = 0; i < 64; ++i)
        spec.textures.push_back({.name = std::to_string(i), .depth = 32, .width = 1024, .height = 256,
                                 .seed = static_cast<uint8_t>(i)});
    return buildDictionary(spec);
}

void run(benchmark::State& state, const std::function<void(Document&)>& command)
{
    TempDir dir;
    const std::string path = dir.file("big.txd");
    const Bytes original = bigDictionary();
    Document document;
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(path, original);
        document.open(path);
        state.ResumeTiming();
        command(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(original.size()));
}

}  // namespace

static void BM_PlainCopy(benchmark::State& state)
{
    run(state, [](Document& d) {
        std::filesystem::copy_file(d.path(), d.path() + ".copy", std::filesystem::copy_options::overwrite_existing);
    });
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Moves the 63 textures behind the first one down: the whole tail in one block.
static void BM_DeleteFirst(benchmark::State& state)
{
    run(state, [](Document& d) { d.deleteTexture(0); });
}
BENCHMARK(BM_DeleteFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DuplicateFirst(benchmark::State& state)
{
    run(state, [](Document& d) { d.duplicateTexture(0); });
}
BENCHMARK(BM_DuplicateFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_NewImage(benchmark::State& state)
{
    run(state, [](Document& d) { d.appendNewImage(); });
}
BENCHMARK(BM_NewImage)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
