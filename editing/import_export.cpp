/*
 * Builds the raster that an imported picture gives a texture, and saves the shown picture as a
 * BMP. An import takes two calls: loadImportPicture reads the file and matches its pixel format to
 * the texture's depth, then importedTexture returns a TextureOut whose raster comes from raster8
 * or raster32. Old bytes that the import keeps are read from the dictionary again, so the record's
 * offsets must still fit the file at that path. The result stays in memory for planLayout to take.
 */
#include "editing/import_export.h"

#include "codecs/bmp.h"
#include "editing/refusal.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <cstring>

namespace pelvanox {

const char* const kImportDepthRefusal = "import works only on 8 and 32 bit textures";
const char* const kImportNeeds8Refusal = "you need a 8 bit image...";
const char* const kImportNeeds32Refusal = "not a 32 bit image, please convert it to 32 bit!";
const char* const kImportTooBigRefusal = "image is too big, 65535 x 65535 pixels at most";
const char* const kImportDamagedRefusal = "this txd is damaged, its size field ends inside the texture";
const char* const kImportAlphaSizeRefusal = "an alpha picture must be as large as the texture";

namespace {

// The header holds width and height in 16 bits; a side of 65536 would become 0 in the casts of
// importedTexture.
constexpr int kMaxSide = 65535;

std::string readBytes(const std::string& path, int64_t offset, size_t length)
{
    std::string bytes(length, '\0');
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    file.seek(offset);
    file.read(bytes.data(), length);
    file.close();
    return bytes;
}

void putU32At(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

int rowAt(int i, int height, bool flip) { return flip ? height - 1 - i : i; }

// Palette (1024 bytes over the ones the texture had), level_size and the index rows.
std::string raster8(const std::string& path, const TextureRecord& row, const Bitmap& picture, ImportMode mode)
{
    // Starting from the old palette keeps what the mode leaves alone: the fourth byte of each
    // entry in a colour import, the three colour bytes in an alpha import.
    std::string bytes = readBytes(path, row.rasterOffset, kPaletteSize);
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry& e = picture.palette()[i];
        char* entry = bytes.data() + 4 * i;
        if (mode.alpha) {
            entry[3] = static_cast<char>(e.red);
        } else if (i < 255) {
            entry[0] = static_cast<char>(e.red);
            entry[1] = static_cast<char>(e.green);
            entry[2] = static_cast<char>(e.blue);
        } else {
            entry[0] = entry[1] = entry[2] = static_cast<char>(255);
        }
    }
    const size_t width = static_cast<size_t>(picture.width());
    const int height = picture.height();
    // A 64 x 64 picture gives 1024 palette bytes, the number 4096 in the next four and 4096 index
    // bytes, 5124 in all.
    bytes.resize(kPaletteSize + 4);
    putU32At(bytes, kPaletteSize, static_cast<uint32_t>(width * static_cast<size_t>(height)));
    bytes.reserve(bytes.size() + width * static_cast<size_t>(height));
    for (int i = 0; i < height; ++i) {
        const uint8_t* line = picture.scanLine(rowAt(i, height, mode.flip));
        // Takes width bytes, so padding at the end of a scan line stays out. The indices are
        // replaced in alpha mode too, because they select the entries that hold the new alpha.
        bytes.append(reinterpret_cast<const char*>(line), width);
    }
    return bytes;
}

// level_size and 4 bytes a pixel: the picture's blue, green, red (or its red as the alpha) over the
// bytes the texture held at the same pixel.
std::string raster32(const std::string& path, const TextureRecord& row, const Bitmap& picture, ImportMode mode)
{
    const size_t width = static_cast<size_t>(picture.width());
    const int height = picture.height();
    const size_t pixelBytes = 4 * width * static_cast<size_t>(height);
    const bool sameSize = picture.width() == row.header.width && picture.height() == row.header.height;
    std::string bytes(4, '\0');
    putU32At(bytes, 0, static_cast<uint32_t>(pixelBytes));
    if (sameSize) {
        bytes += readBytes(path, row.rasterOffset + 4, pixelBytes);
    } else {
        // A colour import of another size has no alpha to keep: it becomes opaque.
        bytes.resize(4 + pixelBytes, '\0');
        for (size_t p = 0; p < width * static_cast<size_t>(height); ++p) bytes[4 + 4 * p + 3] = static_cast<char>(255);
    }
    // Pictures from loadImportPicture are Bits32 here and take the direct path, which reads blue,
    // green, red from the scan line; colorAt serves other formats.
    const bool direct = picture.pixelFormat() == PixelFormat::Bits32;
    for (int i = 0; i < height; ++i) {
        const int y = rowAt(i, height, mode.flip);
        // The output row follows i and the picture row follows y, so a flip turns only the
        // imported values and the kept bytes stay at their own pixel.
        char* out = bytes.data() + 4 + 4 * width * static_cast<size_t>(i);
        const uint8_t* in = picture.scanLine(y);
        for (size_t x = 0; x < width; ++x, out += 4) {
            const Rgb c = direct ? Rgb{in[4 * x + 2], in[4 * x + 1], in[4 * x]} : picture.colorAt(static_cast<int>(x), y);
            if (mode.alpha) {
                out[3] = static_cast<char>(c.red);
            } else {
                out[0] = static_cast<char>(c.blue);
                out[1] = static_cast<char>(c.green);
                out[2] = static_cast<char>(c.red);
            }
        }
    }
    return bytes;
}

}  // namespace

Bitmap loadImportPicture(const TextureRecord& row, const std::string& picturePath)
{
    const uint8_t depth = row.header.depth;
    const bool eightBit = depth == 8;
    // Checked before the file is opened, so a 16-bit texture is refused whatever the path holds.
    if (!eightBit && depth != 32) throw Refusal(kImportDepthRefusal);
    Bitmap picture = loadBmp(picturePath);
    if (eightBit && picture.pixelFormat() != PixelFormat::Bits8) throw Refusal(kImportNeeds8Refusal);
    if (!eightBit && picture.pixelFormat() != PixelFormat::Bits32) throw Refusal(kImportNeeds32Refusal);
    if (picture.width() > kMaxSide || picture.height() > kMaxSide) throw Refusal(kImportTooBigRefusal);
    return picture;
}

TextureOut importedTexture(const std::string& path, const TextureRecord& row, const Bitmap& picture, ImportMode mode)
{
    const bool sameSize = picture.width() == row.header.width && picture.height() == row.header.height;
    // Without this check raster32 would put the new alpha over zeroed colours, since at another
    // size it reads no old pixels.
    if (row.header.depth == 32 && mode.alpha && !sameSize) throw Refusal(kImportAlphaSizeRefusal);
    TextureOut out = unchanged(row);
    out.header.width = static_cast<uint16_t>(picture.width());
    out.header.height = static_cast<uint16_t>(picture.height());
    // A set raster makes appendNative build the chunk anew even when the header is unchanged; the
    // source row still supplies its extension chunk.
    out.raster = row.header.depth == 8 ? raster8(path, row, picture, mode) : raster32(path, row, picture, mode);
    return out;
}

std::string exportPresetName(const TextureRecord& row, const std::string& lastName)
{
    const std::string name = nameText(row.header.texture_name);
    if (!name.empty()) return name;
    const std::string alpha = nameText(row.header.alpha_name);
    if (!alpha.empty()) return alpha;
    return lastName;
}

std::string exportBitmap(const Bitmap& picture, const std::string& chosenPath)
{
    // The path written can differ from the one chosen, wall.png becoming wall.bmp, so the result
    // is the one to show or reopen.
    const std::string path = changeFileExt(chosenPath, ".bmp");
    saveBmp(picture, path);
    return path;
}

}  // namespace pelvanox
