#include "editing/export.h"

#include "codecs/bmp.h"
#include "codecs/png.h"
#include "codecs/tga.h"
#include "editing/row_texts.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posix_file.h"
#include "platform/staged_file.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace pelvanox {

std::string exportPresetName(const TextureRecord& row, const std::string& lastName)
{
    const std::string name = rowText(row, kNameColumn);
    if (!name.empty()) return name;
    const std::string alpha = rowText(row, kAlphaNameColumn);
    if (!alpha.empty()) return alpha;
    return lastName;
}

std::string exportFileName(const std::string& name)
{
    if (name == "." || name == "..") return "_";
    std::string out;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
            out += '_';
        } else if (c >= 0x80) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string textureNameOfFile(const std::string& stem)
{
    std::string out;
    for (size_t i = 0; i < stem.size(); ++i) {
        const auto c = static_cast<unsigned char>(stem[i]);
        const auto next = i + 1 < stem.size() ? static_cast<unsigned char>(stem[i + 1]) : 0;
        if ((c == 0xC2 || c == 0xC3) && (next & 0xC0) == 0x80) {
            out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<std::optional<std::string>> exportStems(const std::vector<TextureRecord>& rows,
                                                    const std::vector<bool>& hasPicture)
{
    std::vector<std::optional<std::string>> stems(rows.size());
    std::unordered_set<std::string> used;
    // The next suffix to try for each stem: a stem that many rows share is numbered on from where
    // it stopped, not from 2 again, so the naming stays linear.
    std::unordered_map<std::string, int> next;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!hasPicture[i]) continue;
        const std::string stem = exportFileName(exportPresetName(rows[i], "texture"));
        std::string name = stem;
        if (used.count(name) != 0) {
            int& k = next.try_emplace(stem, 2).first->second;
            do name = stem + "-" + std::to_string(k++);
            while (used.count(name) != 0);
        }
        used.insert(name);
        stems[i] = name;
    }
    return stems;
}

PictureFile pictureFileOf(const std::string& path)
{
    if (path.size() < 4) return PictureFile::Bmp;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    for (PictureFile f : {PictureFile::Png, PictureFile::Tga, PictureFile::Dds})
        if (end == pictureFileExtension(f)) return f;
    return PictureFile::Bmp;
}

const char* pictureFileExtension(PictureFile format)
{
    switch (format) {
    case PictureFile::Png: return ".png";
    case PictureFile::Tga: return ".tga";
    case PictureFile::Dds: return ".dds";
    case PictureFile::Bmp: break;
    }
    return ".bmp";
}

std::string encodePicture(const Bitmap& picture, PictureFile format, bool grey)
{
    if (format == PictureFile::Bmp) return encodeBmp(picture);
    if (format == PictureFile::Dds) throw std::invalid_argument("a DDS file is made of a texture's levels, not of a picture");
    if (format == PictureFile::Tga && (!grey || picture.pixelFormat() == PixelFormat::Bits32)) return encodeTga(picture);
    if (grey && picture.pixelFormat() == PixelFormat::Bits8) {
        // A grey palette picture as a grey PNG: its levels through the palette.
        Bitmap levels(PixelFormat::Bits32, picture.width(), picture.height());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const Rgb c = picture.colorAt(x, y);
                uint8_t* p = levels.scanLine(y) + 4 * x;
                p[0] = c.blue;
                p[1] = c.green;
                p[2] = c.red;
                p[3] = 255;
            }
        return format == PictureFile::Tga ? encodeTga(levels) : encodePng(levels, {.alpha = false, .grey = true});
    }
    return encodePng(picture, {.alpha = !grey, .grey = grey});
}

void writePictureFile(const std::string& path, const std::string& bytes, bool replaceLinks, bool clearLeftOvers)
{
    PathKind kind = pathKind(path);
    // A link in an export folder is not one to write through: it goes, and the file takes its place.
    if (replaceLinks && kind == PathKind::Link) {
        if (const int err = removeFile(path)) throwErrno(err);
        kind = PathKind::Missing;
    }
    // A staged copy an interrupted export of this picture left goes with this one.
    if (clearLeftOvers) removeStaleStagedFiles(path);
    // A picture that replaces nothing is written in place, and removed when its write fails; one
    // that replaces a file goes through a staged copy, so the old file stays whole until the rename.
    if (kind == PathKind::Missing) {
        try {
            writeNewFile(path, bytes);
            return;
        } catch (const InOutError& e) {
            if (e.code() != EEXIST) throw;  // made by someone else meanwhile: replace it whole
        }
    }
    replaceFileAtomically(path, bytes, Durability::RenameOnly);
}

std::string exportPathFor(const std::string& chosenPath)
{
    return pictureFileOf(chosenPath) == PictureFile::Bmp ? withExtension(chosenPath, ".bmp") : chosenPath;
}

std::string exportPicture(const Bitmap& picture, const std::string& chosenPath, bool grey)
{
    const PictureFile format = pictureFileOf(chosenPath);
    const std::string path = exportPathFor(chosenPath);
    writePictureFile(path, encodePicture(picture, format, grey), false);
    return path;
}

Bitmap loadPicture(const std::string& path) { return decodePicture(readPictureFile(path)); }

}  // namespace pelvanox
