// Raster decoding and encoding of 2048 x 2048 textures, each beside a plain read or write of the
// same bytes at the same place in the same file: the codecs should cost at most 1.5 times that
// (the 32-bit encoders read the bytes they keep, so a read plus a write is theirs).
#include "codecs/decoders.h"
#include "codecs/display.h"
#include "codecs/encoders.h"
#include "dictionary/opening.h"
#include "tests/support/txd_builder.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

constexpr int kSide = 2048;

// One dictionary of a 32-bit, an 8-bit and a 16-bit texture of kSide x kSide, kept for the run.
struct Fixture {
    TempDir dir;
    std::string path;
    std::vector<TextureRecord> rows;
    int64_t start32 = 0, start8 = 0, start16 = 0;
    Fixture()
    {
        DictionarySpec spec;
        spec.textures = {{.name = "t32", .depth = 32, .width = kSide, .height = kSide},
                         {.name = "t8", .depth = 8, .width = kSide, .height = kSide},
                         {.name = "t16", .depth = 16, .width = kSide, .height = kSide}};
        path = dir.file("big.txd");
        writeFile(path, buildDictionary(spec));
        rows = indexDictionary(path, {}).rows;
        start32 = rasterStart(spec, 0);
        start8 = rasterStart(spec, 1);
        start16 = rasterStart(spec, 2);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void bytesCounter(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void plainRead(benchmark::State& state, int64_t offset, size_t bytes)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    std::vector<uint8_t> buffer(bytes);
    for (auto _ : state) {
        file.seek(offset);
        file.read(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    bytesCounter(state, bytes);
}

template <typename Decoder>
void decode(benchmark::State& state, int64_t offset, PixelFormat format, size_t bytes, Decoder decoder)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    Bitmap picture(format, kSide, kSide);
    for (auto _ : state) {
        file.seek(offset);
        decoder(file, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
    bytesCounter(state, bytes);
}

constexpr size_t k32 = size_t{4} * kSide * kSide;
constexpr size_t k8 = size_t{kSide} * kSide;
constexpr size_t k16 = size_t{2} * kSide * kSide;

void BM_PlainRead32(benchmark::State& s) { plainRead(s, fixture().start32 + 4, k32); }
void BM_Bitmap32FromRaw(benchmark::State& s) { decode(s, fixture().start32 + 4, PixelFormat::Bits32, k32, Bitmap32FromRaw); }
void BM_Bitmap32AlphaFromRaw(benchmark::State& s) { decode(s, fixture().start32 + 4, PixelFormat::Bits32, k32, Bitmap32AlphaFromRaw); }
void BM_PlainRead8(benchmark::State& s) { plainRead(s, fixture().start8 + 1028, k8); }
void BM_BitmapFromRaw(benchmark::State& s) { decode(s, fixture().start8 + 1028, PixelFormat::Bits8, k8, BitmapFromRaw); }
void BM_PlainRead16(benchmark::State& s) { plainRead(s, fixture().start16 + 4, k16); }
void BM_Bitmap16FromRaw(benchmark::State& s) { decode(s, fixture().start16 + 4, PixelFormat::Bits32, k16, Bitmap16FromRaw); }

// The whole display of a row, opening the file and reading its header included.
void BM_Display32(benchmark::State& state)
{
    Bitmap picture;
    for (auto _ : state) {
        displayTexture(fixture().path, fixture().rows[0], false, picture);
        benchmark::DoNotOptimize(picture.bits());
    }
    bytesCounter(state, k32);
}

void plainWrite(benchmark::State& state, int64_t offset, size_t bytes)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    std::vector<uint8_t> buffer(bytes, 0x5A);
    file.seek(offset);
    file.read(buffer.data(), buffer.size());  // write back what is there: the file stays as built
    for (auto _ : state) {
        file.seek(offset);
        file.write(buffer.data(), buffer.size());
    }
    bytesCounter(state, bytes);
}

// The 32-bit encoders keep the bytes the file holds under each pixel, so their fair floor is a
// read and a write of the raster.
void plainReadWrite(benchmark::State& state, int64_t offset, size_t bytes)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    std::vector<uint8_t> buffer(bytes);
    for (auto _ : state) {
        file.seek(offset);
        file.read(buffer.data(), buffer.size());
        file.seek(offset);
        file.write(buffer.data(), buffer.size());
    }
    bytesCounter(state, bytes);
}

template <typename Encoder>
void encode(benchmark::State& state, int64_t offset, PixelFormat format, size_t bytes, Encoder encoder)
{
    DictionaryFile file = DictionaryFile::open(fixture().path);
    Bitmap picture(format, kSide, kSide);
    file.seek(offset);
    if (format == PixelFormat::Bits8) BitmapFromRaw(file, picture); else Bitmap32FromRaw(file, picture);
    for (auto _ : state) {
        file.seek(offset);
        encoder(file, picture);
    }
    bytesCounter(state, bytes);
}

void BM_PlainWrite32(benchmark::State& s) { plainWrite(s, fixture().start32 + 4, k32); }
void BM_PlainReadWrite32(benchmark::State& s) { plainReadWrite(s, fixture().start32 + 4, k32); }
void BM_Bitmap32toRaw(benchmark::State& s)
{
    encode(s, fixture().start32 + 4, PixelFormat::Bits32, k32, [](DictionaryFile& f, const Bitmap& b) { Bitmap32toRaw(f, b, false); });
}
void BM_Bitmap32toRawFlipped(benchmark::State& s)
{
    encode(s, fixture().start32 + 4, PixelFormat::Bits32, k32, [](DictionaryFile& f, const Bitmap& b) { Bitmap32toRaw(f, b, true); });
}
void BM_Bitmap32AlphatoRaw(benchmark::State& s)
{
    encode(s, fixture().start32 + 4, PixelFormat::Bits32, k32, [](DictionaryFile& f, const Bitmap& b) { Bitmap32AlphatoRaw(f, b, false); });
}
void BM_PlainWrite8(benchmark::State& s) { plainWrite(s, fixture().start8 + 1028, k8); }
void BM_BitmapToRaw(benchmark::State& s)
{
    encode(s, fixture().start8 + 1028, PixelFormat::Bits8, k8, [](DictionaryFile& f, const Bitmap& b) { BitmapToRaw(f, b, false); });
}
void BM_BitmapToRawFlipped(benchmark::State& s)
{
    encode(s, fixture().start8 + 1028, PixelFormat::Bits8, k8, [](DictionaryFile& f, const Bitmap& b) { BitmapToRaw(f, b, true); });
}

}  // namespace

BENCHMARK(BM_PlainRead32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap32FromRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap32AlphaFromRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Display32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapFromRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap16FromRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadWrite32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap32toRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap32toRawFlipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap32AlphatoRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapToRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapToRawFlipped)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
