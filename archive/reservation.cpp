#include "archive/reservation.h"

#include "platform/posix_file.h"
#include "platform/staged_file.h"

#include <algorithm>
#include <charconv>

namespace pelvanox::img {

const char* const kReservedArchiveText = "the archive is open in a window with undo steps";

namespace {

constexpr const char* kRangesFile = "sectors";
// A reservation names a few ranges per undo step; more than this is no reservation's.
constexpr size_t kMaxRangesBytes = 1 << 20;

std::string folderOf(const std::string& dataPath) { return parentFolder(fileBehindLinks(dataPath)); }
std::string prefixOf(const std::string& dataPath)
{
    return "." + namePart(fileBehindLinks(dataPath)) + ".pelvanox-reserved-";
}

// "FIRST END" lines; a line that does not read so is passed over.
void readRanges(const std::string& text, std::vector<SectorRange>& into)
{
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        const char* lineEnd = std::find(at, end, '\n');
        SectorRange range;
        auto first = std::from_chars(at, lineEnd, range.first);
        if (first.ec == std::errc() && first.ptr < lineEnd && *first.ptr == ' ') {
            auto last = std::from_chars(first.ptr + 1, lineEnd, range.end);
            if (last.ec == std::errc() && last.ptr == lineEnd && range.first >= 0 && range.end > range.first)
                into.push_back(range);
        }
        at = lineEnd == end ? end : lineEnd + 1;
    }
}

}  // namespace

Reservation::Reservation(const std::string& dataPath) : folder_(folderOf(dataPath), prefixOf(dataPath)) {}

void Reservation::keep(const std::vector<SectorRange>& ranges)
{
    std::string text;
    for (const SectorRange& r : ranges) text += std::to_string(r.first) + ' ' + std::to_string(r.end) + '\n';
    // Whole or not at all: a change reading it meanwhile sees the old ranges or the new.
    writeThroughStagedCopy(folder_.file(kRangesFile), text, Durability::RenameOnly);
}

LiveReservations liveReservations(const std::string& dataPath)
{
    const std::string folder = folderOf(dataPath), prefix = prefixOf(dataPath);
    removeStalePrivateFolders(folder, prefix);
    LiveReservations live;
    for (const std::string& path : livePrivateFolders(folder, prefix)) {
        ++live.count;
        try {
            if (const auto text = readWholeFile(pathIn(path, kRangesFile), kMaxRangesBytes)) readRanges(*text, live.ranges);
        } catch (const std::exception&) {
            // Being written or gone this moment: the reservation still counts.
        }
    }
    return live;
}

}  // namespace pelvanox::img
