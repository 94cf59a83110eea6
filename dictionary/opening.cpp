#include "dictionary/opening.h"

#include "dictionary/chunk_walk.h"
#include "dictionary/header_io.h"
#include "dictionary/window_reader.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <algorithm>

namespace pelvanox {

const char* const kNoTexturesWarning = "this dictionary holds no textures";

std::string trailingBytesPrompt(int64_t bytes)
{
    return "this file contains some unneeded bytes after end\n"
           "they are probably there because txd was in img file\n"
           "do you want to remove them? this makes file smaller for " +
           std::to_string(bytes) +
           " bytes\n"
           "this will not affect textures, if you import any image into this txd they will be "
           "automaticly removed!";
}

std::optional<int64_t> unneededBytes(int64_t length, uint32_t dictSize, int64_t texturesEnd)
{
    const int32_t s = static_cast<int32_t>(length);
    const uint32_t limit = dictSize + 12u;  // the sum in 32 bits
    // The length is a signed 32-bit value compared with an unsigned sum: compare as 64-bit.
    if (static_cast<int64_t>(s) <= static_cast<int64_t>(limit)) return std::nullopt;
    const int64_t bytes = static_cast<int64_t>(s) - static_cast<int64_t>(dictSize) + 12;
    if (bytes == 26) return std::nullopt;
    // A size field below 12 or near 2^32 wraps the sums: then the content end lies past the
    // end of the file and a cut there would grow it. Only a cut that removes bytes is offered.
    const uint32_t contentEnd = dictSize - 12u;
    if (static_cast<int64_t>(contentEnd) >= length) return std::nullopt;
    // A damaged size field that ends inside the textures: the cut would remove texture bytes.
    if (static_cast<int64_t>(contentEnd) < texturesEnd) return std::nullopt;
    return bytes;
}

namespace {

// A long positional walk tells its rows in batches of this many.
constexpr size_t kRowsToldAtOnce = 4096;

void cutAt(const std::string& path, int64_t end)
{
    DictionaryFile file = DictionaryFile::open(path);
    file.seek(end);
    file.truncate();
    file.close();
}

}  // namespace

OpenResult indexDictionary(const std::string& path, const std::function<bool(int64_t)>& confirmTrim,
                           ForeignFile foreign)
{
    // Reading never needs the right to write: a read-only dictionary lists like any other.
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    OpenResult result = indexDictionary(file, {confirmTrim, foreign, [&](int64_t end) { cutAt(path, end); }});
    if (!result.error) {
        try {
            file.close();
        } catch (...) {
            result.error = std::current_exception();
        }
    }
    return result;
}

OpenResult indexDictionary(DictionaryFile& file, const IndexOptions& options)
{
    OpenResult result;
    const auto& confirmTrim = options.confirmTrim;
    size_t told = 0;
    const auto tell = [&] {
        if (options.rowsRead && result.rows.size() > told) {
            const size_t first = told;
            told = result.rows.size();
            options.rowsRead(result.rows, first);
        }
    };
    std::optional<DictionaryLead> lead;
    const auto readLead = [&] {
        DictionaryLead read = readDictionaryLead(file);
        if (options.patch) options.patch->over(read.bytes.data(), 0, read.held);
        return read;
    };
    if (options.foreign == ForeignFile::Refuse) {
        lead = readLead();
        if (!lead->startsAsDictionary()) {
            result.notADictionary = true;
            return result;
        }
    }
    try {
        if (!lead) lead = readLead();
        const int64_t length = lead->length;
        std::vector<TextureRecord> chunkRows;
        std::string chunkFault;
        if (auto walk = walkChunks(file, *lead, &chunkRows, options.patch, &chunkFault)) {
            result.header = DictionaryHeader::unpack(lead->bytes.data());
            result.rows = std::move(walk->rows);
            result.stream = walk->stream;
            tell();
            if (result.rows.empty()) result.warnings.push_back(kNoTexturesWarning);
            const int64_t behind = length - walk->stream.end;
            if (behind > 0) {
                result.trailingBytes = behind;
                if (confirmTrim && confirmTrim(behind)) {
                    options.cut(walk->stream.end);
                    result.trimmed = true;
                }
            }
            return result;
        }
        // The count field ends at byte 28: a file shorter than the lead ends before it.
        if (!lead->whole()) throw InOutError::readBeyondEnd();
        const uint32_t count = getU32(lead->bytes.data() + kTextureCountOffset);
        result.header = DictionaryHeader::unpack(lead->bytes.data());
        const int64_t headersHeld = (length - kFirstTextureHeader) / static_cast<int64_t>(kTextureHeaderSize);
        // Every block lies inside the file and ends at or before the content end; the first that
        // doesn't is where the damage begins, and the rows stop before it.
        const int64_t contentEnd = static_cast<int64_t>(result.header.contentEnd());
        const auto damaged = [&](const std::string& why) { result.damage = "this dictionary is damaged: " + why; };
        const auto texture = [](uint32_t i) { return "texture " + std::to_string(static_cast<uint64_t>(i) + 1); };
        int64_t position = kFirstTextureHeader;
        // The rows the chunk walk read before it gave up that the positional model reads alike (an
        // empty extension, the raster its depth models) need not be read again: a dictionary of
        // more textures than a 16-bit count holds is read once.
        result.rows.reserve(static_cast<size_t>(std::min<int64_t>(count, headersHeld + 1)));
        uint32_t i = 0;
        for (; i < count && static_cast<size_t>(i) < chunkRows.size(); ++i) {
            TextureRecord& row = chunkRows[static_cast<size_t>(i)];
            const auto modelled = rasterLength(row.header.depth, row.header.width, row.header.height);
            if (row.headerOffset != position || row.rasterOffset != position + static_cast<int64_t>(kTextureHeaderSize) ||
                row.chunks->extensionSize != 0 || !modelled || row.rasterLength != static_cast<int64_t>(*modelled) ||
                row.end() > contentEnd || row.end() > length)
                break;
            position = row.end();
            result.rows.push_back(row);
            result.rows.back().chunks.reset();
            if (result.rows.size() - told >= kRowsToldAtOnce) tell();
        }
        WindowReader reader(file, length, options.patch);
        for (; i < count; ++i) {
            if (position >= contentEnd || position >= length) {
                damaged("it holds " + std::to_string(i) + " of the " + std::to_string(count) +
                        " textures its count says");
                break;
            }
            if (position + static_cast<int64_t>(kTextureHeaderSize) > length) {
                damaged("it ends at byte " + std::to_string(length) + " inside " + texture(i));
                break;
            }
            TextureRecord row;
            row.headerOffset = position;
            row.header = TextureHeader::unpack(reader.at(position, kTextureHeaderSize));
            row.rasterOffset = position + static_cast<int64_t>(kTextureHeaderSize);
            const auto size = rasterLength(row.header.depth, row.header.width, row.header.height);
            if (!size) {
                damaged(texture(i) + " has a depth of " + std::to_string(row.header.depth) +
                        " bits, which no texture has");
                break;
            }
            row.rasterLength = static_cast<int64_t>(*size);
            if (row.end() > length) {
                damaged("it ends at byte " + std::to_string(length) + " inside " + texture(i));
                break;
            }
            if (row.end() > contentEnd) {
                damaged("its size field ends inside " + texture(i));
                break;
            }
            position = row.end();
            result.rows.push_back(row);
            if (result.rows.size() - told >= kRowsToldAtOnce) tell();
        }
        if (count == 0) result.warnings.push_back(kNoTexturesWarning);
        if (result.damage) {
            // A stream that read further by its chunks than by position says where its chunks broke.
            if (!chunkFault.empty() && chunkRows.size() > result.rows.size()) {
                result.rows = std::move(chunkRows);
                damaged(chunkFault);
            }
            tell();
            return result;
        }
        tell();
        if (auto bytes = unneededBytes(length, result.header.dict_size, position)) {
            result.trailingBytes = bytes;
            if (confirmTrim && confirmTrim(*bytes)) {
                if (options.cutPositional) options.cutPositional();
                else options.cut(result.header.contentEnd());
                result.trimmed = true;
            }
        }
    } catch (...) {
        result.error = std::current_exception();
        tell();
    }
    return result;
}

}  // namespace pelvanox
