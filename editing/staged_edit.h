// The frame of every command that changes a dictionary's length: the dictionary is first opened
// for writing (so a file the user may not write is refused with the open's own error, as an
// in-place edit would be), then the write sequence runs on a staged copy, which replaces the
// file only in commit(). Any way out before that removes the copy and leaves the file as it was.
#pragma once

#include "platform/dictionary_file.h"
#include "platform/staged_file.h"

#include <cstdint>
#include <string>
#include <memory>

namespace pelvanox {

class StagedEdit {
public:
    explicit StagedEdit(const std::string& path);
    // The copy, open for reading and writing.
    DictionaryFile& file() { return file_; }
    // Closes the copy and puts it in the dictionary's place.
    void commit();

private:
    static const std::string& checkWritable(const std::string& path);
    StagedReplacement staged_;
    DictionaryFile file_;
};

// A block of file bytes held in memory (not zero-filled first: the read fills it).
struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    const uint8_t* data() const { return bytes.get(); }
};

// Reads the bytes [from, to) in one block. A range that reaches past the end of the file is
// refused with "Read beyond end of file" before anything is allocated, so a damaged size cannot
// ask for more memory than the file holds.
Block readRange(DictionaryFile& file, int64_t from, int64_t to);

}  // namespace pelvanox
