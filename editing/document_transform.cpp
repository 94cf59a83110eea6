// The document's changes of a texture's format, size and mip chain: each checks what it can before
// it takes the lock, then writes the dictionary again with the one texture made anew.
#include "editing/document.h"

#include "codecs/display.h"
#include "editing/import.h"
#include "editing/texture_levels.h"
#include "editing/transform.h"
#include "editing/work_pool.h"

#include <algorithm>

namespace pelvanox {

namespace {

// The size from which a texture's block rows, not the textures, are shared out over the threads.
constexpr uint64_t kSplitPixels = 1u << 20;

// Takes the list by value and hands it back with one entry exchanged. The fit check comes first,
// so a texture that does not fit throws before the list is touched, and at() throws for an index
// past the end.
std::vector<TextureOut> replacing(std::vector<TextureOut> textures, size_t index, TextureOut texture,
                                  const LayoutSource& source)
{
    checkPositionalFits(source, texture);
    textures.at(index) = std::move(texture);
    return textures;
}

}  // namespace

// Throws when the row can't become this format and otherwise returns nothing. convertRows turns a
// Refusal thrown here into a skipped row, so a new check belongs here as a Refusal if it should
// skip one row and not end the batch.
void Document::checkConversion(size_t index, RasterFormat format) const
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    // The result is dropped: what counts here is whether the call throws.
    transformableFormat(target);
    // A8 and A8L8 are converted from, never to.
    if (!isPcFormat(format)) throw Refusal(kConvertFormatRefusal);
    if (isDxtFormat(format) && !dxtSizeFits(target.header.width, target.header.height)) throw Refusal(kImportDxtSizeRefusal);
}

// Returns nothing, and writes nothing, when the texture already has the format. The checks run
// first, so a row that may not be edited is refused even then.
std::optional<ConversionQuality> Document::convertTexture(size_t index, RasterFormat format, DxtQuality quality)
{
    checkConversion(index, format);
    const RasterFormat current = transformableFormat(row(index));
    if (format == current) return std::nullopt;
    ConversionQuality made;
    rewrite([&](DictionaryFile& dictionary) {
        Conversion conversion = convertedFrom(rows_[index], conversionSource(dictionary, rows_[index]), format, quality);
        // Kept outside the lambda because the conversion ends with it, while the caller gets the
        // quality after the write.
        made = conversion.quality;
        return replacing(unchangedRows(), index, std::move(conversion.texture), {rows_, header_, stream_});
    }, "convert");
    return made;
}

