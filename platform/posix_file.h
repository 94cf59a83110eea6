// The POSIX pieces the platform's file classes share: one owner of a descriptor, and the small
// whole-file helpers (read a file, make folders, follow links, copy a byte range). Every failure
// throws InOutError with the platform's texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelvanox {

// Owns one open descriptor and closes it when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives up ownership without closing.
    int release();
    // Closes the held descriptor (errors ignored) and takes `fd`.
    void reset(int fd = -1);
    // Closes and throws when the close itself reports an error. A closed one does nothing.
    void close();

private:
    int fd_ = -1;
};

// Throws the platform's error for an errno value.
[[noreturn]] void throwErrno(int err);

// open(2) with O_CLOEXEC, retried on EINTR; a failure throws.
UniqueFd openFd(const std::string& path, int flags, unsigned mode = 0666);

// Reads up to n bytes at `offset`, fewer only at the end of the file. Returns the bytes read.
size_t readAt(int fd, void* buf, size_t n, int64_t offset);
// Writes all n bytes at `offset`.
void writeAt(int fd, const void* buf, size_t n, int64_t offset);

// The file's bytes, or nullopt when it does not exist. A folder, a file over `limit` bytes or any
// other failure throws.
std::optional<std::string> readWholeFile(const std::string& path, size_t limit);

// When `path` names a pipe, a FIFO or a character device (such as /dev/stdin on a pipe or a
// terminal), what it gives until its end, but never more than limit + 1 bytes: a caller sees that
// it went over by the length. Nullopt for a regular file or anything else one can seek in.
std::optional<std::string> readStreamFile(const std::string& path, size_t limit);

// Creates the folder and its missing parents (mode 0755 before the umask).
void makeFolders(const std::string& path);

// The folder part of a path ("." for a bare name) and the name after the last '/'.
std::string parentFolder(const std::string& path);
std::string namePart(const std::string& path);

// Removes a file; a missing one is fine. Returns the error of a file that stays, or 0.
int removeFile(const std::string& path);

// `name` inside `folder`.
std::string pathIn(const std::string& folder, const std::string& name);

bool isFolder(const std::string& path);
// What stands at `path`, links not followed.
enum class PathKind { Missing, File, Link, Other };
PathKind pathKind(const std::string& path);
// Creates the file `path` (it must not exist; a link there is refused too) with `bytes`; a failure
// throws InOutError and removes what was written.
void writeNewFile(const std::string& path, std::string_view bytes);

// The file `path` names with every symbolic link followed, also when the last link points to a
// file that does not exist yet (its text read relative to the link's folder). Canonical where the
// file or its folder exists; a missing path without links comes back as given.
std::string fileBehindLinks(const std::string& path);

// Whether `path` (symbolic links followed or not) still names the file open on `fd`.
bool namesFile(const std::string& path, int fd, bool followLinks);

// What tells one state of a file from another without reading it: the file's identity, length and
// last change. Two equal stamps mean no write went through the file in between.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `path` names (links followed), or nullopt when it cannot be read.
std::optional<FileStamp> fileStamp(const std::string& path);

// flock(LOCK_EX), retried on EINTR. With `wait` false returns false when another holds it.
bool lockExclusive(int fd, bool wait);

// Copies `length` bytes from `from` at `fromOffset` to `to` at `toOffset`, leaving both
// descriptors' own positions alone. Uses copy_file_range unless `kernelCopy` is false or the
// kernel refuses the pair, then a bounded buffer, each chunk read and write being a file-layer
// call (faults::tick). A source that ends early throws "Read beyond end of file".
void copyRange(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t length, bool kernelCopy);

}  // namespace pelvanox
