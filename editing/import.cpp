/*
 * Turns a picture file into the new raster of a texture, in two stages. The first checks the
 * picture's header against the texture's format and size, decodes the pixels and converts them
 * where the format calls for it. The second merges the picture with what the texture keeps,
 * encodes level 0 and builds the smaller levels. Both stages need the same mode, but
 * importPictureOf works out converts on its own copy, so the caller must set it again for
 * importedTexture. Each level in a raster follows its u32 byte count, and a palette comes before
 * the first count.
 */
#include "editing/import.h"

#include "editing/export.h"
#include "codecs/display.h"
#include "codecs/mipmaps.h"
#include "codecs/picture_budget.h"
#include "codecs/picture_file.h"
#include "codecs/pixel_merge.h"
#include "codecs/quantize.h"
#include "codecs/raster_decode.h"
#include "codecs/raster_encode.h"
#include "editing/refusal.h"
#include "editing/texture_levels.h"
#include "editing/transform.h"
#include "platform/dictionary_file.h"

#include <cstring>
#include <stdexcept>

namespace pelvanox {

const char* const kImportDepthRefusal = "import works only on 8 and 32 bit textures";
const char* const kImportNeeds8Refusal = "you need a 8 bit image...";
const char* const kImportNeeds32Refusal = "not a 32 bit image, please convert it to 32 bit!";
// The text spells out the limit that the checks take from kMaxResizeSide, so the two must be
// changed together.
const char* const kImportTooBigRefusal = "image is too big, 4096 x 4096 pixels at most";
const char* const kImportDamagedRefusal = "this txd is damaged, its size field ends inside the texture";
const char* const kImportAlphaSizeRefusal = "an alpha picture must be as large as the texture";
const char* const kImportGreyRefusal = "a LUM8 texture needs a grey picture";
const char* const kImportSixteenColoursRefusal = "a PAL4 texture needs a picture of at most 16 colours";
const char* const kImportDxtSizeRefusal =
    "a DXT texture needs a width and height that are multiples of 4 (or 1 or 2)";
const char* const kImportNoAlphaRefusal = "this texture's format has no alpha to import into";
const char* const kImportPalette4AlphaRefusal =
    "a PAL4 texture takes its alpha with its colours: import colour and alpha";

namespace {


// Maps a row to its mirror when flipping: with height 4, row 0 comes from 3 and row 3 from 0.
int rowAt(int i, int height, bool flip) { return flip ? height - 1 - i : i; }

// Judges the pixels' colours, not the palette, so a coloured entry that no pixel uses does not
// count. A picture without pixels passes as grey.
bool isGrey(const Bitmap& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb c = picture.colorAt(x, y);
            if (c.red != c.green || c.green != c.blue) return false;
        }
    return true;
}

// Each pixel's colour as its grey level (the luma of ITU-R BT.601), the alpha kept.
void makeGrey(Bitmap& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* line = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            uint8_t* p = line + 4 * x;
            // The weights add up to 1000 and the 500 rounds to nearest, so a pixel already grey
            // keeps its value and the result stays within a byte. Pure red gives (299 * 255 + 500)
            // / 1000 = 76.
            const unsigned grey = (114u * p[0] + 587u * p[1] + 299u * p[2] + 500u) / 1000u;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(grey);
        }
    }
}

// The fourth byte of a 32-bit picture is taken as it stands; only palette pictures are asked
// whether they have alpha, and other depths count as opaque.
uint8_t alphaAt(const Bitmap& picture, int x, int y)
{
    if (picture.pixelFormat() == PixelFormat::Bits32) return picture.scanLine(y)[4 * x + 3];
    if (picture.pixelFormat() == PixelFormat::Bits8)
        return picture.hasAlpha() ? picture.palette()[picture.scanLine(y)[x]].flags : 255;
    return 255;
}

