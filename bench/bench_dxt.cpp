// DXT compression over a corpus of real textures, our three levels beside libsquish's cluster
// fit, on one thread: every PNG under $PELVANOX_DXT_CORPUS (bench/dxt_corpus.sh installs the
// textures of Debian's extremetuxracer-data and runs this), read by our PNG reader and cropped to
// multiples of 4. Opaque pictures go to DXT1 and are measured in red, green and blue; pictures
// with alpha go to DXT5 and are measured in all four channels; the PSNR is over all pixels of
// the corpus together. Only the compression is timed (libsquish's input is made in its channel
// order beforehand), as the thread's processor time. $PELVANOX_DXT_EVERY=k takes every k-th picture, for quicker rounds.
// Without a corpus the benchmarks are skipped.
#include "codecs/dxt_encode.h"
#include "codecs/picture_error.h"
#include "codecs/png.h"
#include "codecs/raster_decode.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace pelvanox;

namespace {

struct Corpus {
    std::vector<Bitmap> opaque, translucent;
    uint64_t opaquePixels = 0, translucentPixels = 0;
};

Bitmap croppedBgra(const Bitmap& picture)
{
    const int width = picture.width() / 4 * 4, height = picture.height() / 4 * 4;
    Bitmap out(PixelFormat::Bits32, width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = picture.scanLine(y);
        uint8_t* dst = out.scanLine(y);
        for (int x = 0; x < width; ++x, dst += 4) {
            if (picture.pixelFormat() == PixelFormat::Bits8) {
                const PaletteEntry& e = picture.palette()[src[x]];
                dst[0] = e.blue, dst[1] = e.green, dst[2] = e.red, dst[3] = e.flags;
            } else {
                std::copy(src + 4 * x, src + 4 * x + 4, dst);
            }
        }
    }
    return out;
}

bool anyTranslucent(const Bitmap& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.scanLine(y)[4 * x + 3] != 255) return true;
    return false;
}

const Corpus& corpus()
{
    static const Corpus loaded = [] {
        Corpus c;
        const char* folder = std::getenv("PELVANOX_DXT_CORPUS");
        if (!folder || !std::filesystem::is_directory(folder)) return c;
        const char* everyText = std::getenv("PELVANOX_DXT_EVERY");
        const int every = everyText ? std::max(1, std::atoi(everyText)) : 1;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i < files.size(); i += static_cast<size_t>(every)) {
            Bitmap picture;
            try {
                picture = loadPng(files[i].string());
            } catch (const std::exception&) {
                continue;
            }
            if (picture.width() < 4 || picture.height() < 4) continue;
            Bitmap cropped = croppedBgra(picture);
            const uint64_t pixels = static_cast<uint64_t>(cropped.width()) * static_cast<uint64_t>(cropped.height());
            if (anyTranslucent(cropped)) {
                c.translucentPixels += pixels;
                c.translucent.push_back(std::move(cropped));
            } else {
                c.opaquePixels += pixels;
                c.opaque.push_back(std::move(cropped));
            }
        }
        std::fprintf(stderr, "corpus: %zu opaque pictures (%.2f Mpix), %zu with alpha (%.2f Mpix)\n", c.opaque.size(),
                     static_cast<double>(c.opaquePixels) / 1e6, c.translucent.size(),
                     static_cast<double>(c.translucentPixels) / 1e6);
        return c;
    }();
    return loaded;
}

struct Result {
    double psnr = 0, mpixPerSecond = 0;
};
std::map<std::string, Result>& results()
{
    static std::map<std::string, Result> table;
    return table;
}

std::vector<uint8_t> rgbaOf(const Bitmap& picture)
{
    std::vector<uint8_t> rgba(4 * static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()));
    uint8_t* dst = rgba.data();
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* src = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, src += 4, dst += 4) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = src[3];
    }
    return rgba;
}

