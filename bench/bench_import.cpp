// Importing a 2048 x 2048 32-bit picture into the first texture of a 64 MB dictionary, against a
// copy of the same file flushed to disk (the aim: 1.3 times), every run from the dictionary
// freshly written. Beside them, what bounds the import: the BMP read of the picture, and the
// staged write of the same file (the runs of the old file copied, the new level's bytes between,
// the flush and the rename) with the level's bytes already made.
#include "codecs/bmp.h"
#include "codecs/pixel_merge.h"
#include "editing/document.h"
#include "editing/change_transaction.h"
#include "editing/stream_plan.h"
#include "platform/loose_file_storage.h"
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

constexpr int kSide = 2048;
constexpr size_t kLevelBytes = size_t{4} * kSide * kSide;

// 64 MB: a first texture of `firstSide` squared 32-bit pixels, then 1024 x 1024 32-bit textures.
DictionarySpec bigSpec(uint16_t firstSide)
{
    DictionarySpec spec;
    spec.textures.push_back({.name = "first", .depth = 32, .width = firstSide, .height = firstSide});
    uint64_t size = 4ull * firstSide * firstSide;
    for (int i = 0; size < (64ull << 20); ++i) {
        spec.textures.push_back({.name = std::to_string(i), .depth = 32, .width = 1024, .height = 1024,
                                 .seed = static_cast<uint8_t>(i)});
        size += 4ull << 20;
    }
    return spec;
}

Bitmap bigPicture()
{
    Bitmap b(PixelFormat::Bits32, kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < 4 * kSide; ++x) b.scanLine(y)[x] = static_cast<uint8_t>(x * 7 + y);
    return b;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Each run: the dictionary written fresh and opened, untimed; then the command, timed.
void run(benchmark::State& state, uint16_t firstSide, const std::function<void(Document&, const std::string&)>& command)
{
    TempDir dir;
    const std::string path = dir.file("big.txd");
    const std::string bmp = dir.file("in.bmp");
    const Bytes original = buildDictionary(bigSpec(firstSide));
    saveBmp(bigPicture(), bmp);
    Document document;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path + ".copy");
        writeFile(path, original);
        document.open(path);
        state.ResumeTiming();
        command(document, bmp);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(original.size()));
}

}  // namespace

// The kernel's copy (copy_file_range, as the staged write uses) into a new file, then fsync.
static void BM_CopyFlushed(benchmark::State& state)
{
    run(state, kSide, [&](Document& d, const std::string&) {
        std::filesystem::copy_file(d.path(), d.path() + ".copy");
        const int fd = ::open((d.path() + ".copy").c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("flush failed");
        if (fd >= 0) ::close(fd);
    });
}
BENCHMARK(BM_CopyFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The picture replaces a raster of the same size: the tail stays where it was.
static void BM_Import2048SameSize(benchmark::State& state)
{
    run(state, kSide, [](Document& d, const std::string& bmp) { d.importPicture(0, bmp, {}); });
}
BENCHMARK(BM_Import2048SameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The picture replaces a 1024 x 1024 raster: 48 MB of later textures move by 12 MB.
static void BM_Import2048OverSmaller(benchmark::State& state)
{
    run(state, 1024, [](Document& d, const std::string& bmp) { d.importPicture(0, bmp, {}); });
}
BENCHMARK(BM_Import2048OverSmaller)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The picture's BMP file read into a picture, as the import starts.
static void BM_LoadPicture(benchmark::State& state)
{
    TempDir dir;
    saveBmp(bigPicture(), dir.file("in.bmp"));
    for (auto _ : state) {
        const Bitmap picture = loadBmp(dir.file("in.bmp"));
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The colour merged over the level's kept bytes, flipped, in the raster an import fills.
static void BM_MergeLevel(benchmark::State& state)
{
    const Bitmap picture = bigPicture();
    std::vector<uint8_t> raster(kLevelBytes, 0x40);
    for (auto _ : state) {
        mergeColour(picture, raster, RowOrder::Flipped);
        benchmark::DoNotOptimize(raster.data());
    }
}
BENCHMARK(BM_MergeLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The staged write of the same-size import with its level's bytes made: the file up to the level,
// the new level, the rest of the file.
static void BM_StagedWriteSameSize(benchmark::State& state)
{
    const int64_t level = rasterStart(bigSpec(kSide), 0) + 4;
    const std::string bytes(kLevelBytes, '\x5A');
    run(state, kSide, [&](Document& d, const std::string&) {
        StreamPlan plan;
        plan.copy(0, level);
        plan.append(bytes);
        plan.copy(level + static_cast<int64_t>(kLevelBytes),
                  static_cast<int64_t>(std::filesystem::file_size(d.path())) - level - static_cast<int64_t>(kLevelBytes));
        LooseFileStorage storage(d.path());
        ChangeTransaction change(storage, {});
        change.replace(plan);
        change.finish();
    });
}
BENCHMARK(BM_StagedWriteSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
