// Opening a dictionary of any bytes and displaying each of its rows in colour and alpha mode:
// clean results or exceptions, memory bounded by the file.
#include "codecs/display.h"
#include "dictionary/opening.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace pelvanox;

namespace {

// The file each input is written to, removed when the fuzzer ends.
struct Scratch {
    std::string path = "/tmp/pelvanox-fuzz-" + std::to_string(::getpid()) + ".txd";
    ~Scratch() { std::remove(path.c_str()); }
};

const std::string& scratchPath()
{
    static const Scratch scratch;
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratchPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    OpenResult opened = indexDictionary(path, [](int64_t) { return false; });
    size_t rows = 0;
    for (const TextureRecord& row : opened.rows) {
        if (++rows > 64) break;  // a count of millions of empty blocks says nothing new
        for (bool alpha : {false, true}) {
            Bitmap picture;
            Palette current{};
            try {
                displayTexture(path, row, alpha, picture, current);
            } catch (const std::exception&) {
            }
            if (picture.byteCount() > size + 4 * 65536) std::abort();
        }
    }
    return 0;
}