// The picture in its own row order as 32-bit blue, green, red, alpha: its alpha with
// `withAlpha` (a 32-bit picture's fourth byte, a palette entry's flags), else 255.
Bitmap bgraOf(const Bitmap& picture, bool flip, bool withAlpha = false)
{
    Bitmap out(PixelFormat::Bits32, picture.width(), picture.height());
    for (int i = 0; i < picture.height(); ++i) {
        const int y = rowAt(i, picture.height(), flip);
        uint8_t* line = out.scanLine(i);
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb c = picture.colorAt(x, y);
            line[4 * x] = c.blue;
            line[4 * x + 1] = c.green;
            line[4 * x + 2] = c.red;
            line[4 * x + 3] = withAlpha ? alphaAt(picture, x, y) : 255;
        }
    }
    return out;
}

// PAL8: the palette over the one the texture had, then the indices.
std::string rasterPalette8(DictionaryFile& file, const TextureRecord& row, const Bitmap& picture, ImportSettings mode,
                           unsigned levels)
{
    // Starts from the stored palette because two modes leave part of it standing: a colour import
    // keeps the fourth bytes, an alpha import the first three. Colour and alpha together overwrite
    // every entry. The picture must be 8-bit here, since its palette and indices are used
    // directly.
    std::string raster = readFileBytes(file, row.rasterOffset, kPaletteSize);
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = picture.palette()[i];
        char* entry = raster.data() + 4 * i;
        if (mode.colourAndAlpha) {
            entry[0] = static_cast<char>(e.red);
            entry[1] = static_cast<char>(e.green);
            entry[2] = static_cast<char>(e.blue);
            entry[3] = static_cast<char>(picture.hasAlpha() ? e.flags : 255);
        } else if (mode.alpha) {
            entry[3] = static_cast<char>(e.red);
        } else if (i < 255) {
            entry[0] = static_cast<char>(e.red);
            entry[1] = static_cast<char>(e.green);
            entry[2] = static_cast<char>(e.blue);
        } else {
            // Entry 255 turns white whatever the picture has there, but its stored alpha stays.
            entry[0] = entry[1] = entry[2] = static_cast<char>(255);
        }
    }
    const size_t width = static_cast<size_t>(picture.width());
    const int height = picture.height();
    appendU32(raster, static_cast<uint32_t>(width * static_cast<size_t>(height)));
    // The raster must have its full size before a span into it is taken, since growing it may move
    // the bytes.
    raster.resize(raster.size() + width * static_cast<size_t>(height));
    copyIndexRows(picture,
                  std::span<uint8_t>(reinterpret_cast<uint8_t*>(raster.data()) + kPaletteSize + 4,
                                     width * static_cast<size_t>(height)),
                  mode.flip ? RowOrder::Flipped : RowOrder::AsIs);
    if (levels > 1) {
        const auto* paletteRgba = reinterpret_cast<const uint8_t*>(raster.data());
        const Bitmap top = decodeRgbaLevel({RasterFormat::Palette8, picture.width(), height,
                                            {paletteRgba, kPaletteSize},
                                            {reinterpret_cast<const uint8_t*>(raster.data()) + kPaletteSize + 4,
                                             width * static_cast<size_t>(height)}})
                               .picture;
        // appendPaletteLevels grows the raster, which may reallocate; a pointer to the palette
        // inside it would then dangle, so a copy is passed.
        const std::string palette = raster.substr(0, kPaletteSize);
        appendPaletteLevels(raster, top, reinterpret_cast<const uint8_t*>(palette.data()), 256, levels);
    }
    return raster;
}