// Works in two passes. The first sorts out rows by checks on their records, before rewrite is
// called; the second reads and encodes the rest inside rewrite, where a row can still fail on its
// own. A row already in the format appears in neither list of the report.
ConvertReport Document::convertRows(const std::vector<size_t>& rows, RasterFormat format, const ConvertOptions& options,
                                    const Progress& progress)
{
    // These two refusals concern the whole call, so they are thrown here, outside the loop that
    // would note them once per row.
    checkWritable();
    if (!isPcFormat(format)) throw Refusal(kConvertFormatRefusal);
    ConvertReport report;
    std::vector<size_t> todo;
    for (const size_t index : rows) {
        try {
            checkConversion(index, format);
            if (transformableFormat(row(index)) != format) todo.push_back(index);
        } catch (const Refusal& refusal) {
            report.skipped.push_back({index, refusal.what()});
        }
    }
    if (todo.empty() || (options.strict && !report.skipped.empty())) return report;

    // Nothing is left to write once every row was skipped, or one was under --strict.
    struct NothingToWrite {};
    WorkPool pool(options.jobs);
    std::vector<ConvertReport::Item> converted, skipped;
    try {
        rewrite([&](DictionaryFile& dictionary) {
            // The lists live outside the lambda, so they are emptied here lest a repeated run add
            // to the entries of an earlier one.
            converted.clear(), skipped.clear();
            std::vector<TextureOut> textures = unchangedRows();
            const LayoutSource source{rows_, header_, stream_};
            // A window of textures at a time: read one after another from the file, then encoded
            // over the pool, so that no more decoded pictures are held than there are threads. A
            // texture of a megapixel or more is a window of its own, its block rows shared out.
            const auto large = [&](size_t index) {
                const TextureHeader& h = rows_[index].header;
                // Widened before multiplying, so the product can't overflow a narrower type. 1024
                // by 1024 is exactly 1 << 20 and counts as large; 1024 by 512 does not.
                return uint64_t{h.width} * h.height >= kSplitPixels;
            };
            const DxtRowSpread spread = [&pool](int blockRows, const std::function<void(int, int)>& encodeRows) {
                // Never more parts than block rows, so no part is empty. With 10 block rows and
                // one job there are 4 parts, starting at 0, 2, 5 and 7 and holding 2, 3, 2 and 3
                // rows: each part ends where the next begins.
                const int parts = std::min(blockRows, static_cast<int>(pool.jobs()) * 4);
                pool.run(static_cast<size_t>(parts), [&](size_t k) {
                    const int first = blockRows * static_cast<int>(k) / parts;
                    const int next = blockRows * static_cast<int>(k + 1) / parts;
                    encodeRows(first, next - first);
                });
            };
            const size_t window = pool.jobs();
            for (size_t start = 0, n = 0; start < todo.size(); start += n) {
                // Asked before each window with the number of rows already handled. A false answer
                // throws out of the lambda, so no list of textures is returned to write.
                if (progress && !progress(start, todo.size())) throw Cancelled();
                const bool alone = large(todo[start]);
                // A window has at least one row, which keeps the outer loop moving. With 4 jobs
                // and rows small, small, large, small, the windows are the first two, the large
                // one, then the last.
                n = 1;
                while (!alone && n < window && start + n < todo.size() && !large(todo[start + n])) ++n;
                // Sized before the threads start: each task touches just its own slot k, so these
                // vectors need no lock as long as nothing resizes them meanwhile.
                std::vector<std::optional<ConversionSource>> sources(n);
                std::vector<std::optional<Conversion>> made(n);
                std::vector<std::string> failures(n);
                for (size_t k = 0; k < n; ++k) {
                    try {
                        sources[k] = conversionSource(dictionary, rows_[todo[start + k]]);
                    } catch (const std::exception& e) {
                        // A failed read leaves sources[k] empty and costs this row alone; the text
                        // becomes its reason in the report.
                        failures[k] = e.what();
                    }
                }
                const auto convert = [&](size_t k, const DxtRowSpread& rowSpread) {
                    // The read failed and its reason is already in failures[k], which must not be
                    // overwritten.
                    if (!sources[k]) return;
                    try {
                        made[k] = convertedFrom(rows_[todo[start + k]], std::move(*sources[k]), format, options.quality,
                                                rowSpread);
                        // Releases what is left of the source now and not at the end of the
                        // window, to hold less memory while other rows are encoded.
                        sources[k].reset();
                        // Checked per row here, unlike in replacing, so that a texture that does
                        // not fit is skipped and does not end the whole write.
                        checkPositionalFits(source, made[k]->texture);
                    } catch (const std::exception& e) {
                        // The fit check can throw after made[k] was filled. Emptying it matters
                        // because the loop below takes an empty slot as the sign of failure.
                        made[k].reset();
                        failures[k] = e.what();
                    }
                };
                // The large texture is converted on the calling thread, which leaves the pool free
                // for its block rows. Rows converted within the pool get an empty spread, so a
                // pool task does not start another run on the same pool.
                if (alone)
                    convert(0, spread);
                else
                    pool.run(n, [&](size_t k) { convert(k, {}); });
                for (size_t k = 0; k < n; ++k) {
                    const size_t index = todo[start + k];
                    if (!made[k]) {
                        skipped.push_back({index, failures[k]});
                        continue;
                    }
                    converted.push_back({index, qualityText(made[k]->quality)});
                    textures[index] = std::move(made[k]->texture);
                }
            }
            // Returning would let the write go ahead, so an exception is the way out. Under strict
            // a single failed row is enough.
            if (converted.empty() || (options.strict && !skipped.empty())) throw NothingToWrite();
            return textures;
        }, "convert");
        // Reached only when rewrite returned without throwing; the steps below rely on this flag
        // to tell a finished write from an abandoned one.
        report.written = true;
    } catch (const Cancelled&) {
        report.cancelled = true;
        return report;
    } catch (const NothingToWrite&) {
    }
    if (progress && report.written) progress(todo.size(), todo.size());
    report.converted = std::move(converted);
    // The rows skipped before the write and those skipped while encoding, in row order.
    report.skipped.insert(report.skipped.end(), skipped.begin(), skipped.end());
    std::sort(report.skipped.begin(), report.skipped.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    // Under strict some rows may have been encoded before the write was given up. They are
    // dropped, so the report does not call them converted.
    if (!report.written) report.converted.clear();
    return report;
}

// Answers false without reading a level when the row is not decoded as a plain format, the target
// is Unknown or the format would stay the same.
bool Document::conversionLosesAlpha(size_t index, RasterFormat format) const
{
    const TextureRecord& target = row(index);
    const RowFormat how = rowFormat(target);
    if (how.decode != Decode::Format || format == RasterFormat::Unknown || format == how.format) return false;
    return conversionDropsAlpha(target, how.format, currentLevel(reader_, target, how.format), format);
}

std::string Document::conversionWarning(size_t index, RasterFormat format, const std::string& name) const
{
    const TextureRecord& target = row(index);
    const RowFormat how = rowFormat(target);
    if (how.decode != Decode::Format || format == RasterFormat::Unknown || format == how.format) return {};
    // Qualified because the member of the same name hides the free function.
    return pelvanox::conversionWarning(target, how.format, currentLevel(reader_, target, how.format), format, name);
}

void Document::setMipChain(size_t index, bool on)
{
    if (auto change = mipChainOf(index, on)) rewriteRows({{index, *change}}, on ? "make mip chain" : "clear mip chain");
}

// Returns the work without doing it, or nothing if there is none. The change captures just the
// flag by value and is given its row when it runs, so it may outlive this call.
std::optional<Document::RowChange> Document::mipChainOf(size_t index, bool on) const
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    transformableFormat(target);
    const bool flagged = (target.header.raster_format & (kFlagMipChain | kFlagAutoMips)) != 0;
    // Clearing is skipped only if both the count and the flags show no chain: a row with one level
    // but kFlagAutoMips set still gets a change. Switching on yields a change even for a row that
    // has a chain.
    if (!on && target.chunks && target.header.mip_count <= 1 && !flagged) return std::nullopt;
    return [on](DictionaryFile& dictionary, const TextureRecord& row) { return mipChainTexture(dictionary, row, on); };
}

