// The document's changes of several rows at once: each is one staged write and one undo step, and a
// row that the one-row change refuses is passed over and listed rather than stopping the rest.
#include "editing/document.h"

#include "editing/alpha_used.h"
#include "editing/layout_write.h"
#include "editing/refusal.h"

#include <algorithm>

namespace pelvanox {

namespace {

// The rows in row order, each once.
std::vector<size_t> inRowOrder(std::vector<size_t> rows)
{
    // std::unique drops only neighbours that are equal, so the sort has to come first: 5, 2, 5
    // becomes 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

void Document::deleteTextures(const std::vector<size_t>& rows)
{
    const std::vector<size_t> doomed = inRowOrder(rows);
    // The call is made for its check of the index; its result isn't used. Every index passes
    // through it before the rewrite starts.
    for (size_t index : doomed) row(index);
    if (doomed.empty()) return;
    // Comparing the counts works because `doomed` holds no index twice.
    if (doomed.size() >= rows_.size()) throw Refusal(kLastTextureMessage);
    rewrite([&](DictionaryFile&) {
        std::vector<TextureOut> textures = unchangedRows();
        // Erasing from the back keeps the smaller indexes valid. Deleting 1 and 3 of five rows
        // leaves 0, 2 and 4; from the front, erasing 1 would shift the rows and index 3 would then
        // hit row 4.
        for (auto index = doomed.rbegin(); index != doomed.rend(); ++index)
            textures.erase(textures.begin() + static_cast<std::ptrdiff_t>(*index));
        return textures;
    }, "delete");
}

void Document::duplicateTextures(const std::vector<size_t>& rows)
{
    const std::vector<size_t> copied = inRowOrder(rows);
    for (size_t index : copied) row(index);
    if (copied.empty()) return;
    rewrite([&](DictionaryFile&) {
        std::vector<TextureOut> textures = unchangedRows();
        // Copies go to the end, so existing rows keep their indexes: copying 1 and 3 of five rows
        // adds rows 5 and 6.
        for (size_t index : copied) textures.push_back(unchanged(rows_[index]));
        return textures;
    }, "duplicate");
}

RowsReport Document::changeRows(const std::vector<size_t>& rows,
                                const std::function<std::optional<RowChange>(size_t row)>& changeOf, const char* name)
{
    // A dictionary that can't be written refuses the whole command, not each row.
    checkWritable();
    RowsReport report;
    std::vector<std::pair<size_t, RowChange>> changes;
    for (size_t index : inRowOrder(rows)) {
        try {
            // No value means the row needs no change, and it isn't listed as skipped. Only a
            // Refusal is caught; any other exception ends the command before anything is written.
            if (auto change = changeOf(index)) changes.emplace_back(index, std::move(*change));
        } catch (const Refusal& refusal) {
            report.skipped.push_back({index, refusal.what()});
        }
    }
    if (changes.empty()) return report;
    // All changes go into a single call, which is what makes them one write.
    rewriteRows(changes, name);
    report.written = true;
    return report;
}

RowsReport Document::setMipChains(const std::vector<size_t>& rows, bool on)
{
    return changeRows(rows, [&](size_t index) { return mipChainOf(index, on); }, on ? "make mip chain" : "clear mip chain");
}

RowsReport Document::resizeTextures(const std::vector<size_t>& rows, int width, int height)
{
    return changeRows(rows, [&](size_t index) { return resizeOf(index, width, height); }, "resize");
}

RowsReport Document::setAlphaUsed(const std::vector<size_t>& rows, bool used)
{
    return changeRows(rows, [&](size_t index) { return alphaUsedOf(index, used); }, "alpha used");
}

std::optional<Document::RowChange> Document::alphaUsedOf(size_t index, bool used) const
{
    const TextureRecord& target = row(index);
    checkEditable(target);
    const TextureHeader changed = withAlphaUsed(target.header, target, used);
    // A row whose flag and raster format already agree with `used` gives no change, so a selection
    // of such rows causes no write.
    if (changed.has_alpha == target.header.has_alpha && changed.raster_format == target.header.raster_format)
        return std::nullopt;
    // The function runs after this method has returned, so it captures `used` by value and works
    // out the header again from the row it is handed.
    return [used](DictionaryFile&, const TextureRecord& row) {
        TextureOut texture = unchanged(row);
        texture.header = withAlphaUsed(row.header, row, used);
        return texture;
    };
}

}  // namespace pelvanox
