// PNG export of a 2048 x 2048 RGBA texture: encodePng beside libspng called directly on the
// same pixels (already in the file's red, green, blue, alpha order) with the same settings. The
// wrapper should cost little over the library. The library's compression levels beside them
// tell what a level other than its default would gain; `bytes` is the file's length.
#include "codecs/png.h"

#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

using namespace pelvanox;

namespace {

constexpr int kSide = 2048;

// Smooth gradients with a little noise and soft alpha edges, as textures tend to be.
Bitmap texture()
{
    Bitmap b(PixelFormat::Bits32, kSide, kSide);
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = b.scanLine(y);
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const unsigned noise = seed >> 29;
            row[4 * x] = static_cast<uint8_t>((x / 8 + noise) & 0xFF);
            row[4 * x + 1] = static_cast<uint8_t>((y / 8 + noise) & 0xFF);
            row[4 * x + 2] = static_cast<uint8_t>(((x + y) / 16 + noise) & 0xFF);
            row[4 * x + 3] = static_cast<uint8_t>(((x / 64 + y / 64) & 1) ? 255 : (x * 255) / kSide);
        }
    }
    return b;
}

const Bitmap& picture()
{
    static const Bitmap b = texture();
    return b;
}

const std::vector<uint8_t>& rgba()
{
    static const std::vector<uint8_t> pixels = [] {
        const Bitmap& b = picture();
        std::vector<uint8_t> out(b.byteCount());
        for (size_t i = 0; i < out.size(); i += 4) {
            out[i] = b.bits()[i + 2];
            out[i + 1] = b.bits()[i + 1];
            out[i + 2] = b.bits()[i];
            out[i + 3] = b.bits()[i + 3];
        }
        return out;
    }();
    return pixels;
}

// One file through the library alone; level < 0 keeps its default.
size_t spngEncode(const std::vector<uint8_t>& pixels, int level)
{
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    if (level >= 0) spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level);
    spng_ihdr ihdr{};
    ihdr.width = kSide;
    ihdr.height = kSide;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &ihdr);
    if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        throw std::runtime_error("spng failed");
    size_t length = 0;
    int error = 0;
    void* png = spng_get_png_buffer(ctx, &length, &error);
    benchmark::DoNotOptimize(png);
    std::free(png);
    spng_ctx_free(ctx);
    return length;
}

void BM_EncodePng(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = encodePng(picture(), {.alpha = true});
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

void BM_SpngEncode(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) bytes = spngEncode(rgba(), level);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SpngEncode)->Arg(-1)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
