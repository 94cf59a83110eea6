// WindowReader: the reads of an index walk, which asks for small headers at rising offsets, served
// from a window of the file read in one call, so a walk over many small textures costs few calls.
#pragma once

#include "platform/dictionary_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox {

// Bytes that a walk reads in place of the file's at their offset: the file as an in-place write
// would leave it, read before anything is written.
struct BytePatch {
    int64_t offset = 0;
    std::string bytes;
    // Lays the patch over `n` bytes read from the file at `at`.
    void over(uint8_t* read, int64_t at, size_t n) const;
};

class WindowReader {
public:
    static constexpr size_t kWindow = 4096;

    WindowReader(DictionaryFile& file, int64_t length, const BytePatch* patch = nullptr)
        : file_(file), length_(length), patch_(patch), bytes_(kWindow)
    {
    }

    int64_t length() const { return length_; }
    // The n bytes at `offset` (n at most kWindow); the range must lie inside the file, else the
    // read fails as the file's read does.
    const uint8_t* at(int64_t offset, size_t n);

private:
    DictionaryFile& file_;
    int64_t length_;
    const BytePatch* patch_;
    std::vector<uint8_t> bytes_;
    int64_t start_ = -1;
    size_t held_ = 0;
};

}  // namespace pelvanox
