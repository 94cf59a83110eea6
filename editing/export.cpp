#include "editing/export.h"

#include "codecs/bmp.h"
#include "editing/row_texts.h"
#include "platform/paths.h"

namespace pelvanox {

std::string exportPresetName(const TextureRecord& row, const std::string& lastName)
{
    const std::string name = rowText(row, kNameColumn);
    if (!name.empty()) return name;
    const std::string alpha = rowText(row, kAlphaNameColumn);
    if (!alpha.empty()) return alpha;
    return lastName;
}

std::string exportBitmap(const Bitmap& picture, const std::string& chosenPath)
{
    const std::string path = changeFileExt(chosenPath, ".bmp");
    saveBmp(picture, path);
    return path;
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

}  // namespace pelvanox
