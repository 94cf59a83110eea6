#include "dictionary/header_io.h"

namespace pelvanox {

DictionaryHeader readDictionaryHeader(DictionaryFile& file)
{
    uint8_t bytes[kDictionaryHeaderSize];
    file.seek(0);
    file.read(bytes, sizeof bytes);
    return DictionaryHeader::unpack(bytes);
}

uint32_t readTextureCount(DictionaryFile& file)
{
    uint8_t bytes[4];
    file.seek(kTextureCountOffset);
    file.read(bytes, sizeof bytes);
    return getU32(bytes);
}

TextureHeader readTextureHeader(DictionaryFile& file, int64_t offset)
{
    uint8_t bytes[kTextureHeaderSize];
    file.seek(offset);
    file.read(bytes, sizeof bytes);
    return TextureHeader::unpack(bytes);
}

void writeTextureHeader(DictionaryFile& file, int64_t offset, const TextureHeader& header)
{
    uint8_t bytes[kTextureHeaderSize];
    header.pack(bytes);
    file.seek(offset);
    file.write(bytes, sizeof bytes);
}

}  // namespace pelvanox