void Document::resizeTexture(size_t index, int width, int height)
{
    if (auto change = resizeOf(index, width, height)) rewriteRows({{index, *change}}, "resize");
}

std::optional<Document::RowChange> Document::resizeOf(size_t index, int width, int height) const
{
    checkWritable();
    const TextureRecord& target = row(index);
    checkEditable(target);
    const RasterFormat format = transformableFormat(target);
    if (width < 1 || width > kMaxResizeSide || height < 1 || height > kMaxResizeSide) throw Refusal(kResizeSideRefusal);
    if (isDxtFormat(format) && !dxtSizeFits(width, height)) throw Refusal(kImportDxtSizeRefusal);
    // Comes after the checks, so a read-only document refuses even a resize to the present size.
    if (width == target.header.width && height == target.header.height) return std::nullopt;
    return [width, height](DictionaryFile& dictionary, const TextureRecord& row) {
        return resizedTexture(dictionary, row, width, height);
    };
}

// Applies the changes within one rewrite. Each change works from the stored row, not from the
// result of an earlier one, so of two changes to the same index the later replaces the former. If
// one throws, no list is returned.
void Document::rewriteRows(const std::vector<std::pair<size_t, RowChange>>& changes, const char* name)
{
    rewrite([&](DictionaryFile& dictionary) {
        std::vector<TextureOut> textures = unchangedRows();
        for (const auto& [index, change] : changes)
            textures = replacing(std::move(textures), index, change(dictionary, rows_.at(index)), {rows_, header_, stream_});
        return textures;
    }, name);
}

}  // namespace pelvanox
