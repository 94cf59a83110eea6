// Console textures at 1024 x 1024, each decode beside its floor in the same program: a PS2 8-bit
// level 0 (swizzled indices and a CLUT in the GS's order) beside a read of its bytes and a write of
// the picture's; an Xbox 32-bit level 0 (Morton order) beside a plain read of its bytes. Both are
// shown from a dictionary in a memory file, as the window shows a row.
#include "codecs/display.h"
#include "dictionary/opening.h"
#include "platform/dictionary_file.h"
#include "tests/support/console_natives.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr uint16_t kSide = 1024;

struct Opened {
    DictionaryFile file;
    TextureRecord row;
    int64_t levelAt = 0;  // where the level's stored bytes start
    size_t levelBytes = 0;
};

Opened openOne(const TextureSpec& texture, uint32_t stamp)
{
    DictionarySpec spec;
    spec.version = stamp;
    spec.textures = {texture};
    const Bytes bytes = buildDictionary(spec);
    Opened o{DictionaryFile::openMemory(std::string(bytes.begin(), bytes.end())), {}, 0, 0};
    OpenResult r = indexDictionary(o.file.reopenPath(), [](int64_t) { return false; });
    if (r.error || r.rows.size() != 1) std::abort();
    o.row = r.rows[0];
    return o;
}

const Opened& ps2Pal8()
{
    static Opened o = [] {
        // Too large for the new layout's transfer tags: laid out as the old, swizzled one.
        Opened opened = openOne(ps2Texture({.texels = Ps2Texels::Pal8, .width = kSide, .height = kSide, .layout = 1}).native,
                                kSaStamp);
        opened.levelAt = opened.row.ps2->data;
        opened.levelBytes = size_t{kSide} * kSide;
        return opened;
    }();
    return o;
}

const Opened& xbox8888()
{
    static Opened o = [] {
        Opened opened = openOne(xboxTexture(PcFormat::R8888, "x", kSide, kSide).native, 0x1400FFFF);
        opened.levelAt = opened.row.rasterOffset + 4;
        opened.levelBytes = size_t{4} * kSide * kSide;
        return opened;
    }();
    return o;
}

void bytesCounter(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void decode(benchmark::State& state, const Opened& source)
{
    Opened& o = const_cast<Opened&>(source);
    for (auto _ : state) {
        Bitmap picture;
        if (!displayTexture(o.file, o.row, false, picture)) std::abort();
        benchmark::DoNotOptimize(picture.bits());
    }
    bytesCounter(state, source.levelBytes);
}

// The level's bytes read from the file into a buffer, and (with `written`) a picture of the
// decoded size filled in a fresh buffer.
void readFloor(benchmark::State& state, const Opened& source, size_t written)
{
    Opened& o = const_cast<Opened&>(source);
    std::vector<uint8_t> bytes(source.levelBytes);
    for (auto _ : state) {
        o.file.seek(o.levelAt);
        o.file.read(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        if (written != 0) {
            std::vector<uint8_t> picture(written);
            std::memcpy(picture.data(), bytes.data(), std::min(written, bytes.size()));
            benchmark::DoNotOptimize(picture.data());
        }
    }
    bytesCounter(state, source.levelBytes);
}

void BM_Ps2Pal8Decode(benchmark::State& state) { decode(state, ps2Pal8()); }
void BM_Ps2Pal8ReadAndWrite(benchmark::State& state) { readFloor(state, ps2Pal8(), size_t{kSide} * kSide); }
void BM_Xbox8888Decode(benchmark::State& state) { decode(state, xbox8888()); }
void BM_Xbox8888Read(benchmark::State& state) { readFloor(state, xbox8888(), 0); }

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_Ps2Pal8Decode)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_Ps2Pal8ReadAndWrite)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_Xbox8888Decode)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BM_Xbox8888Read)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
