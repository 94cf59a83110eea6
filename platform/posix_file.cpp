/*
 * Wraps the system calls under the file layer: opening into an owning UniqueFd, reading and
 * writing at given offsets, locking, copying and asking about paths. Most failures leave through
 * throwErrno as an InOutError, and the read, write, lock and copy loops repeat a call that a
 * signal interrupted. Since readAt and writeAt take their offset as an argument, duplicated
 * descriptors do not disturb each other's position.
 */
#include "platform/posix_file.h"

#include "platform/errors.h"
#include "platform/faults.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelvanox {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) reset(other.release());
    return *this;
}

int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    // Resetting to the descriptor already held must not close it. Close errors are ignored here;
    // close() is the one that reports them.
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
}

void UniqueFd::close()
{
    // The descriptor is given up before the result is looked at, so the object is empty even when
    // this throws and the destructor cannot close it twice.
    if (fd_ < 0) return;
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (::close(release()) != 0 && errno != EINTR) throwErrno(errno);
}

void throwErrno(int err) { throw InOutError::fromErrno(err); }

UniqueFd openFd(const std::string& path, int flags, unsigned mode)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throwErrno(errno);
    return UniqueFd(fd);
}

// Returns fewer than n bytes only when the file ends first; callers compare the count to detect
// that.
size_t readAt(int fd, void* buf, size_t n, int64_t offset)
{
    auto* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void writeAt(int fd, const void* buf, size_t n, int64_t offset)
{
    const auto* in = static_cast<const unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        const ssize_t put = ::pwrite(fd, in + done, n - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        // A write that makes no progress would repeat forever, so it is reported as a full disk.
        if (put == 0) throwErrno(ENOSPC);
        done += static_cast<size_t>(put);
    }
}

std::optional<std::string> readWholeFile(const std::string& path, size_t limit)
{
    UniqueFd f;
    try {
        f = openFd(path, O_RDONLY);
    } catch (const InOutError& e) {
        // Only a missing file is an empty result; a file that exists but cannot be opened throws.
        if (e.code() == ENOENT || e.code() == ENOTDIR) return std::nullopt;
        throw;
    }
    struct stat st;
    if (::fstat(f.get(), &st) != 0) throwErrno(errno);
    // Opening a folder for reading succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) throwErrno(EISDIR);
    if (st.st_size > static_cast<off_t>(limit)) throwErrno(EFBIG);
    std::string out;
    char buf[8192];
    for (;;) {
        const size_t n = readAt(f.get(), buf, sizeof buf, static_cast<int64_t>(out.size()));
        if (n == 0) break;
        out.append(buf, n);
        // Checked again while reading, because the file may grow after fstat and some, such as
        // those under /proc, report size 0.
        if (out.size() > limit) throwErrno(EFBIG);
    }
    return out;
}

std::optional<std::string> readStreamFile(const std::string& path, size_t limit)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) throwErrno(errno);
    // Decided before opening, so a regular file is left to the caller without being touched.
    if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISSOCK(st.st_mode)) return std::nullopt;
    const UniqueFd f = openFd(path, O_RDONLY);
    std::string out;
    char buf[65536];
    while (out.size() <= limit) {
        // Reads at most one byte more than the limit: with a limit of 10 the result can hold 11
        // bytes, which tells the caller that the stream was too long without draining it.
        const ssize_t got = ::read(f.get(), buf, std::min(sizeof buf, limit + 1 - out.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        if (got == 0) break;
        out.append(buf, static_cast<size_t>(got));
    }
    return out;
}

// Creates each leading part in turn: "/a/b" tries "/a", then "/a/b". Folders made before a failure
// stay.
void makeFolders(const std::string& path)
{
    size_t at = 0;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(0, next);
        at = next + 1;
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        // Saved at once, since the stat below may overwrite errno.
        const int err = errno;
        struct stat st;
        // A folder that already exists can also answer with EACCES or EROFS when its parent is not
        // writable, so stat decides whether it is there.
        if ((err == EEXIST || err == EACCES || err == EROFS) && ::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            throwErrno(ENOTDIR);
        }
        throwErrno(err);
    }
}

std::string parentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string namePart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns the error number instead of throwing; a file that is already gone counts as removed.
int removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return 0;
    return errno;
}

PathKind pathKind(const std::string& path)
{
    struct stat st;
    // Any failure to look at the path counts as Missing. A link is reported as such, even when its
    // target is gone.
    if (::lstat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISLNK(st.st_mode)) return PathKind::Link;
    return S_ISREG(st.st_mode) ? PathKind::File : PathKind::Other;
}

