// The walk of a dictionary by its chunks: when the file, up to the end of its dictionary chunk, is a
// well-formed stream, its rows come from the chunks; otherwise the positional walk reads it.
#pragma once

#include "dictionary/header_io.h"
#include "dictionary/layout.h"
#include "dictionary/window_reader.h"
#include "platform/dictionary_file.h"

#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

struct ChunkWalk {
    std::vector<TextureRecord> rows;
    DictionaryStream stream;
};

// The rows of a well-formed dictionary stream, or none when the file is not one: the dictionary
// chunk (0x16) holds exactly its 4-byte struct chunk (u16 count, u16 device id), `count`
// texture-native chunks and its extension chunk, and each native chunk holds a struct chunk, then
// (for PS2 textures, other chunks and) an extension chunk; every size exact and inside its parent.
// Starts from the file's lead, already read; then reads chunk headers and each texture's 124-byte
// header only, never a raster. A read that fails for any reason but the end of the file throws.
// When the stream turns out not to be well-formed, the rows read before are handed to `readSoFar`
// (if given), so that a walk by position can start from those it reads alike. A patch's bytes are
// read in place of the file's (the lead is taken as given). `whyNot` (if given) is told where a
// stream that starts as one stops being one ("texture 2's chunk runs past its parent").
std::optional<ChunkWalk> walkChunks(DictionaryFile& file, const DictionaryLead& lead,
                                    std::vector<TextureRecord>* readSoFar = nullptr,
                                    const BytePatch* patch = nullptr, std::string* whyNot = nullptr);

}  // namespace pelvanox
