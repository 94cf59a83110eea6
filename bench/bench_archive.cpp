// The archive commands on a game-sized archive, each beside the least the same work can cost:
// - replacing a 1 MB dictionary inside a 1 GiB archive of 20,000 entries (version 2 and version 1)
//   against writing the same 1 MB to a file with fsync (the aim: 2 times; the work grows with the
//   entry, not the archive);
// - `txdtool img list` of that archive as a whole command against `head` reading its directory
//   bytes, both as processes (the aim: 1.5 times), beside txdtool's start alone, and the listing
//   in-process against a read of the same bytes;
// - compaction of a 128 MB archive with holes against a copy of it with fsync (the aim: 1.3 times);
// - opening ARCHIVE:NAME of a 4 MB dictionary in that archive against opening the extracted file
//   (the aim: 1.2 times).
// The 1 GiB archive's entries other than the one replaced are sparse: nothing of the work reads them.
#include "editing/archive_commands.h"
#include "editing/document.h"
#include "platform/little_endian.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr uint32_t kSector = 2048;
constexpr uint32_t kEntries = 20000;
constexpr uint32_t kEntrySectors = 26;
constexpr uint32_t kTarget = kEntries / 2;
constexpr int64_t kGiB = int64_t{1} << 30;

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// A 1 MB dictionary: one 512 x 512 32-bit texture.
const Bytes& megabyteDictionary()
{
    static const Bytes bytes = [] {
        DictionarySpec spec;
        spec.textures.push_back({.name = "body", .depth = 32, .width = 512, .height = 512});
        return buildDictionary(spec);
    }();
    return bytes;
}

void putRecord(uint8_t* at, uint32_t offset, uint32_t size, const std::string& name, bool version2)
{
    le::put32(at, offset);
    if (version2) {
        at[4] = static_cast<uint8_t>(size);
        at[5] = static_cast<uint8_t>(size >> 8);
    } else {
        le::put32(at + 4, size);
    }
    std::memcpy(at + 8, name.data(), name.size());
}

void writeAt(int fd, const void* bytes, size_t n, int64_t offset)
{
    if (::pwrite(fd, bytes, n, offset) != static_cast<ssize_t>(n)) throw std::runtime_error("write failed");
}

// A 4 MB dictionary: sixteen 256 x 256 32-bit textures.
const Bytes& fourMegabyteDictionary()
{
    static const Bytes bytes = [] {
        DictionarySpec spec;
        for (int i = 0; i < 16; ++i)
            spec.textures.push_back({.name = "t" + std::to_string(i), .depth = 32, .width = 256, .height = 256,
                                     .seed = static_cast<uint8_t>(i)});
        return buildDictionary(spec);
    }();
    return bytes;
}

// The archive of 20,000 entries in 1 GiB, entry kTarget holding `dictionary` (by default the 1 MB
// one); returns the path to name it by (the .img).
std::string writeBigArchive(const std::string& folder, bool version2, const Bytes& dictionary = megabyteDictionary())
{
    const std::string img = folder + "/big.img", dir = folder + "/big.dir";
    std::filesystem::remove(img);
    std::filesystem::remove(dir);
    const uint32_t targetSectors = static_cast<uint32_t>((dictionary.size() + kSector - 1) / kSector);
    std::vector<uint8_t> records(size_t{kEntries} * 32, 0);
    const uint32_t first = version2 ? (8 + kEntries * 32 + kSector - 1) / kSector : 0;
    uint32_t at = first, targetOffset = 0;
    for (uint32_t i = 0; i < kEntries; ++i) {
        const uint32_t size = i == kTarget ? targetSectors : kEntrySectors;
        if (i == kTarget) targetOffset = at;
        putRecord(records.data() + size_t{i} * 32, at, size, "entry" + std::to_string(i) + ".txd", version2);
        at += size;
    }
    const int fd = ::open(img.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the archive");
    if (version2) {
        uint8_t header[8] = {'V', 'E', 'R', '2'};
        le::put32(header + 4, kEntries);
        writeAt(fd, header, sizeof header, 0);
        writeAt(fd, records.data(), records.size(), 8);
    } else {
        writeFile(dir, Bytes(records.begin(), records.end()));
    }
    writeAt(fd, dictionary.data(), dictionary.size(), int64_t{targetOffset} * kSector);
    if (::ftruncate(fd, std::max<int64_t>(kGiB, int64_t{at} * kSector)) != 0) throw std::runtime_error("cannot size it");
    ::close(fd);
    return img;
}

void writeFlushed(const std::string& path, const Bytes& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the file");
    writeAt(fd, bytes.data(), bytes.size(), 0);
    if (::fsync(fd) != 0) throw std::runtime_error("fsync failed");
    ::close(fd);
}

// Runs a program with its output to /dev/null and returns its exit status.
int runQuietly(const std::vector<std::string>& argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void replaceInBigArchive(benchmark::State& state, bool version2)
{
    TempDir dir;
    const std::string dictionary = dir.file("new.txd");
    writeFile(dictionary, megabyteDictionary());
    const std::string name = "entry" + std::to_string(kTarget) + ".txd";
    for (auto _ : state) {
        state.PauseTiming();
        const std::string img = writeBigArchive(dir.path(), version2);
        state.ResumeTiming();
        replaceArchiveEntry(img, name, dictionary);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabyteDictionary().size()));
}

}  // namespace