// The calling thread's processor time: on a shared machine it counts the encoder's own work and
// not the time other programs held the core (both encoders run on this one thread).
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Encoder -1 is libsquish, 0 .. 2 our levels.
void BM_Dxt(benchmark::State& state, RasterFormat format, int encoder)
{
    const Corpus& c = corpus();
    const std::vector<Bitmap>& pictures = format == RasterFormat::Dxt1 ? c.opaque : c.translucent;
    if (pictures.empty()) {
        state.SkipWithError("no corpus: run bench/dxt_corpus.sh");
        return;
    }
    std::vector<std::vector<uint8_t>> rgba;
    if (encoder < 0)
        for (const Bitmap& p : pictures) rgba.push_back(rgbaOf(p));
    const int flags = (format == RasterFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit;
    const DxtOptions options{static_cast<DxtQuality>(std::max(encoder, 0))};
    SquaredErrors errors;
    uint64_t pixels = 0;
    double seconds = 0;
    for (auto _ : state) {
        errors = {};
        pixels = 0;
        double elapsed = 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Bitmap& picture = pictures[i];
            std::vector<uint8_t> bytes(levelBytes(format, static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height())));
            const double start = threadSeconds();
            if (encoder < 0)
                squish::CompressImage(rgba[i].data(), picture.width(), picture.height(), bytes.data(), flags);
            else
                encodeDxtRows(format, picture, options, 0, dxtBlockRows(picture.height()), bytes);
            elapsed += threadSeconds() - start;
            const DecodedLevel decoded = decodeRgbaLevel({format, picture.width(), picture.height(), {}, bytes});
            errors += squaredErrors(picture, decoded.picture);
        }
        pixels = errors.pixels;
        state.SetIterationTime(elapsed);
        seconds = elapsed;
    }
    const double value = format == RasterFormat::Dxt1 ? psnr(errors.colour, 3 * pixels) : psnr(errors.colour + errors.alpha, 4 * pixels);
    state.counters["PSNR"] = value;
    state.counters["Mpix/s"] = static_cast<double>(pixels) / seconds / 1e6;
    // Over repetitions the table keeps the fastest run, the one least disturbed by other work.
    Result& kept = results()[std::string(rasterFormatName(format)) + " " +
                             (encoder < 0 ? "libsquish cluster fit" : std::string(dxtQualityName(options.quality)))];
    kept.psnr = value;
    kept.mpixPerSecond = std::max(kept.mpixPerSecond, static_cast<double>(pixels) / seconds / 1e6);
}

void registerAll()
{
    for (RasterFormat format : {RasterFormat::Dxt1, RasterFormat::Dxt5}) {
        const std::string kind(rasterFormatName(format));
        benchmark::RegisterBenchmark(("BM_" + kind + "/libsquish_cluster").c_str(), BM_Dxt, format, -1)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
        for (int level = 0; level < 3; ++level)
            benchmark::RegisterBenchmark(("BM_" + kind + "/" + std::string(dxtQualityName(static_cast<DxtQuality>(level)))).c_str(),
                                         BM_Dxt, format, level)
                ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    }
}

void printTable()
{
    if (results().empty()) return;
    std::printf("\n%-30s %10s %10s %12s\n", "encoder", "PSNR dB", "Mpix/s", "x libsquish");
    for (const char* kind : {"DXT1", "DXT5"}) {
        const auto reference = results().find(std::string(kind) + " libsquish cluster fit");
        for (const char* name : {"libsquish cluster fit", "fast", "normal", "best"}) {
            const auto it = results().find(std::string(kind) + " " + name);
            if (it == results().end()) continue;
            const double ratio = reference == results().end() ? 0 : it->second.mpixPerSecond / reference->second.mpixPerSecond;
            std::printf("%-30s %10.3f %10.2f %12.2f\n", (std::string(kind) + " " + name).c_str(), it->second.psnr,
                        it->second.mpixPerSecond, ratio);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
