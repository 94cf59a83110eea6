// Small helpers shared by the editing tests: rows of a dictionary on disk and byte patching.
#pragma once

#include "dictionary/layout.h"
#include "dictionary/opening.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelvanox::test {

inline std::vector<TextureRecord> rowsOf(const std::string& path)
{
    OpenResult r = indexDictionary(path, [](int64_t) { return false; });
    if (r.error) std::rethrow_exception(r.error);
    return r.rows;
}

inline void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t get32(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
    return v;
}

inline Bytes slice(const Bytes& b, int64_t from, int64_t to)
{
    return Bytes(b.begin() + from, b.begin() + to);
}

inline Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A dictionary as the program leaves it after a layout change: no closing bytes,
// dict_size = length + 12.
inline Bytes rewritten(DictionarySpec spec)
{
    spec.closingBytes = false;
    spec.trailing.clear();
    spec.editorMark = false;
    return buildDictionary(spec);
}

// Three textures of the depths the commands treat differently, as the game writes them.
inline DictionarySpec threeTextures()
{
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm", .depth = 8, .width = 4, .height = 2, .seed = 1},
                     {.name = "sky", .depth = 32, .width = 3, .height = 3, .seed = 2},
                     {.name = "grey", .alphaName = "greya", .depth = 16, .width = 2, .height = 2, .seed = 3}};
    return spec;
}

}  // namespace pelvanox::test