// 8888 and 888: level 0's byte count, then the picture's blue, green, red (or its red as the
// alpha) over the bytes the texture held at the same pixel, written straight into the raster;
// at a new size the alpha is opaque. Colour and alpha take the picture's four bytes.
std::string raster32(DictionaryFile& file, const TextureRecord& row, const Bitmap& picture, ImportSettings mode)
{
    const size_t width = static_cast<size_t>(picture.width());
    const size_t height = static_cast<size_t>(picture.height());
    const size_t pixelBytes = 4 * width * height;
    const bool sameSize = picture.width() == row.header.width && picture.height() == row.header.height;
    const RowOrder order = mode.flip ? RowOrder::Flipped : RowOrder::AsIs;
    std::string raster(4 + pixelBytes, '\0');
    for (int i = 0; i < 4; ++i) raster[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(pixelBytes) >> (8 * i));
    const std::span<uint8_t> pixels(reinterpret_cast<uint8_t*>(raster.data()) + 4, pixelBytes);
    if (mode.colourAndAlpha) {
        for (size_t i = 0; i < height; ++i) {
            const int y = rowAt(static_cast<int>(i), static_cast<int>(height), mode.flip);
            // Copies whole rows, so the picture must already be 32-bit; the format check for a
            // BMP, or the conversion in importPictureOf, sees to that.
            std::memcpy(pixels.data() + 4 * width * i, picture.scanLine(y), 4 * width);
        }
    } else if (!sameSize) {
        writeOpaque(picture, pixels, order);
    } else {
        // Skips the stored byte count; the merge then replaces only the colours or only the alpha
        // in these bytes.
        if (pixelBytes > 0) readFileInto(file, row.rasterOffset + 4, pixels);
        if (mode.alpha)
            mergeAlpha(picture, pixels, order);
        else
            mergeColour(picture, pixels, order);
    }
    return raster;
}

// Every other format: the texture's level 0 decoded, the picture's colours or alpha over it.
Bitmap mergedRgba(DictionaryFile& file, const TextureRecord& row, RasterFormat format, const Bitmap& picture,
                  ImportSettings mode)
{
    const bool sameSize = picture.width() == row.header.width && picture.height() == row.header.height;
    Bitmap out = bgraOf(picture, mode.flip, mode.colourAndAlpha);
    // Nothing of the old texture is kept in these cases, so it is not decoded. At a new size the
    // alpha is 255 unless the picture's own was asked for.
    if (!sameSize || mode.colourAndAlpha) return out;
    const Bitmap old = currentLevel(file, row, format);
    for (int y = 0; y < out.height(); ++y) {
        uint8_t* line = out.scanLine(y);
        const uint8_t* kept = old.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            uint8_t* px = line + 4 * x;
            const uint8_t* k = kept + 4 * x;
            if (mode.alpha) {
                // The red must be saved before the copy overwrites it: a picture pixel with red
                // 200 over a stored blue, green and red of 10, 20, 30 ends as 10, 20, 30, 200.
                const uint8_t alpha = px[2];
                std::memcpy(px, k, 3);
                px[3] = alpha;
            } else {
                px[3] = k[3];
            }
        }
    }
    return out;
}

}  // namespace

PictureHeader readImportHeader(std::string_view bytes)
{
    // Only the size refusal becomes a Refusal; other errors of the reader pass through, so a
    // caller has to expect both kinds.
    try {
        return readPictureHeader(bytes);
    } catch (const PictureSizeRefused& e) {
        throw Refusal(e.what());
    }
}

