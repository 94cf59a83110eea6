/*
 * Reads and rewrites a texture's raw header in the dictionary, and foretells what a rewrite would
 * do to the reading of the whole file. The risk check applies the texts to a copy of the stored
 * bytes and has the file indexed with that copy as a patch, so it writes nothing. If the reading
 * changes, it repeats the trial with one changed field at a time to name a culprit. The write does
 * not run this check itself.
 */
#include "editing/header_edit.h"

#include "codecs/header_fields.h"
#include "dictionary/header_io.h"
#include "dictionary/opening.h"
#include "platform/dictionary_file.h"

#include <cstring>

namespace pelvanox {

std::array<std::string, kInfoFieldCount> readInfoTexts(DictionaryFile& file, const TextureRecord& row)
{
    return headerFields(row, readTextureHeader(file, row.headerOffset)).texts;
}

TextureHeader writeInfoFields(DictionaryFile& file, const TextureRecord& row,
                     const std::array<std::string, kInfoFieldCount>& cellTexts)
{
    const int64_t at = row.headerOffset;
    uint8_t bytes[kTextureHeaderSize];
    file.seek(at);
    file.read(bytes, sizeof bytes);
    // Conversion works on the buffer before anything is written, so a text that throws leaves the
    // file untouched. Bytes that the texts do not set go back as they were read.
    applyInfoTexts(bytes, cellTexts);
    file.seek(at);
    file.write(bytes, sizeof bytes);
    return TextureHeader::unpack(bytes);
}

namespace {

// What a field of the row's header is to the file's reading.
std::string fieldRole(size_t row, size_t field)
{
    const std::string previous = "texture " + std::to_string(row);  // the 1-based row before
    switch (kInfoFields[field].offset) {
    // The header's first three values lie ahead of the texture's own chunk and belong to what
    // precedes it: for row 0 the dictionary's struct, for row 3 the extension of the texture shown
    // as number 3.
    case th::lead_type: return row == 0 ? "the size of the dictionary's struct chunk" : previous + "'s extension chunk type";
    case th::lead_size: return row == 0 ? "the version of the dictionary's struct chunk" : previous + "'s extension chunk size";
    case th::lead_version: return row == 0 ? "the dictionary's texture count" : previous + "'s extension chunk version";
    case th::native_type: return "the type of the texture's chunk";
    case th::native_size: return "the size of the texture's chunk";
    case th::struct_type: return "the type of the texture's struct chunk";
    case th::struct_size: return "the size of the texture's struct chunk";
    case th::platform_id: return "the texture's platform";
    default: return std::string("the texture's ") + kInfoFields[field].key;
    }
}

// How the file would read with `bytes` as the row's header, against how it reads now: empty when alike.
std::string readingChange(DictionaryFile& file, const HeaderEditReading& now, const TextureRecord& row,
                          const uint8_t* bytes)
{
    IndexOptions options;
    const BytePatch patch{row.headerOffset, std::string(reinterpret_cast<const char*>(bytes), kTextureHeaderSize)};
    // The options hold only a pointer, so the patch must live until indexDictionary returns.
    options.patch = &patch;
    const OpenResult after = indexDictionary(file, options);
    if (after.error || after.damage) return "the file will no longer read";
    // Only the loss of stream reading counts; an edit that gains it raises no warning.
    if (now.stream && !after.stream) return "the file will no longer read as a well-formed stream";
    // The counts must be equal before the loop below, which indexes both lists by the old count.
    if (after.rows.size() != now.rows.size())
        return "the file will read as " + std::to_string(after.rows.size()) + " textures, not " +
               std::to_string(now.rows.size());
    for (size_t i = 0; i < now.rows.size(); ++i) {
        const TextureRecord &a = after.rows[i], &b = now.rows[i];
        if (a.headerOffset != b.headerOffset || a.rasterOffset != b.rasterOffset || a.rasterLength != b.rasterLength)
            return "texture " + std::to_string(i + 1) + " will no longer read where it lies";
    }
    return {};
}

}  // namespace

std::optional<std::string> headerEditRisk(DictionaryFile& file, const HeaderEditReading& now, size_t index,
                                          const std::array<std::string, kInfoFieldCount>& cellTexts)
{
    if (!now.whole || index >= now.rows.size()) return std::nullopt;
    const TextureRecord& row = now.rows[index];
    uint8_t old[kTextureHeaderSize];
    file.seek(row.headerOffset);
    file.read(old, sizeof old);
    uint8_t edited[kTextureHeaderSize];
    std::memcpy(edited, old, sizeof edited);
    applyInfoTexts(edited, cellTexts);
    if (std::memcmp(edited, old, sizeof old) == 0) return std::nullopt;
    // All edits are tried together first, so fields that would do harm singly but agree in
    // combination raise no warning.
    const std::string whole = readingChange(file, now, row, edited);
    if (whole.empty()) return std::nullopt;
    const auto shown = infoTexts(TextureHeader::unpack(old));
    std::optional<size_t> first;
    for (size_t f = 0; f < kInfoFieldCount; ++f) {
        if (cellTexts[f] == shown[f]) continue;
        if (!first) first = f;
        uint8_t alone[kTextureHeaderSize];
        // Each trial starts from the stored bytes, so no earlier field's edit carries into it.
        std::memcpy(alone, old, sizeof alone);
        auto texts = shown;
        texts[f] = cellTexts[f];
        applyInfoTexts(alone, texts);
        const std::string change = readingChange(file, now, row, alone);
        if (!change.empty()) return "this field is " + fieldRole(index, f) + ": " + change;
    }
    // Reached when no single field changes the reading: if fields 2 and 5 break it only together,
    // field 2 is named with the combined change.
    return "this field is " + fieldRole(index, first.value_or(0)) + ": " + whole;
}

}  // namespace pelvanox
