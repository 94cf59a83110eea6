// Opening a dictionary: the walk that builds the texture list from the positional model, and the
// trailing-bytes test with its offer to cut. The window and txdtool both call indexDictionary.
#pragma once

#include "dictionary/layout.h"
#include "dictionary/window_reader.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

class DictionaryFile;

extern const char* const kNoTexturesWarning;  // "this dictionary holds no textures"

struct OpenResult {
    std::vector<TextureRecord> rows;  // the rows built, also those before a failure
    DictionaryHeader header;          // the 16 bytes read at offset 0
    std::optional<DictionaryStream> stream;  // set when the rows come from the file's chunks
    std::optional<int64_t> trailingBytes;  // set when the test offered to cut: the bytes it removes
    bool trimmed = false;             // the offer was answered Yes and the file was cut
    bool notADictionary = false;      // refused (ForeignFile::Refuse): nothing past the lead was read
    std::exception_ptr error;         // the failure that ended the walk, if any
    // Why the file is damaged ("this dictionary is damaged: it ends at byte 3000 inside texture 2"),
    // when its rows are neither a well-formed stream nor the positional layout: the rows are those
    // that read whole before the damage, and no trim is offered.
    std::optional<std::string> damage;
    // What a reader should be told of a file that reads: a dictionary of no textures.
    std::vector<std::string> warnings;
};

// The confirmation text of the trailing-bytes offer for `bytes` unneeded bytes.
std::string trailingBytesPrompt(int64_t bytes);

// Whether a file of `length` bytes with this dict_size carries unneeded bytes after the
// dictionary, and how many the cut at the content end would remove. `texturesEnd` is where the
// walk ended, behind the last texture's raster: a content end before it would cut into the
// textures, which the offer promises not to touch, so such a file gets no offer.
std::optional<int64_t> unneededBytes(int64_t length, uint32_t dictSize, int64_t texturesEnd);

// What indexDictionary makes of a file whose first chunk is not a texture dictionary (a file shorter
// than a chunk header has none): a damaged dictionary, walked by position like any other, or a file
// that is refused after its lead, with no trim offered and nothing cut.
enum class ForeignFile { Walk, Refuse };

// Opens `path` and reads the header. A well-formed stream gives its rows by its chunks and offers to
// cut the bytes behind the dictionary chunk; any other file is walked by the positional model:
// texture_count blocks (one 124-byte read each, never a raster), then the trailing-bytes test; `confirmTrim` is asked with the
// number of bytes and the file is cut at the content end when it answers true. A failure to open
// is thrown; a failure after that is returned in `error` with the rows built so far. When foreign
// files are refused, telling one from a dictionary is part of the opening: a failure to read the
// lead is thrown too, and a foreign file comes back with only `notADictionary` set.
OpenResult indexDictionary(const std::string& path, const std::function<bool(int64_t)>& confirmTrim,
                           ForeignFile foreign = ForeignFile::Walk);

// The same walk of a dictionary the caller holds open for reading (its position afterwards is
// unspecified): a confirmed trim calls `cut` with the length the file keeps.
// `rowsRead`, when given, is told each time rows [first, rows.size()) are read as they will stay,
// so that a list can fill as the walk goes; rows before a failure are told too.
struct IndexOptions {
    std::function<bool(int64_t)> confirmTrim;
    ForeignFile foreign = ForeignFile::Walk;
    std::function<void(int64_t length)> cut;
    std::function<void(const std::vector<TextureRecord>& rows, size_t first)> rowsRead;
    // When given, a confirmed trim of a file read by position calls it in place of `cut`, to write
    // the file again rather than cut it.
    std::function<void()> cutPositional;
    // Bytes read in place of the file's: the walk of the file an in-place write would leave.
    const BytePatch* patch = nullptr;
};
OpenResult indexDictionary(DictionaryFile& file, const IndexOptions& options);

}  // namespace pelvanox
