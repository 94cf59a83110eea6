// DirectDraw Surface (DDS) files: one 2D texture with its mip chain, its level bytes exactly as
// the file holds them, so that DXT blocks and uncompressed pixels go in and out unchanged.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/picture_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox {

// The error of a file that is damaged or not a DDS at all.
extern const char* const kInvalidDdsText;  // "DDS image is not valid"

// The pixel formats this program keeps. Uncompressed formats are named as Direct3D names them:
// the first letter is the channel of the highest bits of a little-endian pixel, so A8R8G8B8
// lies in the file as blue, green, red, alpha. R8G8B8 (3 bytes a pixel) is read, as other
// programs write it for opaque pictures.
enum class DdsFormat { Dxt1, Dxt3, Dxt5, A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, A1R5G5B5, X1R5G5B5, A4R4G4B4, L8, A8, A8L8 };

struct DdsTexture {
    DdsFormat format = DdsFormat::A8R8G8B8;
    uint32_t width = 0;
    uint32_t height = 0;
    // Level 0 first, each of exactly ddsLevelBytes(format, level size) bytes, the sides halving
    // down to 1.
    std::vector<std::vector<uint8_t>> levels;
};

// The bytes of one level of w x h: rows packed without fill, DXT in whole 4 x 4 blocks.
uint64_t ddsLevelBytes(DdsFormat format, uint32_t width, uint32_t height);
bool isDxt(DdsFormat format);
// "DXT1", "A8R8G8B8", ...
const char* ddsFormatName(DdsFormat format);

// Whether the bytes start as a DDS file does.
bool looksLikeDds(std::string_view bytes);

// A damaged file (a header that disagrees with itself or with the file's length, a mip count
// beyond the chain of its size) throws std::runtime_error(kInvalidDdsText) or a text that names
// the fault ("the DDS claims 255 mip levels: a picture of 64 x 64 has at most 7"); a file that
// holds what this program does not keep throws a text that names it ("this DDS holds a cube map",
// "this DDS holds the format ATI2"); a picture over the size budget throws the budget's text.
// Nothing is allocated before the file is known to hold it. Bytes after the last level are
// ignored.
DdsTexture decodeDds(std::string_view bytes);
// The header alone, checked as decodeDds checks it: level 0 as ddsLevelPicture gives it (32 bits),
// with an alpha for the formats that can carry one (DXT1 included).
PictureHeader readDdsHeader(std::string_view bytes);

// The file of a texture whose levels have their sizes (std::invalid_argument otherwise).
std::string encodeDds(const DdsTexture& texture);

// Level `level` as a 32-bit blue, green, red, alpha picture: alpha 255 where the format has none,
// A8 as black with its alpha. hasAlpha() is set for the formats that carry an alpha.
Bitmap ddsLevelPicture(const DdsTexture& texture, size_t level);

}  // namespace pelvanox
