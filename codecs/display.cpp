#include "codecs/display.h"

#include "codecs/native_d3d.h"
#include "codecs/pixel_rows.h"
#include "codecs/raster_decode.h"
#include "dictionary/header_io.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace pelvanox {

const char* const kLevelPastRasterText = "this texture's level 0 runs past the end of its raster";

namespace {

// Grey levels of 16-bit values of no known format: the low 8 bits of v / 255.
void grey16(const uint8_t* values, size_t held, Bitmap& picture)
{
    const size_t width = static_cast<size_t>(picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* out = picture.scanLine(y);
        for (size_t x = 0; x < width; ++x) {
            const size_t at = 2 * (static_cast<size_t>(y) * width + x);
            if (at + 2 > held) break;
            const uint8_t g = static_cast<uint8_t>((values[at] | (values[at + 1] << 8)) / 255);
            out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = g;
            out[4 * x + 3] = 255;
        }
    }
}

// What a 32-bit level's pixels need after the read: nothing (8888 in colour), the grey levels of
// the alpha (8888 in alpha mode), an opaque alpha (888 in colour, its fourth byte padding), or
// all white (888 in alpha mode).
enum class DirectPass { None, GreyOfAlpha, Opaque, White };

DirectPass directPass(RasterFormat format, bool alphaMode)
{
    if (format == RasterFormat::Rgb888) return alphaMode ? DirectPass::White : DirectPass::Opaque;
    return alphaMode ? DirectPass::GreyOfAlpha : DirectPass::None;
}

void passOver(DirectPass pass, uint8_t* pixels, size_t count)
{
    if (count == 0) return;  // an empty picture has no buffer to pass over
    switch (pass) {
    case DirectPass::None: break;
    case DirectPass::GreyOfAlpha: greyOfAlpha(pixels, count); break;
    case DirectPass::Opaque: opaqueAlpha(pixels, count); break;
    case DirectPass::White: std::memset(pixels, 255, 4 * count); break;
    }
}

// Bytes a 32-bit level is read in when its pixels need a pass: each piece is still in the cache
// when the pass runs over it.
constexpr size_t kDirectPiece = size_t{256} << 10;

// The pixels are the picture's rows as they stand in the file: read straight into its buffer
// (kept when it has the shape). A row held in part reads as zeros past the bytes held.
void readDirect(DictionaryFile& file, int64_t at, size_t held, DirectPass pass, int width, int rows, Bitmap& picture)
{
    if (picture.pixelFormat() != PixelFormat::Bits32 || picture.width() != width || picture.height() != rows) {
        picture = Bitmap(PixelFormat::Bits32, width, rows);
    } else {
        picture.palette() = {};
        picture.setHasAlpha(false);
    }
    uint8_t* bits = picture.bits();
    const size_t pixels = picture.byteCount() / 4;
    // Nothing to clear when the file holds the whole level, nor in the empty picture (no buffer at
    // all) of a level the file holds no row of.
    if (picture.byteCount() > held) std::memset(bits + held, 0, picture.byteCount() - held);
    file.seek(at);
    if (pass == DirectPass::None) {
        file.read(bits, held);
        return;
    }
    size_t done = 0, passed = 0;
    while (done < held) {
        const size_t n = std::min(kDirectPiece, held - done);
        file.read(bits + done, n);
        done += n;
        const size_t whole = done / 4;
        passOver(pass, bits + 4 * passed, whole - passed);
        passed = whole;
    }
    passOver(pass, bits + 4 * passed, pixels - passed);
}

// A palette picture's flags carry its entries' alpha, as a picture read from a PNG does.
void carryPaletteAlpha(const std::vector<uint8_t>& palette, Bitmap& picture)
{
    for (size_t i = 0; i < palette.size() / 4; ++i) picture.palette()[i].flags = palette[4 * i + 3];
}

// What the alpha-used box shows: D3D8's has_alpha when it is 0 or 1, D3D9's flag; nothing for a
// PS2 texture, whose struct holds no such field.
std::optional<bool> alphaUsedOf(const TextureRecord& row, const TextureHeader& header)
{
    switch (row.platform()) {
    case TexturePlatform::D3D9: return (header.compression & d3d9flag::HasAlpha) != 0;
    case TexturePlatform::PS2: return std::nullopt;
    default: break;
    }
    if (header.has_alpha == 0) return false;
    if (header.has_alpha == 1) return true;
    return std::nullopt;
}

// Level 0 of a texture read through its platform's codec, in the picture every PC format gives.
Bitmap nativeLevelZero(DictionaryFile& file, const TextureRecord& row, bool alphaMode)
{
    const PlatformCodec& codec = *platformCodec(row.platform());
    const NativeTexture native = codec.describe(row);
    const std::vector<uint8_t> palette = codec.readPalette(file, row, native);
    const NativeLevel level = codec.readLevel(file, row, native, 0);
    const LevelBytes bytes{native.format, static_cast<int>(level.width), static_cast<int>(level.height), palette,
                           level.pixels};
    DecodedLevel decoded = alphaMode ? decodeAlphaLevel(bytes) : decodeColorLevel(bytes);
    if (!alphaMode && isPaletteFormat(native.format)) carryPaletteAlpha(palette, decoded.picture);
    return std::move(decoded.picture);
}

}  // namespace