void writeNewFile(const std::string& path, std::string_view bytes)
{
    faults::tick();
    // O_EXCL refuses an existing name, so the clean-up below never removes a file that was there
    // before.
    UniqueFd fd = openFd(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    try {
        writeAt(fd.get(), bytes.data(), bytes.size(), 0);
        // Closed inside the try so that an error reported only at close also removes the
        // incomplete file.
        fd.close();
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

std::string pathIn(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? folder : folder + "/") + name;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows links by hand because realpath fails when the final target does not exist. If /a/l
// points to "../b/new" and only /b exists, the result is "/b/new", the place where the file would
// be created.
std::string fileBehindLinks(const std::string& path)
{
    // The kernel's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) throwErrno(errno);
            break;
        }
        if (!S_ISLNK(st.st_mode)) break;
        // Reached with 40 links already followed, so the 41st throws, which also ends a loop of
        // links.
        if (hops == kMaxLinks) throwErrno(ELOOP);
        std::vector<char> text(PATH_MAX);
        const ssize_t n = ::readlink(current.c_str(), text.data(), text.size());
        if (n < 0) throwErrno(errno);
        // readlink cuts a long text silently, so a full buffer may hold only part of it.
        if (static_cast<size_t>(n) == text.size()) throwErrno(ENAMETOOLONG);
        const std::string link(text.data(), static_cast<size_t>(n));
        // A relative link counts from the folder that holds the link, not from the working
        // directory.
        current = !link.empty() && link.front() == '/' ? link : parentFolder(current) + "/" + link;
    }
    char buf[PATH_MAX];
    if (::realpath(current.c_str(), buf) != nullptr) return buf;
    if (errno != ENOENT) throwErrno(errno);
    // With the parent folder missing too, the path is returned unresolved.
    if (::realpath(parentFolder(current).c_str(), buf) == nullptr) return current;
    return pathIn(buf, namePart(current));
}

bool namesFile(const std::string& path, int fd, bool followLinks)
{
    struct stat byPath, byFd;
    const int rc = followLinks ? ::stat(path.c_str(), &byPath) : ::lstat(path.c_str(), &byPath);
    if (rc != 0 || ::fstat(fd, &byFd) != 0) return false;
    // Device and inode identify the file: after a rename over the path the inode differs, which is
    // how DictionaryLock notices that it locked a replaced file.
    return byPath.st_dev == byFd.st_dev && byPath.st_ino == byFd.st_ino;
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// Returns false only when not waiting and the lock is held elsewhere; other failures throw.
bool lockExclusive(int fd, bool wait)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK && !wait) return false;
        throwErrno(errno);
    }
}

void copyRange(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t length, bool kernelCopy)
{
    // A bounded buffer: the copy of a large raster never holds more than this in memory.
    constexpr int64_t kBufferSize = 1 << 20;
    int64_t done = 0;
    while (kernelCopy && done < length) {
        // Explicit offsets leave both descriptors' own positions alone. They are worked out afresh
        // from done, which alone records progress.
        loff_t in = fromOffset + done, out = toOffset + done;
        const size_t want = static_cast<size_t>(std::min<int64_t>(length - done, 1 << 30));
        const ssize_t n = ::copy_file_range(from, &in, to, &out, want, 0);
        if (n > 0) {
            done += n;
            continue;
        }
        // The source ended before length bytes; what was copied so far stays in the target.
        if (n == 0) throw InOutError::readBeyondEnd();
        if (errno == EINTR) continue;
        // These errors mean that the kernel cannot copy between these two files. The buffered loop
        // then carries on from done, so nothing is copied twice.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) throwErrno(errno);
        kernelCopy = false;
    }
    if (done == length) return;
    std::vector<unsigned char> buf(static_cast<size_t>(std::min(kBufferSize, length - done)));
    while (done < length) {
        // A copy of 2.5 MiB takes chunks of 1, 1 and 0.5 MiB, with two ticks for each chunk.
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(length - done, kBufferSize));
        faults::tick();
        if (readAt(from, buf.data(), chunk, fromOffset + done) < chunk) throw InOutError::readBeyondEnd();
        faults::tick();
        writeAt(to, buf.data(), chunk, toOffset + done);
        done += static_cast<int64_t>(chunk);
    }
}

}  // namespace pelvanox
