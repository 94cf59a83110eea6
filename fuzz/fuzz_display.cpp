// Opening a dictionary of any bytes (walked by its chunks when it is a well-formed stream, else by
// position) and displaying each of its rows in colour and alpha mode, whatever format its header
// names: clean results or exceptions, memory bounded by the file.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DictionaryFile& file = scratch();
    file.seek(0);
    file.truncate();
    file.write(data, size);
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
            if (picture.byteCount() > 8 * size + 16 * 65536) std::abort();
        }
    }
    return 0;
}