RowFormat rowFormat(const TextureRecord& row)
{
    const TextureHeader& h = row.header;
    if (row.platform() == TexturePlatform::D3D9 && row.chunks) {
        const RasterFormat format = d3d9Format(row);
        if (format == RasterFormat::Unknown) return {};
        return {Decode::Format, format};
    }
    if (isConsolePlatform(row.platform())) {
        const NativeTexture native = describeNative(row);
        if (!native.readable()) return {};
        return {Decode::Native, native.format};
    }
    if (row.platform() != TexturePlatform::PC) return {};
    const RasterFormat named = rasterFormatOf(h.raster_format, h.depth, h.compression);
    if (row.chunks && named != RasterFormat::Unknown) return {Decode::Format, named};
    switch (h.depth) {
    case 8: return {Decode::Format, RasterFormat::Palette8};
    case 32: return {Decode::Format, named == RasterFormat::Rgb888 ? RasterFormat::Rgb888 : RasterFormat::Rgba8888};
    case 16:
        if (named != RasterFormat::Unknown) return {Decode::Format, named};
        return {Decode::Grey16, RasterFormat::Unknown};
    default: return {};
    }
}

std::string noPictureReason(const TextureRecord& row)
{
    if (rowFormat(row).decode != Decode::None || row.platform() == TexturePlatform::PC) return {};
    return describeNative(row).refusal;
}

bool alphaInColourPicture(const RowFormat& how)
{
    return how.decode == Decode::Format && (how.format == RasterFormat::Rgba8888 || how.format == RasterFormat::Rgb888);
}

bool displayTexture(const std::string& path, const TextureRecord& row, bool alphaMode, Bitmap& picture,
                    const DisplayHooks& hooks)
{
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    const bool shown = displayTexture(file, row, alphaMode, picture, hooks);
    file.close();
    return shown;
}

bool displayTexture(DictionaryFile& file, const TextureRecord& listRow, bool alphaMode, Bitmap& picture,
                    const DisplayHooks& hooks)
{
    // The hooks may change the list the row lives in (setting a box runs its handler).
    const TextureRecord row = listRow;
    HeaderInfo info;
    info.header = readTextureHeader(file, row.headerOffset);
    if (hooks.onHeader) {
        info.alphaUsed = alphaUsedOf(row, info.header);
        HeaderFields fields = headerFields(row, info.header);
        info.labels = std::move(fields.labels);
        info.texts = std::move(fields.texts);
        info.editable = fields.editable;
        hooks.onHeader(info);
    }

    const RowFormat how = rowFormat(row);
    if (how.decode == Decode::None) return false;
    if (how.decode == Decode::Native) {
        picture = nativeLevelZero(file, row, alphaMode);
        return true;
    }
    const int width = row.header.width;
    const int height = row.header.height;
    const bool indexed = isPaletteFormat(how.format);
    if (width == 0 || height == 0) {
        picture = Bitmap(indexed ? PixelFormat::Bits8 : PixelFormat::Bits32, width, height);
        return true;
    }
    const uint64_t palette = how.decode == Decode::Format ? paletteBytes(how.format) : 0;
    const uint64_t needed = how.decode == Decode::Format ? levelBytes(how.format, width, height)
                                                         : 2ull * static_cast<uint64_t>(width) * height;
    const int64_t pixelsAt = row.rasterOffset + static_cast<int64_t>(palette) + 4;
    // What the file holds of the level, and for a row read by its chunks what its raster holds.
    const int64_t fileSize = file.size();
    uint64_t held = static_cast<uint64_t>(std::max<int64_t>(0, fileSize - pixelsAt));
    bool pastRaster = false;
    if (row.chunks) {
        const int64_t rasterEnd = row.end();
        const uint64_t inRaster = static_cast<uint64_t>(std::max<int64_t>(0, rasterEnd - pixelsAt));
        if (inRaster < needed) pastRaster = true;
        held = std::min(held, inRaster);
    }
    const bool complete = held >= needed;
    held = std::min(held, needed);

    std::vector<uint8_t> paletteBytes(static_cast<size_t>(palette));
    if (palette > 0) {
        file.seek(row.rasterOffset);
        file.read(paletteBytes.data(), paletteBytes.size());
    }
    const bool direct32 = alphaInColourPicture(how);
    if (direct32 && hooks.setViewVisible) hooks.setViewVisible(false);

    if (how.decode == Decode::Grey16) {
        std::vector<uint8_t> bytes(static_cast<size_t>(held));
        file.seek(pixelsAt);
        file.read(bytes.data(), bytes.size());
        Bitmap grey(PixelFormat::Bits32, width, rowsReached(held, 2ull * static_cast<uint64_t>(width), height));
        grey16(bytes.data(), bytes.size(), grey);
        picture = std::move(grey);
    } else if (direct32) {
        readDirect(file, pixelsAt, static_cast<size_t>(held), directPass(how.format, alphaMode), width,
                   rowsReached(held, 4ull * static_cast<uint64_t>(width), height), picture);
    } else {
        std::vector<uint8_t> bytes(static_cast<size_t>(held));
        file.seek(pixelsAt);
        file.read(bytes.data(), bytes.size());
        const LevelBytes level{how.format, width, height, paletteBytes, bytes};
        DecodedLevel decoded = alphaMode ? decodeAlphaLevel(level) : decodeColorLevel(level);
        if (!alphaMode && indexed) carryPaletteAlpha(paletteBytes, decoded.picture);
        picture = std::move(decoded.picture);
    }
    if (!complete) {
        if (pastRaster) throw std::runtime_error(kLevelPastRasterText);
        throw InOutError::readBeyondEnd();
    }
    if (direct32 && hooks.setViewVisible) hooks.setViewVisible(true);
    return true;
}

}  // namespace pelvanox
