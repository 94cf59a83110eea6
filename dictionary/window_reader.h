// WindowReader: the reads of an index walk, which asks for small headers at rising offsets, served
// from a window of the file read in one call, so a walk over many small textures costs few calls.
#pragma once

#include "platform/dictionary_file.h"

#include <cstdint>
#include <vector>

namespace pelvanox {

class WindowReader {
public:
    static constexpr size_t kWindow = 4096;

    WindowReader(DictionaryFile& file, int64_t length) : file_(file), length_(length), bytes_(kWindow) {}

    int64_t length() const { return length_; }
    // The n bytes at `offset` (n at most kWindow); the range must lie inside the file, else the
    // read fails as the file's read does.
    const uint8_t* at(int64_t offset, size_t n);

private:
    DictionaryFile& file_;
    int64_t length_;
    std::vector<uint8_t> bytes_;
    int64_t start_ = -1;
    size_t held_ = 0;
};

}  // namespace pelvanox
