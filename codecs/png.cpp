#include "codecs/png.h"

#include "codecs/picture_budget.h"
#include "codecs/picture_file.h"
#include "platform/errors.h"

#include <spng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace pelvanox {

const char* const kInvalidPngText = "PNG image is not valid";

namespace {

// Larger sides than this are taken as damage, whatever the file's length.
constexpr uint32_t kMaxSide = uint32_t{1} << 24;
// Deflate expands its input at most about 1032 times, so a file cannot fill a picture whose
// packed samples take more than that many times its length.
constexpr uint64_t kMaxInflateRatio = 1032;
// Any one ancillary chunk, and all of them together once inflated (text, colour profiles),
// beyond these sizes are taken as damage; the pixels themselves are not counted.
constexpr size_t kMaxChunkBytes = size_t{16} << 20;
constexpr size_t kMaxChunkCacheBytes = size_t{32} << 20;

[[noreturn]] void invalid() { throw std::runtime_error(kInvalidPngText); }

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

Context newContext(int flags)
{
    Context ctx(spng_ctx_new(flags));
    if (!ctx) throw std::bad_alloc();
    return ctx;
}

// Reading: every failure of the library but a failed allocation is the file's.
void checkRead(int ret)
{
    if (ret == SPNG_EMEM) throw std::bad_alloc();
    if (ret != SPNG_OK) invalid();
}

int channelsOf(uint8_t colorType)
{
    switch (colorType) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
    case SPNG_COLOR_TYPE_INDEXED: return 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: invalid();
    }
}

uint8_t narrow(uint16_t v) { return static_cast<uint8_t>((uint32_t{v} * 255 + 32767) / 65535); }

// The packed indices of a palette picture, one byte per pixel in the picture's rows.
void decodeIndices(spng_ctx* ctx, const spng_ihdr& ihdr, Bitmap& bitmap, PngDecodeCount& count)
{
    size_t size = 0;
    checkRead(spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size));
    const unsigned depth = ihdr.bit_depth;
    const size_t rowBytes = (size_t{ihdr.width} * depth + 7) / 8;
    if (size != rowBytes * ihdr.height) invalid();
    std::vector<uint8_t> packed(size);  // zero: sub-byte passes are merged into it bit by bit
    count.pixelBytes += size;
    checkRead(spng_decode_image(ctx, packed.data(), packed.size(), SPNG_FMT_PNG, 0));
    const unsigned mask = (1u << depth) - 1;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* in = packed.data() + rowBytes * static_cast<size_t>(y);
        uint8_t* out = bitmap.scanLine(y);
        if (depth == 8) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        for (int x = 0; x < bitmap.width(); ++x) {
            const unsigned bit = static_cast<unsigned>(x) * depth;
            out[x] = static_cast<uint8_t>((in[bit / 8] >> (8 - depth - bit % 8)) & mask);
        }
    }
}

