#include "codecs/display.h"

#include "codecs/decoders.h"
#include "dictionary/rewrite.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <algorithm>

namespace pelvanox {

namespace {

// Shapes the picture for a raster of `height` rows of `rowBytes` file bytes at the file's
// position, but with no more rows than the file can fill (a partly held row counts). Returns
// whether all rows fit.
bool shapeForFile(DictionaryFile& file, Bitmap& picture, PixelFormat format, int width, int height,
                  int64_t bytesPerPixel)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    int rows = height;
    if (width > 0 && height > 0) {
        const int64_t rowBytes = bytesPerPixel * width;
        const int64_t held = std::max<int64_t>(0, file.size() - file.position());
        const int64_t fillable = held / rowBytes + (held % rowBytes != 0 ? 1 : 0);
        rows = static_cast<int>(std::min<int64_t>(height, fillable));
    }
    picture.setPixelFormat(format);
    picture.setSize(width, rows);
    return rows == height;
}

void skipLevelSize(DictionaryFile& file) { file.seek(file.position() + 4); }

}  // namespace

bool displayTexture(const std::string& path, const TextureRecord& listRow, bool alphaMode, Bitmap& picture,
                    Palette& currentPalette, const DisplayHooks& hooks)
{
    // The hooks may change the list the row lives in (setting a box runs its handler).
    const TextureRecord row = listRow;
    DictionaryFile file = DictionaryFile::open(path);
    const int64_t start = row.rasterOffset;
    HeaderInfo info;
    info.header = readTextureHeader(file, row.headerOffset);
    if (info.header.has_alpha == 0) info.alphaUsed = false;
    if (info.header.has_alpha == 1) info.alphaUsed = true;
    info.texts = infoTexts(info.header);
    if (hooks.onHeader) hooks.onHeader(info);

    const int width = row.header.width;
    const int height = row.header.height;
    bool complete = true;
    if (row.header.depth == 8) {
        currentPalette = alphaMode ? read8bitalphapalette(file) : read8bitpalette(file);
        skipLevelSize(file);
        complete = shapeForFile(file, picture, PixelFormat::Bits8, width, height, 1);
        picture.palette() = currentPalette;
        BitmapFromRaw(file, picture);
    } else if (row.header.depth == 32) {
        file.seek(start + 4);
        complete = shapeForFile(file, picture, PixelFormat::Bits32, width, height, 4);
        if (hooks.setViewVisible) hooks.setViewVisible(false);
        if (alphaMode)
            Bitmap32AlphaFromRaw(file, picture);
        else
            Bitmap32FromRaw(file, picture);
        if (complete && hooks.setViewVisible) hooks.setViewVisible(true);
    } else if (row.header.depth == 16) {
        skipLevelSize(file);
        complete = shapeForFile(file, picture, PixelFormat::Bits32, width, height, 2);
        Bitmap16FromRaw(file, picture);
    } else {
        file.close();
        return false;
    }
    // The file held fewer rows than the header claims, all of them read.
    if (!complete) throw InOutError::readBeyondEnd();
    file.close();
    return true;
}

}  // namespace pelvanox
