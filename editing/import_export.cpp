#include "editing/import_export.h"

#include "codecs/bmp.h"
#include "codecs/encoders.h"
#include "dictionary/rewrite.h"
#include "editing/staged_edit.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace pelvanox {

const char* const kImportDepthRefusal = "import works only on 8 and 32 bit textures";
const char* const kImportNeeds8Refusal = "you need a 8 bit image...";
const char* const kImportNeeds32Refusal = "not a 32 bit image, please convert it to 32 bit!";
const char* const kImportTooBigRefusal = "image is too big, 65535 x 65535 pixels at most";
const char* const kImportDamagedRefusal = "this txd is damaged, its size field ends inside the texture";

namespace {

constexpr int kMaxSide = 65535;

ImportResult refused(const char* text) { return ImportResult{false, text}; }

void putLevelSize(DictionaryFile& file, uint32_t value)
{
    uint8_t bytes[4];
    putU32(bytes, value);
    file.write(bytes, sizeof bytes);
}

}  // namespace

ImportResult importBitmap(const ImportRequest& request)
{
    // The dictionary must open for writing before anything else is looked at, as it does when
    // the file itself is rewritten.
    DictionaryFile::open(request.path).close();
    const uint8_t depth = request.row.header.depth;
    const bool eightBit = depth == 8;
    if (!eightBit && depth != 32) return refused(kImportDepthRefusal);

    const Bitmap bitmap = loadBmp(request.bitmapPath);
    if (eightBit && bitmap.pixelFormat() != PixelFormat::Bits8) return refused(kImportNeeds8Refusal);
    if (!eightBit && bitmap.pixelFormat() != PixelFormat::Bits32) return refused(kImportNeeds32Refusal);
    if (bitmap.width() > kMaxSide || bitmap.height() > kMaxSide) return refused(kImportTooBigRefusal);
    const TextureRecord& row = request.row;
    DictionaryHeader atOpen;
    atOpen.dict_size = request.dictSize;
    if (static_cast<int64_t>(atOpen.contentEnd()) < row.end()) return refused(kImportDamagedRefusal);

    StagedEdit edit(request.path);
    DictionaryFile& file = edit.file();
    cutAtContentEnd(file, atOpen);
    const int64_t length = file.size();
    if (row.end() > length) throw InOutError::readBeyondEnd();
    // Behind a raster of the same length the tail already stands where it has to go.
    const uint32_t pixels = static_cast<uint32_t>(bitmap.width()) * static_cast<uint32_t>(bitmap.height());
    // The length the encoders write, not the 32-bit level_size: 4 x pixels may pass 2^32.
    const int64_t newSize = eightBit ? 1028 + int64_t{pixels} : 4 + 4 * int64_t{pixels};
    const bool tailInPlace = row.rasterOffset + newSize == row.end();
    const Block tail = tailInPlace ? Block{} : readRange(file, row.end(), length);

    TextureHeader header = readTextureHeader(file, row.headerOffset);
    const auto width = static_cast<uint16_t>(bitmap.width());
    const auto height = static_cast<uint16_t>(bitmap.height());
    header.width = width;
    header.height = height;
    writeTextureHeader(file, row.headerOffset, header);

    file.seek(row.rasterOffset);
    if (eightBit) {
        if (request.alphaMode) write8bitalphapalette(file, bitmap.palette());
        else write8bitpalette(file, bitmap.palette());
        putLevelSize(file, pixels);
        BitmapToRaw(file, bitmap, request.flip);
    } else {
        putLevelSize(file, pixels * 4u);
        if (request.alphaMode) Bitmap32AlphatoRaw(file, bitmap, request.flip);
        else Bitmap32toRaw(file, bitmap, request.flip);
    }
    // Behind a shorter raster the file keeps its length: the old bytes past the moved tail stay.
    if (!tailInPlace) file.write(tail.data(), tail.size);

    DictionaryHeader now = readDictionaryHeader(file);
    writeDictSize(file, now);
    file.seek(file.size());
    file.write(EditorMark.data(), EditorMark.size());
    edit.commit();
    return ImportResult{true, {}};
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
    const std::string path = changeFileExt(chosenPath, ".bmp");
    saveBmp(picture, path);
    return path;
}

}  // namespace pelvanox
