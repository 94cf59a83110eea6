#include "dictionary/window_reader.h"

#include <algorithm>

namespace pelvanox {

void BytePatch::over(uint8_t* read, int64_t at, size_t n) const
{
    const int64_t from = std::max(at, offset);
    const int64_t to = std::min(at + static_cast<int64_t>(n), offset + static_cast<int64_t>(bytes.size()));
    for (int64_t i = from; i < to; ++i) read[i - at] = static_cast<uint8_t>(bytes[static_cast<size_t>(i - offset)]);
}

const uint8_t* WindowReader::at(int64_t offset, size_t n)
{
    if (start_ < 0 || offset < start_ || offset + static_cast<int64_t>(n) > start_ + static_cast<int64_t>(held_)) {
        // Read as much of a window as the file holds, but at least the bytes asked for, so that a
        // range past the end fails in the file's own read.
        const int64_t left = std::max<int64_t>(0, length_ - offset);
        held_ = static_cast<size_t>(std::max<int64_t>(static_cast<int64_t>(n), std::min<int64_t>(kWindow, left)));
        start_ = -1;
        file_.seek(offset);
        file_.read(bytes_.data(), held_);
        start_ = offset;
        if (patch_) patch_->over(bytes_.data(), start_, held_);
    }
    return bytes_.data() + (offset - start_);
}

}  // namespace pelvanox
