#include "editing/layout_write.h"

#include "editing/refusal.h"

namespace pelvanox {

const char* const kDamagedLayoutRefusal =
    "this txd is damaged, its textures don't lie inside the file; they can be shown and exported, but nothing "
    "can be added, deleted or imported";

const char* const kTooLargeRefusal = "the dictionary would be larger than 4 GiB";

namespace {

constexpr size_t kMaxWellFormedRows = 65535;

std::string packed(const TextureHeader& header)
{
    std::string bytes(kTextureHeaderSize, '\0');
    header.pack(reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

int64_t rasterBytes(const TextureOut& t)
{
    if (t.raster) return static_cast<int64_t>(t.raster->size());
    return t.source ? t.source->rasterLength.value_or(0) : 0;
}

void appendRaster(StreamPlan& plan, TextureOut& t)
{
    if (t.raster)
        plan.append(std::move(*t.raster));
    else if (t.source)
        plan.copy(t.source->rasterOffset, t.source->rasterLength.value_or(0));
}

bool sameHeader(const TextureHeader& a, const TextureHeader& b) { return packed(a) == packed(b); }

// A texture-native chunk: struct chunk (88 struct bytes, palette, levels) and extension chunk.
void appendNative(StreamPlan& plan, TextureOut& t, uint32_t dictionaryStamp)
{
    const TextureChunks* chunks = t.source && t.source->chunks ? &*t.source->chunks : nullptr;
    if (chunks && !t.raster && sameHeader(t.header, t.source->header)) {
        plan.copy(chunks->native, chunks->blockEnd() - chunks->native);
        return;
    }
    const int64_t structSize = static_cast<int64_t>(kStructSize) + rasterBytes(t);
    const int64_t extensionSize = chunks ? chunks->extensionSize : 0;
    const int64_t nativeSize = 12 + structSize + 12 + extensionSize;
    std::string head;
    appendChunkHeader(head, chunk::TextureNative, static_cast<uint32_t>(nativeSize), t.header.native_version);
    appendChunkHeader(head, chunk::Struct, static_cast<uint32_t>(structSize), t.header.struct_version);
    head += packed(t.header).substr(36);  // platform_id to compression
    plan.append(std::move(head));
    appendRaster(plan, t);
    if (chunks) {
        plan.copy(chunks->extension, 12 + extensionSize);
    } else {
        std::string extension;
        appendChunkHeader(extension, chunk::Extension, 0, dictionaryStamp);
        plan.append(std::move(extension));
    }
}

StreamPlan planWellFormed(const LayoutSource& source, std::vector<TextureOut> textures)
{
    const uint32_t stamp = source.header.dict_version;
    StreamPlan plan;
    const size_t lead = plan.append({});
    for (TextureOut& t : textures) appendNative(plan, t, stamp);
    if (source.stream) {
        plan.copy(source.stream->extension, 12 + source.stream->extensionSize);
    } else {
        std::string extension;
        appendChunkHeader(extension, chunk::Extension, 0, stamp);
        plan.append(std::move(extension));
    }
    // The lead, now that the total is known: the dictionary chunk, its struct chunk, the count and
    // the device id. A file read by the positional walk has a device id of 0: a sound one held its
    // count in 32 bits.
    std::string& head = plan.bytesOf(lead);
    const int64_t total = plan.size() + 28;
    appendChunkHeader(head, chunk::TextureDictionary, static_cast<uint32_t>(total - 12), stamp);
    appendChunkHeader(head, chunk::Struct, 4, source.stream ? source.stream->structVersion : stamp);
    appendU16(head, static_cast<uint16_t>(textures.size()));
    appendU16(head, source.stream ? source.stream->deviceId : 0);
    return plan;
}

// The positional rule: the 16-byte header with dict_size = length + 12, then each block as its
// 124-byte header and raster; the count (u32 at 24) is the first block's lead_version.
StreamPlan planPositional(const LayoutSource& source, std::vector<TextureOut> textures, bool editorMark)
{
    StreamPlan plan;
    const size_t head = plan.append({});
    if (!textures.empty()) textures.front().header.lead_version = static_cast<uint32_t>(textures.size());
    for (TextureOut& t : textures) {
        plan.append(packed(t.header));
        appendRaster(plan, t);
    }
    DictionaryHeader header = source.header;
    header.dict_size = static_cast<uint32_t>(plan.size() + kDictionaryHeaderSize + 12);
    std::string& bytes = plan.bytesOf(head);
    bytes.assign(kDictionaryHeaderSize, '\0');
    header.pack(reinterpret_cast<uint8_t*>(bytes.data()));
    if (editorMark) plan.append(std::string(EditorMark));
    return plan;
}

}  // namespace

TextureOut unchanged(const TextureRecord& row) { return TextureOut{&row, row.header, std::nullopt}; }

bool keepsPositionalLayout(const LayoutSource& source)
{
    return !source.stream && source.rows.size() > kMaxWellFormedRows;
}

void checkRewritable(const LayoutSource& source, int64_t fileSize, bool walkComplete)
{
    if (source.stream) return;
    bool sound = walkComplete;
    for (const TextureRecord& row : source.rows)
        if (row.rasterOffset < 0 || row.end() > fileSize) sound = false;
    if (!source.rows.empty() && source.rows.back().end() > static_cast<int64_t>(source.header.contentEnd()))
        sound = false;
    if (!sound) throw Refusal(kDamagedLayoutRefusal);
}

StreamPlan planLayout(const LayoutSource& source, std::vector<TextureOut> textures, bool editorMark)
{
    // The new rasters move into the plan: a large import is held once.
    StreamPlan plan = keepsPositionalLayout(source) ? planPositional(source, std::move(textures), editorMark)
                                                    : planWellFormed(source, std::move(textures));
    // Every size field is 32 bits: a file whose dictionary size would not fit is refused before
    // anything is written. The plan's size leaves out the lead it fills in last (28 bytes of a
    // stream, 16 of the positional header, whose dict_size counts 12 more).
    if (plan.size() + 28 > static_cast<int64_t>(UINT32_MAX)) throw Refusal(kTooLargeRefusal);
    return plan;
}

}  // namespace pelvanox