void checkImportHeader(const TextureRecord& row, const PictureHeader& header, ImportSettings mode)
{
    const RowFormat how = rowFormat(row);
    if (how.decode != Decode::Format) throw Refusal(kImportDepthRefusal);
    const RasterFormat format = how.format;
    const bool eight = header.format == PixelFormat::Bits8;
    const bool thirtyTwo = header.format == PixelFormat::Bits32;
    if (mode.converts) {
        // Any picture goes into any format; only an alpha the format can't hold is refused.
        if (header.format == PixelFormat::Other) throw Refusal(kImportNeeds32Refusal);
        if (mode.alpha && format == RasterFormat::Luminance8) throw Refusal(kImportNoAlphaRefusal);
    } else switch (format) {
    case RasterFormat::Palette8:
        if (!eight) throw Refusal(kImportNeeds8Refusal);
        break;
    case RasterFormat::Palette4:
    case RasterFormat::Luminance8:
        if (!eight && !thirtyTwo) throw Refusal(kImportNeeds32Refusal);
        if (mode.alpha && format == RasterFormat::Luminance8) throw Refusal(kImportNoAlphaRefusal);
        // LUM8 has been refused just above, so an alpha import that gets here is PAL4. With
        // converts set PAL4 is accepted, because it is then merged as 32-bit and quantized anew.
        if (mode.alpha) throw Refusal(kImportPalette4AlphaRefusal);
        break;
    default:
        if (!thirtyTwo) throw Refusal(kImportNeeds32Refusal);
        break;
    }
    // A side equal to the limit passes. The limit also keeps the sizes within the 16-bit header
    // fields that importedTexture casts them to.
    if (header.width > kMaxResizeSide || header.height > kMaxResizeSide) throw Refusal(kImportTooBigRefusal);
    const bool sameSize = header.width == row.header.width && header.height == row.header.height;
    if (mode.alpha && !sameSize && format != RasterFormat::Palette8) throw Refusal(kImportAlphaSizeRefusal);
    // Asks about mode.alpha alone: colour and alpha together into 565, 555 or such a DXT1 goes
    // ahead, and only the colours count.
    if (mode.alpha && (format == RasterFormat::Rgb565 || format == RasterFormat::Rgb555 ||
                       (format == RasterFormat::Dxt1 && !dxt1KeepsAlpha(row.header))))
        throw Refusal(kImportNoAlphaRefusal);
    if (isDxtFormat(format) && !dxtSizeFits(header.width, header.height)) throw Refusal(kImportDxtSizeRefusal);
}

Bitmap importPictureOf(const TextureRecord& row, std::string_view bytes, ImportSettings mode)
{
    mode.converts = !isBmpFile(bytes);
    // Whatever the header alone can refuse is refused before a pixel is decoded.
    checkImportHeader(row, readImportHeader(bytes), mode);
    const RasterFormat format = rowFormat(row).format;
    Bitmap picture = decodePicture(bytes);
    if (mode.converts) {
        // A palette picture whose colours and alpha both go into a PAL8 texture keeps its palette
        // and indices as they are, so that an exported texture comes back byte for byte.
        if (format == RasterFormat::Palette8 && mode.colourAndAlpha && picture.pixelFormat() == PixelFormat::Bits8)
            return picture;
        // Blue, green, red and alpha (a palette entry's, else opaque), in the file's row order.
        picture = bgraOf(picture, false, true);
        // A coloured picture is made grey here instead of refused; only the BMP path below demands
        // grey pixels.
        if (format == RasterFormat::Luminance8) makeGrey(picture);
        return picture;
    }
    if (format == RasterFormat::Luminance8 && !isGrey(picture)) throw Refusal(kImportGreyRefusal);
    if (format == RasterFormat::Palette4) {
        try {
            // A trial encoding whose result is dropped: it finds too many colours now, before
            // importedTexture repeats it for real. The alpha is included just as it will be there,
            // and the flip is left out since row order does not change the set of colours.
            encodePalette4(bgraOf(picture, false, mode.colourAndAlpha));
        } catch (const std::invalid_argument&) {
            throw Refusal(kImportSixteenColoursRefusal);
        }
    }
    return picture;
}

PictureHeader readBuildHeader(std::string_view bytes)
{
    const PictureHeader header = readImportHeader(bytes);
    // Pixels the reader does not keep (JPEG or PNG inside a BMP, other masks) are no texture.
    if (header.format == PixelFormat::Other) throw Refusal(kImportNeeds32Refusal);
    if (header.width > kMaxResizeSide || header.height > kMaxResizeSide) throw Refusal(kImportTooBigRefusal);
    return header;
}

Bitmap buildPictureOf(std::string_view bytes)
{
    // Called for its refusals alone; they come before any pixel is decoded.
    readBuildHeader(bytes);
    return decodePicture(bytes);
}

