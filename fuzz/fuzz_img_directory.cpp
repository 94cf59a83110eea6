// The IMG directory readers on any bytes: the sound entries lie inside the file, after the
// directory and apart from each other (but for byte-for-byte repeats), the account of the rest
// stays short, and the layout report agrees with the entries.
#include "archive/directory.h"
#include "archive/stream_end.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace pelvanox;

namespace {

void check(const img::Directory& d)
{
    const int64_t sectors = img::sectorsOf(d.dataSize);
    if (d.problems.size() > 17) std::abort();
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const img::Entry& e = d.entries[i];
        if (e.name.empty() || e.name.size() > img::kMaxNameLength || e.slot >= d.slotCount) std::abort();
        if (e.size == 0) continue;
        if (e.endSector() > sectors || e.offsetBytes() < d.directoryEnd()) std::abort();
        if (std::find(d.repeats.begin(), d.repeats.end(), i) == d.repeats.end()) spans.emplace_back(e.offset, e.endSector());
    }
    std::sort(spans.begin(), spans.end());
    int64_t used = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i > 0 && spans[i].first < spans[i - 1].second) std::abort();
        used += spans[i].second - spans[i].first;
    }
    const img::LayoutReport layout = img::describeLayout(d);
    if (layout.holeBytes < 0 || layout.holeBytes > (sectors - std::min(used, sectors)) * img::kSectorSize) std::abort();
    for (const auto& dup : layout.duplicates)
        if (dup.first >= dup.later || dup.later >= d.entries.size() ||
            !img::sameName(d.entries[dup.first].name, d.entries[dup.later].name))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Version 2: the input is the whole file.
    try {
        const int64_t wanted = img::version2DirectoryLength(bytes, static_cast<int64_t>(size));
        if (wanted < 0 || wanted > static_cast<int64_t>(size)) std::abort();
        check(img::readVersion2(bytes.substr(0, static_cast<size_t>(wanted)), static_cast<int64_t>(size)));
    } catch (const img::ArchiveError&) {
    }
    // Version 1: four bytes give the .img's length, the rest is the .dir.
    if (size >= 4) {
        uint32_t imgSize;
        std::memcpy(&imgSize, data, 4);
        check(img::readVersion1(bytes.substr(4), imgSize));
    }
    if (const auto length = img::renderwareStreamLength(bytes, static_cast<int64_t>(size)))
        if (*length < 12 || *length > static_cast<int64_t>(size)) std::abort();
    return 0;
}