// 16-bit samples row by row through one row buffer, so that no second picture of 8 bytes a
// pixel is held. An interlaced pass fills only its own columns of a row.
void decodeWide(spng_ctx* ctx, const spng_ihdr& ihdr, Bitmap& bitmap, PngDecodeCount& count)
{
    static constexpr int kPassStart[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr int kPassStep[7] = {8, 8, 4, 4, 2, 2, 1};
    checkRead(spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA16, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
    std::vector<uint16_t> row(size_t{ihdr.width} * 4);
    for (;;) {
        spng_row_info info{};
        int ret = spng_get_row_info(ctx, &info);
        if (ret == SPNG_EOI) break;
        checkRead(ret);
        if (info.row_num >= ihdr.height || info.pass < 0 || info.pass > 6) invalid();
        count.pixelBytes += row.size() * sizeof(uint16_t);
        ret = spng_decode_row(ctx, row.data(), row.size() * sizeof(uint16_t));
        if (ret != SPNG_EOI) checkRead(ret);
        const int start = ihdr.interlace_method ? kPassStart[info.pass] : 0;
        const int step = ihdr.interlace_method ? kPassStep[info.pass] : 1;
        uint8_t* out = bitmap.scanLine(static_cast<int>(info.row_num));
        for (int x = start; x < bitmap.width(); x += step) {
            const uint16_t* in = row.data() + 4 * static_cast<size_t>(x);
            out[4 * x] = narrow(in[2]);
            out[4 * x + 1] = narrow(in[1]);
            out[4 * x + 2] = narrow(in[0]);
            out[4 * x + 3] = narrow(in[3]);
        }
        if (ret == SPNG_EOI) break;
    }
}

// Up to 8-bit samples straight into the picture, whose rows have no fill bytes at 4 bytes a
// pixel; the library gives red first, the picture wants blue first.
void decodeNarrow(spng_ctx* ctx, Bitmap& bitmap, PngDecodeCount& count)
{
    size_t size = 0;
    checkRead(spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size));
    if (size != bitmap.byteCount()) invalid();
    count.pixelBytes += size;
    checkRead(spng_decode_image(ctx, bitmap.bits(), bitmap.byteCount(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
    uint8_t* p = bitmap.bits();
    for (size_t i = 0; i < size; i += 4) std::swap(p[i], p[i + 2]);
}

// A decoder context over the file with its header read and checked: the budget from the sides,
// then that the file's length can fill the packed samples.
struct OpenedPng {
    Context owner;
    spng_ihdr ihdr{};
    spng_trns trns{};
    bool hasTrns = false;
};

OpenedPng openPng(std::string_view bytes)
{
    OpenedPng png{newContext(0)};
    spng_ctx* ctx = png.owner.get();
    if (bytes.empty()) invalid();
    checkRead(spng_set_png_buffer(ctx, bytes.data(), bytes.size()));
    checkRead(spng_set_image_limits(ctx, kMaxSide, kMaxSide));
    checkRead(spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkCacheBytes));

    spng_ihdr& ihdr = png.ihdr;
    checkRead(spng_get_ihdr(ctx, &ihdr));
    checkPictureBudget(ihdr.width, ihdr.height);
    const uint64_t pixels = uint64_t{ihdr.width} * ihdr.height;
    const uint64_t packedBytes = pixels * static_cast<uint64_t>(channelsOf(ihdr.color_type)) * ihdr.bit_depth / 8;
    if (packedBytes > kMaxInflateRatio * bytes.size() || pixels * 4 > kMaxBitmapBytes) invalid();

    const int trnsRet = spng_get_trns(ctx, &png.trns);
    if (trnsRet != SPNG_ECHUNKAVAIL) checkRead(trnsRet);
    png.hasTrns = trnsRet == SPNG_OK;
    return png;
}

bool carriesAlpha(const OpenedPng& png)
{
    return png.hasTrns || png.ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
           png.ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
}

}  // namespace

PictureHeader readPngHeader(std::string_view bytes)
{
    const OpenedPng png = openPng(bytes);
    return {png.ihdr.color_type == SPNG_COLOR_TYPE_INDEXED ? PixelFormat::Bits8 : PixelFormat::Bits32,
            static_cast<int>(png.ihdr.width), static_cast<int>(png.ihdr.height), carriesAlpha(png)};
}

Bitmap decodePng(std::string_view bytes)
{
    PngDecodeCount count;
    return decodePng(bytes, count);
}

Bitmap decodePng(std::string_view bytes, PngDecodeCount& count)
{
    OpenedPng png = openPng(bytes);
    spng_ctx* ctx = png.owner.get();
    const spng_ihdr& ihdr = png.ihdr;
    const int width = static_cast<int>(ihdr.width);
    const int height = static_cast<int>(ihdr.height);

    Bitmap bitmap;
    if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        checkRead(spng_get_plte(ctx, &plte));
        bitmap = Bitmap(PixelFormat::Bits8, width, height);
        for (uint32_t i = 0; i < 256; ++i) {
            PaletteEntry& e = bitmap.palette()[i];
            if (i < plte.n_entries) e = {plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue, 0};
            e.flags = png.hasTrns && i < png.trns.n_type3_entries ? png.trns.type3_alpha[i] : 255;
        }
        decodeIndices(ctx, ihdr, bitmap, count);
    } else {
        bitmap = Bitmap(PixelFormat::Bits32, width, height);
        if (ihdr.bit_depth == 16)
            decodeWide(ctx, ihdr, bitmap, count);
        else
            decodeNarrow(ctx, bitmap, count);
    }
    // The chunks after the pixels up to IEND: this also checks the CRC of the last IDAT chunk,
    // which the library leaves unread once the pixels are complete.
    checkRead(spng_decode_chunks(ctx));
    bitmap.setHasAlpha(carriesAlpha(png));
    return bitmap;
}

Bitmap loadPng(const std::string& path) { return decodePng(readPictureFile(path)); }

namespace {

// Writing: a picture that passed the checks below is always a valid PNG, so a failure of the
// library is a fault of ours or a lack of memory.
void checkWrite(int ret)
{
    if (ret == SPNG_EMEM) throw std::bad_alloc();
    if (ret != SPNG_OK && ret != SPNG_EOI)
        throw std::logic_error(std::string("PNG encoding failed: ") + spng_strerror(ret));
}

uint8_t colorTypeFor(PixelFormat format, PngMode mode)
{
    switch (format) {
    case PixelFormat::Bits8: return SPNG_COLOR_TYPE_INDEXED;
    case PixelFormat::Bits24: return mode.grey ? SPNG_COLOR_TYPE_GRAYSCALE : SPNG_COLOR_TYPE_TRUECOLOR;
    case PixelFormat::Bits32:
        if (mode.grey) return mode.alpha ? SPNG_COLOR_TYPE_GRAYSCALE_ALPHA : SPNG_COLOR_TYPE_GRAYSCALE;
        return mode.alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    default: break;
    }
    throw std::invalid_argument("a picture of this pixel format cannot be saved as a PNG file");
}

// Weights that add up to 256, so that equal red, green and blue give that level back exactly.
uint8_t luminance(const uint8_t* bgr) { return static_cast<uint8_t>((29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2] + 128) >> 8); }

// One row of the picture in the file's sample order.
void packRow(const uint8_t* in, int width, int bytesPerPixel, uint8_t colorType, uint8_t* out)
{
    const size_t n = static_cast<size_t>(width);
    switch (colorType) {
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        for (size_t x = 0; x < n; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR:
        for (size_t x = 0; x < n; ++x, in += bytesPerPixel, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        for (size_t x = 0; x < n; ++x, in += 4, out += 2) {
            out[0] = luminance(in);
            out[1] = in[3];
        }
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE:
        for (size_t x = 0; x < n; ++x, in += bytesPerPixel) *out++ = luminance(in);
        break;
    }
}

struct BufferFree {
    void operator()(void* p) const { std::free(p); }
};

void setPalette(spng_ctx* ctx, const Palette& palette, bool alpha)
{
    spng_plte plte{};
    plte.n_entries = 256;
    for (size_t i = 0; i < 256; ++i) plte.entries[i] = {palette[i].red, palette[i].green, palette[i].blue, 0};
    checkWrite(spng_set_plte(ctx, &plte));
    if (!alpha) return;
    spng_trns trns{};
    for (uint32_t i = 0; i < 256; ++i) {
        trns.type3_alpha[i] = palette[i].flags;
        if (palette[i].flags != 255) trns.n_type3_entries = i + 1;  // trailing opaque entries go without saying
    }
    if (trns.n_type3_entries > 0) checkWrite(spng_set_trns(ctx, &trns));
}

}  // namespace

std::string encodePng(const Bitmap& bitmap, PngMode mode)
{
    const uint8_t colorType = colorTypeFor(bitmap.pixelFormat(), mode);
    if (bitmap.width() == 0 || bitmap.height() == 0)
        throw std::invalid_argument("an empty picture cannot be saved as a PNG file");

    Context owner = newContext(SPNG_CTX_ENCODER);
    spng_ctx* ctx = owner.get();
    checkWrite(spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(bitmap.width());
    ihdr.height = static_cast<uint32_t>(bitmap.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = colorType;
    checkWrite(spng_set_ihdr(ctx, &ihdr));
    if (colorType == SPNG_COLOR_TYPE_INDEXED) setPalette(ctx, bitmap.palette(), mode.alpha);

    checkWrite(spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    const int bytesPerPixel = bitmap.pixelFormat() == PixelFormat::Bits32 ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(bitmap.width()) * static_cast<size_t>(channelsOf(colorType));
    std::vector<uint8_t> row(colorType == SPNG_COLOR_TYPE_INDEXED ? 0 : rowBytes);
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* line = bitmap.scanLine(y);
        if (!row.empty()) {
            packRow(line, bitmap.width(), bytesPerPixel, colorType, row.data());
            line = row.data();
        }
        checkWrite(spng_encode_row(ctx, line, rowBytes));
    }

    size_t length = 0;
    int error = 0;
    const std::unique_ptr<void, BufferFree> png(spng_get_png_buffer(ctx, &length, &error));
    checkWrite(error);
    if (!png) throw std::logic_error("PNG encoding gave no file");
    return std::string(static_cast<const char*>(png.get()), length);
}

void savePng(const Bitmap& bitmap, const std::string& path, PngMode mode)
{
    writePictureBytes(path, encodePng(bitmap, mode));
}

}  // namespace pelvanox
