// DictionaryFile: the one handle through which every read and write of a dictionary goes.
// Record size 1, opened for reading and writing, shared with other readers and writers.
// Every failed call throws InOutError with the platform's text; the destructor closes.
#pragma once

#include "platform/faults.h"
#include "platform/posix_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelvanox {

class DictionaryFile {
public:
    // Opens an existing file for reading and writing.
    static DictionaryFile open(const std::string& path);
    // Opens an existing file for reading only; every write, cut or copy into it throws
    // "File access denied".
    static DictionaryFile openReadOnly(const std::string& path);
    // Creates the file, or empties an existing one, for reading and writing.
    static DictionaryFile create(const std::string& path);
    // An anonymous in-memory file holding `bytes`: the same handle for fuzzing and staging.
    static DictionaryFile openMemory(std::string_view bytes);
    // Takes over a descriptor a caller opened (a lock's, a staged copy's), for reading and writing
    // or for reading only.
    enum class Access { ReadWrite, ReadOnly };
    static DictionaryFile fromDescriptor(UniqueFd fd, Access access);
    // The bytes [offset, offset + length) of `file` as a file of their own: position 0 is the
    // range's first byte, size() is `length`, a read past it fails as at the end of a file and a
    // write past it throws "Disk full" before anything is written; the range cannot be cut. It
    // reads and writes as `file` may, through a descriptor of its own, so either may close first.
    static DictionaryFile range(const DictionaryFile& file, int64_t offset, int64_t length);

    DictionaryFile() = default;
    DictionaryFile(DictionaryFile&& other) noexcept;
    DictionaryFile& operator=(DictionaryFile&& other) noexcept;
    DictionaryFile(const DictionaryFile&) = delete;
    DictionaryFile& operator=(const DictionaryFile&) = delete;
    ~DictionaryFile() = default;

    bool isOpen() const { return fd_.valid(); }

    // Sets the position; a position past the end is allowed, reading there fails.
    void seek(int64_t offset);
    int64_t position() const { return pos_; }
    int64_t size();

    // Reads exactly n bytes. On a short read the bytes that were there are in buf, the
    // position has moved past them, and "Read beyond end of file" is thrown.
    void read(void* buf, size_t n);
    void write(const void* buf, size_t n);
    // Writes the bytes [offset, offset + length) of `source` (another file) at the current position
    // and moves past them; the source's position stays. A range past the source's end throws "Read
    // beyond end of file" before anything is written. The kernel copies where it can, otherwise a
    // 1 MiB buffer does, each of its reads and writes counting as a file-layer call.
    void copyFrom(DictionaryFile& source, int64_t offset, int64_t length);
    // Cuts the file at the current position.
    void truncate();
    // Flushes the file's bytes to the disk (fsync).
    void sync();
    // Closes; an error of the close itself throws. Closing a closed file does nothing.
    void close();

    // A name under which this same open file can be opened again while it stays open
    // (/proc/self/fd/N), for code that takes a path but should read a memory file. A range has none.
    std::string reopenPath() const;
    // Whether this handle and `other` read the same file (ranges: the file they lie in).
    bool sameFileAs(const DictionaryFile& other) const;

private:
    enum class Kind { ReadWrite, ReadOnly, Memory };
    DictionaryFile(UniqueFd fd, Kind kind) : fd_(std::move(fd)), kind_(kind) {}
    void checkWritable() const;
    bool isRange() const { return length_ >= 0; }
    UniqueFd fd_;
    Kind kind_ = Kind::ReadWrite;
    int64_t pos_ = 0;
    int64_t base_ = 0;     // a range's first byte in the file
    int64_t length_ = -1;  // a range's length; -1 for a whole file
};

}  // namespace pelvanox
