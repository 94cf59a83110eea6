// The staged layout changes on a 64 MB dictionary (64 textures of 1024 x 256 32-bit pixels),
// against a copy of the file flushed to disk: each stages a copy and flushes it before it
// replaces the file, so the flushed copy is their floor (the aim: 1.3 times). Every run starts
// from the dictionary freshly written, the floor's too.
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void run(benchmark::State& state, const std::function<void(Document&)>& command)
{
    TempDir dir;
    const std::string path = dir.file("big.txd");
    const Bytes original = bigDictionary();
    Document document;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path + ".copy");
        writeFile(path, original);
        document.open(path);
        state.ResumeTiming();
        command(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(original.size()));
}

}  // namespace

// The kernel's copy (copy_file_range, as the staged write uses) into a new file, then fsync.
static void BM_CopyFlushed(benchmark::State& state)
{
    run(state, [&](Document& d) {
        std::filesystem::copy_file(d.path(), d.path() + ".copy");
        const int fd = ::open((d.path() + ".copy").c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("flush failed");
        if (fd >= 0) ::close(fd);
    });
}
BENCHMARK(BM_CopyFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// What bounds the delete: the same flushed copy of the tail that the delete makes, 1 MB down in
// the file, where source and target lie at different offsets within their pages.
static void BM_CopyTailDownFlushed(benchmark::State& state)
{
    run(state, [&](Document& d) {
        const int64_t from = d.row(1).chunks->native;  // the second texture's chunk
        const int64_t to = 28;                          // behind the dictionary's lead
        const int in = ::open(d.path().c_str(), O_RDONLY);
        const int out = ::open((d.path() + ".copy").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        loff_t at = from, into = to;
        const int64_t length = static_cast<int64_t>(std::filesystem::file_size(d.path())) - from;
        int64_t done = 0;
        while (in >= 0 && out >= 0 && done < length) {
            const ssize_t n = ::copy_file_range(in, &at, out, &into, static_cast<size_t>(length - done), 0);
            if (n <= 0) break;
            done += n;
        }
        if (done != length || ::fsync(out) != 0) state.SkipWithError("copy failed");
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
    });
}
BENCHMARK(BM_CopyTailDownFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// Moves the 63 textures behind the first one down: the whole tail in one block.
static void BM_DeleteFirst(benchmark::State& state)
{
    run(state, [](Document& d) { d.deleteTexture(0); });
}
BENCHMARK(BM_DeleteFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

static void BM_DuplicateFirst(benchmark::State& state)
{
    run(state, [](Document& d) { d.duplicateTexture(0); });
}
BENCHMARK(BM_DuplicateFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

static void BM_NewImage(benchmark::State& state)
{
    run(state, [](Document& d) { d.appendNewImage(); });
}
BENCHMARK(BM_NewImage)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