TextureOut importedTexture(DictionaryFile& file, const TextureRecord& row, const Bitmap& picture, ImportSettings mode)
{
    const RasterFormat format = rowFormat(row).format;
    // Counted for the picture's size, since a smaller texture may not have room for the former
    // chain: 8 x 8 reaches 1 x 1 at its fourth level.
    const unsigned levels = chainLevelCount(row, picture.width(), picture.height());
    TextureOut out = unchanged(row);
    out.header.width = static_cast<uint16_t>(picture.width());
    out.header.height = static_cast<uint16_t>(picture.height());
    // A row without chunks holds one level whatever its header says, so its count field is left
    // alone.
    if (row.chunks) out.header.mip_count = static_cast<uint8_t>(levels);

    std::string raster;
    // An 8-bit picture that importPictureOf kept for PAL8 fails the Bits32 test and goes to
    // rasterPalette8, which keeps its indices.
    if (mode.converts && picture.pixelFormat() == PixelFormat::Bits32 &&
        (format == RasterFormat::Palette8 || format == RasterFormat::Palette4)) {
        // The picture's colours and alpha over the texture's (each pixel's own, as the mode says),
        // quantized into a palette made of those colour and alpha pairs.
        const bool eight = format == RasterFormat::Palette8;
        const Bitmap merged = mergedRgba(file, row, format, picture, mode);
        // PAL4 uses at most 16 colours, but its palette is stored with 32 entries, so the two
        // numbers differ on purpose.
        const PaletteLevel level = palettize(merged, eight ? 256 : 16, eight ? 256 : 32);
        raster.assign(reinterpret_cast<const char*>(level.palette.data()), level.palette.size());
        appendLevel(raster, level.indices.data(), level.indices.size());
        if (levels > 1) {
            // Decoded from the quantized level, so the smaller levels follow the colours that
            // level 0 really shows.
            const Bitmap top = decodeRgbaLevel({format, picture.width(), picture.height(), level.palette, level.indices}).picture;
            appendPaletteLevels(raster, top, level.palette.data(), eight ? 256 : 32, levels);
        }
    } else if (format == RasterFormat::Palette8) {
        raster = rasterPalette8(file, row, picture, mode, levels);
    } else if (format == RasterFormat::Palette4) {
        const PaletteLevel level = encodePalette4(bgraOf(picture, mode.flip, mode.colourAndAlpha));
        raster.assign(reinterpret_cast<const char*>(level.palette.data()), level.palette.size());
        appendLevel(raster, level.indices.data(), level.indices.size());
        if (levels > 1) {
            const Bitmap top = decodeRgbaLevel({format, picture.width(), picture.height(), level.palette, level.indices}).picture;
            appendPaletteLevels(raster, top, level.palette.data(), 32, levels);
        }
    } else if (format == RasterFormat::Rgba8888 || format == RasterFormat::Rgb888) {
        // Level 0 keeps its bytes as merged, 888's padding included.
        raster = raster32(file, row, picture, mode);
        if (levels > 1) {
            Bitmap top(PixelFormat::Bits32, picture.width(), picture.height());
            // Taken from the merged bytes past the count, not from the picture, so kept colours or
            // alpha reach the smaller levels too.
            std::memcpy(top.bits(), raster.data() + 4, top.byteCount());
            // 888's fourth byte is padding, not an alpha to weigh the colours by.
            if (format == RasterFormat::Rgb888) makeOpaque(top);
            appendMipLevels(raster, format, top, levels, false);
        }
    } else {
        const Bitmap top = mergedRgba(file, row, format, picture, mode);
        const bool dxt1Alpha = format == RasterFormat::Dxt1 && dxt1KeepsAlpha(row.header);
        const std::vector<uint8_t> bytes = encodeLevel(format, top, dxt1Alpha);
        appendLevel(raster, bytes.data(), bytes.size());
        // Made from the merged pixels rather than the encoded ones, so the encoding loss of level
        // 0 is not passed down.
        if (levels > 1) appendMipLevels(raster, format, top, levels, dxt1Alpha);
    }
    out.raster = std::move(raster);
    return out;
}

}  // namespace pelvanox
