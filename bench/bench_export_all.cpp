// Writes the dictionary that bench_export_all.sh times `txdtool export-all` on: 100 8-bit
// 256 x 256 and 50 32-bit 512 x 512 textures, about 60 MB.
#include "tests/support/txd_builder.h"

#include <iostream>

using namespace pelvanox::test;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: bench_export_all OUT.txd\n";
        return 2;
    }
    DictionarySpec spec;
    for (int i = 0; i < 100; ++i)
        spec.textures.push_back({.name = "indexed" + std::to_string(i), .depth = 8, .width = 256, .height = 256,
                                 .seed = static_cast<uint8_t>(i)});
    for (int i = 0; i < 50; ++i)
        spec.textures.push_back({.name = "truecolour" + std::to_string(i), .depth = 32, .width = 512, .height = 512,
                                 .seed = static_cast<uint8_t>(i)});
    writeFile(argv[1], buildDictionary(spec));
    return 0;
}
