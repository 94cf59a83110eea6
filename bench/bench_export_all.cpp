// Export-all of a dictionary of 10,000 small textures (16 x 16, 8 and 32 bits in turn) beside its
// floor, creating the same files (the bytes export-all wrote, made beforehand) in a fresh folder;
// the aim is 1.2 times. With --write OUT.txd it writes the dictionary for bench_export_all.sh,
// which times `txdtool export-all` as a whole process the same way.
#include "editing/document.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kTextures = 10000;

Bytes smallTextures()
{
    DictionarySpec spec;
    for (int i = 0; i < kTextures; ++i)
        spec.textures.push_back({.name = "t" + std::to_string(i), .depth = static_cast<uint8_t>(i % 2 ? 8 : 32),
                                 .width = 16, .height = 16, .seed = static_cast<uint8_t>(i)});
    return buildDictionary(spec);
}

struct Fixture {
    TempDir dir;
    std::string path;
    std::vector<std::pair<std::string, std::string>> files;  // the names and bytes export-all writes
    Fixture()
    {
        path = dir.file("small.txd");
        writeFile(path, smallTextures());
        Document document;
        document.open(path);
        for (const std::string& file : document.exportAll(dir.file("reference"), PictureMode::Colour).written) {
            std::ifstream in(file, std::ios::binary);
            files.emplace_back(std::filesystem::path(file).filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Each run into a folder that does not exist yet; the folder goes between runs, untimed.
template <typename Write>
void intoFreshFolder(benchmark::State& state, Write write)
{
    const std::string folder = fixture().dir.file("out");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        write(folder);
    }
    state.counters["files"] = static_cast<double>(fixture().files.size());
}

void BM_CreateSameFiles(benchmark::State& state)
{
    intoFreshFolder(state, [&](const std::string& folder) {
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : fixture().files) {
            const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                state.SkipWithError("write failed");
            if (fd >= 0) ::close(fd);
        }
    });
}

void BM_ExportAll(benchmark::State& state)
{
    Document document;
    document.open(fixture().path);
    intoFreshFolder(state, [&](const std::string& folder) {
        const ExportAllReport report = document.exportAll(folder, PictureMode::Colour);
        if (report.written.size() != fixture().files.size()) state.SkipWithError("files missing");
    });
}

}  // namespace

BENCHMARK(BM_CreateSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        writeFile(argv[2], smallTextures());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
