// The DDS reader on any bytes: a texture or a runtime_error with a text, nothing else; a texture
// read is written back and read again unchanged, and each of its levels decodes.
#include "codecs/dds.h"

#include <cstdlib>
#include <stdexcept>

using namespace pelvanox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsTexture texture;
    try {
        texture = decodeDds(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error& e) {
        if (*e.what() == '\0') std::abort();
        return 0;
    }
    size_t held = 0;
    for (const std::vector<uint8_t>& level : texture.levels) held += level.size();
    if (texture.levels.empty() || held > size) std::abort();  // never more than the file holds
    const DdsTexture back = decodeDds(encodeDds(texture));
    if (back.format != texture.format || back.width != texture.width || back.height != texture.height ||
        back.levels != texture.levels)
        std::abort();
    for (size_t i = 0; i < texture.levels.size(); ++i) {
        const Bitmap picture = ddsLevelPicture(texture, i);
        if (picture.pixelFormat() != PixelFormat::Bits32 || picture.width() < 1 || picture.height() < 1) std::abort();
    }
    return 0;
}
