// The plans of the files that layout changes write. A dictionary that can be a well-formed stream is
// written as one: every chunk size true, each texture's extension kept with it, the closing
// extension chunks present, the version stamps kept, and chunks the write makes carry the dictionary
// chunk's stamp. A dictionary of more than 65,535 textures cannot be one (its count is 16 bits); it
// keeps the positional layout and its rewrite rule.
#pragma once

#include "dictionary/layout.h"
#include "editing/stream_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

// The dictionary as it stands: what the document read from it.
struct LayoutSource {
    const std::vector<TextureRecord>& rows;
    const DictionaryHeader& header;
    const std::optional<DictionaryStream>& stream;
};

// One texture of the new file.
struct TextureOut {
    const TextureRecord* source = nullptr;  // the row it comes from, none for a new texture
    TextureHeader header;                   // its chunk stamps and 88 struct bytes
    std::optional<std::string> raster;      // its palette and levels; none: the source's raster
};

// A row of the current file written again as it stands.
TextureOut unchanged(const TextureRecord& row);

// What the layout writers refuse: a file whose rows do not all lie inside it.
extern const char* const kDamagedLayoutRefusal;

// What every layout change says of a result that a 32-bit chunk size can't hold.
extern const char* const kTooLargeRefusal;  // "the dictionary would be larger than 4 GiB"

// Whether the dictionary keeps the positional layout: read by the positional walk with more rows
// than a 16-bit count holds.
bool keepsPositionalLayout(const LayoutSource& source);

// Throws Refusal(kDamagedLayoutRefusal) unless the rows can be written back: the walk read every
// row, every raster lies inside the file, and the last ends at or before the content end.
void checkRewritable(const LayoutSource& source, int64_t fileSize, bool walkComplete);

// The plan of a file that holds `textures` in this order; refused (kTooLargeRefusal) when its
// dictionary chunk would be larger than a 32-bit size holds. `editorMark`: a positional rewrite of an
// import appends the mark as it always has.
StreamPlan planLayout(const LayoutSource& source, std::vector<TextureOut> textures, bool editorMark = false);

}  // namespace pelvanox