static void BM_WriteMegabyteFlushed(benchmark::State& state)
{
    TempDir dir;
    for (auto _ : state) writeFlushed(dir.file("out.txd"), megabyteDictionary());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabyteDictionary().size()));
}
BENCHMARK(BM_WriteMegabyteFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

static void BM_ReplaceInVersion2Archive(benchmark::State& state) { replaceInBigArchive(state, true); }
BENCHMARK(BM_ReplaceInVersion2Archive)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

static void BM_ReplaceInVersion1Archive(benchmark::State& state) { replaceInBigArchive(state, false); }
BENCHMARK(BM_ReplaceInVersion1Archive)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// `txdtool img list` of the version 2 archive, a process of its own.
static void BM_ListCommand(benchmark::State& state)
{
    TempDir dir;
    const std::string img = writeBigArchive(dir.path(), true);
    for (auto _ : state)
        if (runQuietly({TXDTOOL_PATH, "img", "list", img}) != 0) state.SkipWithError("img list failed");
}
BENCHMARK(BM_ListCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// `head` reading the same archive's directory bytes (header and records).
static void BM_ReadDirectoryCommand(benchmark::State& state)
{
    TempDir dir;
    const std::string img = writeBigArchive(dir.path(), true);
    const std::string bytes = std::to_string(8 + size_t{kEntries} * 32);
    for (auto _ : state)
        if (runQuietly({"head", "-c", bytes, img}) != 0) state.SkipWithError("head failed");
}
BENCHMARK(BM_ReadDirectoryCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// txdtool started alone (its usage line, exit 2): what the process start costs of the listing.
static void BM_StartCommand(benchmark::State& state)
{
    for (auto _ : state)
        if (runQuietly({TXDTOOL_PATH}) != 2) state.SkipWithError("txdtool did not start");
}
BENCHMARK(BM_StartCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The listing in-process: the directory read, checked and its layout described.
static void BM_ListArchive(benchmark::State& state)
{
    TempDir dir;
    const std::string img = writeBigArchive(dir.path(), true);
    for (auto _ : state) {
        const ArchiveListing listing = listArchive(img);
        benchmark::DoNotOptimize(listing.directory.entries.data());
    }
}
BENCHMARK(BM_ListArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The same directory bytes read into memory by hand.
static void BM_ReadDirectoryBytes(benchmark::State& state)
{
    TempDir dir;
    const std::string img = writeBigArchive(dir.path(), true);
    std::vector<uint8_t> bytes(8 + size_t{kEntries} * 32);
    for (auto _ : state) {
        const int fd = ::open(img.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("read failed");
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadDirectoryBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

namespace {

constexpr uint32_t kCompactEntries = 2000;
constexpr uint32_t kCompactEntrySectors = 32;  // 64 KiB each: 128 MB of written data

// A version 2 archive of written entries in which every 50th entry's data has moved to the end,
// leaving a hole where it lay (what replacements leave until compaction).
std::string writeHoleyArchive(const std::string& folder)
{
    const std::string img = folder + "/holey.img";
    std::filesystem::remove(img);
    const uint32_t first = (8 + kCompactEntries * 32 + kSector - 1) / kSector;
    std::vector<uint8_t> head(size_t{first} * kSector, 0);
    std::memcpy(head.data(), "VER2", 4);
    le::put32(head.data() + 4, kCompactEntries);
    uint32_t end = first + kCompactEntries * kCompactEntrySectors;
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < kCompactEntries; ++i) {
        uint32_t offset = first + i * kCompactEntrySectors;
        if (i % 50 == 0) {
            offset = end;
            end += kCompactEntrySectors;
        }
        offsets.push_back(offset);
        putRecord(head.data() + 8 + size_t{i} * 32, offset, kCompactEntrySectors, "e" + std::to_string(i), true);
    }
    const int fd = ::open(img.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the archive");
    std::vector<uint8_t> data(size_t{kCompactEntrySectors} * kSector);
    for (uint32_t i = 0; i < end - first; i += kCompactEntrySectors) {
        std::fill(data.begin(), data.end(), static_cast<uint8_t>(i));
        writeAt(fd, data.data(), data.size(), int64_t{first + i} * kSector);
    }
    writeAt(fd, head.data(), head.size(), 0);
    ::close(fd);
    return img;
}

}  // namespace

static void BM_CompactArchive(benchmark::State& state)
{
    TempDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string img = writeHoleyArchive(dir.path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(compactArchive(img));
    }
}
BENCHMARK(BM_CompactArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// The kernel's copy of the same archive into a new file, then fsync.
static void BM_CopyArchiveFlushed(benchmark::State& state)
{
    TempDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string img = writeHoleyArchive(dir.path());
        std::filesystem::remove(img + ".copy");
        state.ResumeTiming();
        std::filesystem::copy_file(img, img + ".copy");
        const int fd = ::open((img + ".copy").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("flush failed");
        if (fd >= 0) ::close(fd);
    }
}
BENCHMARK(BM_CopyArchiveFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// Opening the 4 MB dictionary as ARCHIVE:NAME: the archive's directory read, the entry found, its
// rows read.
static void BM_OpenEntry(benchmark::State& state)
{
    TempDir dir;
    const std::string name = writeBigArchive(dir.path(), true, fourMegabyteDictionary()) + ":entry" +
                             std::to_string(kTarget) + ".txd";
    for (auto _ : state) {
        Document document;
        document.open(name);
        benchmark::DoNotOptimize(document.rowCount());
    }
}
BENCHMARK(BM_OpenEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

// Opening the same dictionary extracted to a file of its own.
static void BM_OpenExtracted(benchmark::State& state)
{
    TempDir dir;
    writeFile(dir.file("extracted.txd"), fourMegabyteDictionary());
    for (auto _ : state) {
        Document document;
        document.open(dir.file("extracted.txd"));
        benchmark::DoNotOptimize(document.rowCount());
    }
}
BENCHMARK(BM_OpenExtracted)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
