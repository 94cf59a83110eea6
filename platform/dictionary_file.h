// DictionaryFile: the one handle through which every read and write of a dictionary goes.
// Record size 1, opened for reading and writing, shared with other readers and writers.
// Every failed call throws InOutError with the platform's text; the destructor closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelvanox {

class DictionaryFile {
public:
    // Opens an existing file for reading and writing.
    static DictionaryFile open(const std::string& path);
    // Creates the file, or empties an existing one, for reading and writing.
    static DictionaryFile create(const std::string& path);
    // An anonymous in-memory file holding `bytes`: the same handle for fuzzing and staging.
    static DictionaryFile openMemory(std::string_view bytes);

    DictionaryFile() = default;
    DictionaryFile(DictionaryFile&& other) noexcept;
    DictionaryFile& operator=(DictionaryFile&& other) noexcept;
    DictionaryFile(const DictionaryFile&) = delete;
    DictionaryFile& operator=(const DictionaryFile&) = delete;
    ~DictionaryFile();

    bool isOpen() const { return fd_ >= 0; }

    // Sets the position; a position past the end is allowed, reading there fails.
    void seek(int64_t offset);
    int64_t position() const { return pos_; }
    int64_t size();

    // Reads exactly n bytes. On a short read the bytes that were there are in buf, the
    // position has moved past them, and "Read beyond end of file" is thrown.
    void read(void* buf, size_t n);
    void write(const void* buf, size_t n);
    // Cuts the file at the current position.
    void truncate();
    // Closes; an error of the close itself throws. Closing a closed file does nothing.
    void close();

private:
    explicit DictionaryFile(int fd) : fd_(fd) {}
    int fd_ = -1;
    int64_t pos_ = 0;
};

// Fault injection for tests: makes the Nth file-layer call from now on (1-based) fail with
// "I/O error 5". Every public call of DictionaryFile and of StagedReplacement counts.
namespace faults {
void failCall(long n);
void reset();
long callsSinceReset();
// Called by the file layer before each operation; throws when the armed call is reached.
void tick();
}  // namespace faults

}  // namespace pelvanox
