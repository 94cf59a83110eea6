// A batch import of 1,000 PNGs into a 1,000-texture dictionary, in one staged write, against the
// import of one of them: the batch should cost about the pictures it reads and encodes, and one
// write of the file, not a thousand.
#include "editing/document.h"
#include "editing/export.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kTextures = 1000;

struct Fixture {
    TempDir dir;
    Bytes dictionary;

    Fixture()
    {
        DictionarySpec spec;
        for (int i = 0; i < kTextures; ++i)
            spec.textures.push_back({.name = "t" + std::to_string(i), .depth = 32, .width = 32, .height = 32,
                                     .seed = static_cast<uint8_t>(i)});
        dictionary = buildDictionary(spec);
        writeFile(dir.file("t.txd"), dictionary);
        Document d;
        d.open(dir.file("t.txd"));
        d.exportAll(dir.file("pictures"), PictureMode::Colour, PictureFile::Png);
        std::filesystem::create_directory(dir.file("one"));
        std::filesystem::copy_file(dir.file("pictures/t7.png"), dir.file("one/t7.png"));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void importFolder(benchmark::State& state, const char* folder)
{
    Fixture& f = fixture();
    Document d;
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(f.dir.file("t.txd"), f.dictionary);
        d.open(f.dir.file("t.txd"));
        state.ResumeTiming();
        const BatchImportReport report = d.importFolder(f.dir.file(folder), {.mode = ImportMode::ColourAndAlpha});
        if (!report.written()) state.SkipWithError("nothing imported");
    }
}

}  // namespace

static void BM_ImportAllOfAThousand(benchmark::State& state) { importFolder(state, "pictures"); }
BENCHMARK(BM_ImportAllOfAThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ImportOne(benchmark::State& state) { importFolder(state, "one"); }
BENCHMARK(BM_ImportOne)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
