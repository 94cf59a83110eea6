#include "dictionary/rewrite.h"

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

void cutAtContentEnd(DictionaryFile& file, const DictionaryHeader& header)
{
    // A damaged size field can put the content end past the end of the file; the cut only ever
    // removes bytes, it never grows the file with zeros.
    const int64_t end = header.contentEnd();
    if (end >= file.size()) return;
    file.seek(end);
    file.truncate();
}

void writeDictSize(DictionaryFile& file, DictionaryHeader& header)
{
    header.dict_size = static_cast<uint32_t>(file.size() + 12);
    uint8_t bytes[kDictionaryHeaderSize];
    header.pack(bytes);
    file.seek(0);
    file.write(bytes, sizeof bytes);
}

void writeTextureCount(DictionaryFile& file, uint32_t count)
{
    uint8_t bytes[4];
    putU32(bytes, count);
    file.seek(kTextureCountOffset);
    file.write(bytes, sizeof bytes);
}

}  // namespace pelvanox
