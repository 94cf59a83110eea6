// Opening a dictionary of any bytes (walked by its chunks when it is a well-formed stream, else by
// position) and displaying each of its rows in colour and alpha mode, whatever format its header
// names: clean results or exceptions, memory bounded by the file. The first byte of an input says
// how the rest is taken: as the whole file, or as one texture's struct (of a PC, D3D9 or Xbox
// native) or raster (of a PS2 native) inside a well-formed dictionary, so that every platform's
// codec sees inputs that reach past the chunk walk.
#include "codecs/display.h"
#include "dictionary/opening.h"
#include "platform/dictionary_file.h"

#include <cstdlib>
#include <string>

using namespace pelvanox;

namespace {

// Each input lives in one memory file, reached by the readers through its reopen path, so a
// fuzzer that is stopped leaves nothing behind.
DictionaryFile& scratch()
{
    static DictionaryFile file = DictionaryFile::openMemory({});
    return file;
}

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string chunk(uint32_t type, const std::string& data, uint32_t stamp)
{
    std::string out;
    putU32(out, type);
    putU32(out, static_cast<uint32_t>(data.size()));
    putU32(out, stamp);
    return out + data;
}

// A dictionary of one texture native whose children before its extension are `children`.
std::string dictionaryOf(const std::string& children, uint32_t stamp)
{
    std::string count;
    putU32(count, 1);
    const std::string native = chunk(0x15, children + chunk(3, {}, stamp), stamp);
    return chunk(0x16, chunk(1, count, stamp) + native + chunk(3, {}, stamp), stamp);
}

std::string wrapped(const uint8_t* data, size_t size)
{
    const uint8_t mode = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Stamps of GTA III PS2 (3.1, whose 4-bit indices are not swizzled) and of San Andreas.
    const uint32_t stamp = (mode & 1) ? 0x00000310 : 0x1803FFFF;
    if (mode < 0xC0) {
        static constexpr uint32_t kPlatforms[] = {8, 9, 5};
        std::string body;
        putU32(body, kPlatforms[(mode >> 1) % 3]);
        return dictionaryOf(chunk(1, body + rest, stamp), stamp);
    }
    // A PS2 native: its struct, name and mask, then a raster of a 64-byte header and the data.
    std::string head;
    putU32(head, 0x00325350);
    putU32(head, 0x1102);
    std::string header = rest.substr(0, 64);
    header.resize(64, '\0');
    const std::string pixels = rest.size() > 64 ? rest.substr(64) : std::string();
    const std::string raster = chunk(1, header, stamp) + chunk(1, pixels, stamp);
    return dictionaryOf(chunk(1, head, stamp) + chunk(2, std::string("ps2\0", 4), stamp) +
                            chunk(2, std::string(4, '\0'), stamp) + chunk(1, raster, stamp),
                        stamp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string bytes = data[0] < 0x40 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                             : wrapped(data, size);
    DictionaryFile& file = scratch();
    file.seek(0);
    file.truncate();
    file.write(bytes.data(), bytes.size());
    const std::string path = file.reopenPath();

    OpenResult opened = indexDictionary(path, [](int64_t) { return false; });
    size_t rows = 0;
    for (const TextureRecord& row : opened.rows) {
        if (++rows > 64) break;  // a count of millions of empty blocks says nothing new
        for (bool alpha : {false, true}) {
            Bitmap picture;
            try {
                displayTexture(path, row, alpha, picture);
            } catch (const std::exception&) {
            }
            // A picture grows with the bytes it was decoded from (at most 8 picture bytes a byte, for
            // DXT1) and one row of blocks that the last bytes began: never with what a header claims.
            if (picture.byteCount() > 8 * bytes.size() + 16 * 65536) std::abort();
        }
    }
    return 0;
}
