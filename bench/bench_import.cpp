// Importing a 2048 x 2048 32-bit picture into the first texture of a 64 MB dictionary, against
// one plain copy of the same file. The import copies the file once to stage it and moves the
// whole tail behind the texture, so it should stay within a small multiple of the copy.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kSide = 2048;

// 64 MB: a first texture of `firstSide` squared 32-bit pixels, then 1024 x 1024 32-bit textures.
Bytes bigDictionary(uint16_t firstSide)
{
    DictionarySpec spec;
    spec.textures.push_back({.name = "first", .depth = 32, .width = firstSide, .height = firstSide});
    uint64_t size = 4ull * firstSide * firstSide;
    for (int i = 0; size < (64ull << 20); ++i) {
        spec.textures.push_back({.name = std::to_string(i), .depth = 32, .width = 1024, .height = 1024,
                                 .seed = static_cast<uint8_t>(i)});
        size += 4ull << 20;
    }
    return buildDictionary(spec);
}

void saveBigPicture(const std::string& path)
{
    Bitmap b(PixelFormat::Bits32, kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < 4 * kSide; ++x) b.scanLine(y)[x] = static_cast<uint8_t>(x * 7 + y);
    saveBmp(b, path);
}

void importInto(benchmark::State& state, uint16_t firstSide)
{
    TempDir dir;
    const std::string path = dir.file("big.txd");
    const std::string bmp = dir.file("in.bmp");
    const Bytes original = bigDictionary(firstSide);
    saveBigPicture(bmp);
    writeFile(path, original);
    Document document;
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(path, original);
        document.open(path);
        state.ResumeTiming();
        document.importPicture(0, bmp, {});
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(original.size()));
}

}  // namespace

static void BM_PlainCopyOfTheDictionary(benchmark::State& state)
{
    TempDir dir;
    const Bytes original = bigDictionary(kSide);
    writeFile(dir.file("big.txd"), original);
    for (auto _ : state) {
        std::filesystem::copy_file(dir.file("big.txd"), dir.file("copy.txd"),
                                   std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        std::filesystem::remove(dir.file("copy.txd"));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(original.size()));
}
BENCHMARK(BM_PlainCopyOfTheDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same copy flushed to disk, as the staged import flushes its copy before it replaces the file.
static void BM_PlainCopyFlushed(benchmark::State& state)
{
    TempDir dir;
    writeFile(dir.file("big.txd"), bigDictionary(kSide));
    for (auto _ : state) {
        std::filesystem::copy_file(dir.file("big.txd"), dir.file("copy.txd"),
                                   std::filesystem::copy_options::overwrite_existing);
        const int fd = ::open(dir.file("copy.txd").c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("flush failed");
        if (fd >= 0) ::close(fd);
        state.PauseTiming();
        std::filesystem::remove(dir.file("copy.txd"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainCopyFlushed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture replaces a raster of the same size: the tail stays where it was.
static void BM_Import2048SameSize(benchmark::State& state) { importInto(state, kSide); }
BENCHMARK(BM_Import2048SameSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture replaces a 1024 x 1024 raster: 48 MB of later textures move by 12 MB.
static void BM_Import2048OverSmaller(benchmark::State& state) { importInto(state, 1024); }
BENCHMARK(BM_Import2048OverSmaller)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
