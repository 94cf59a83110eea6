/*
 * Gives one way to read and write a whole file, an in-memory file or a window onto part of either.
 * Each object keeps its own position and passes readAt and writeAt the absolute offset base_ +
 * pos_, so windows onto the same file do not disturb each other's place. The factories fix the
 * kind, which the writing calls check before they touch the file. Reads, writes and copies move
 * the position, and failures are thrown.
 */
#include "platform/dictionary_file.h"

#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelvanox {

namespace {

UniqueFd openFile(const std::string& path, int flags)
{
    // Opened without blocking: a FIFO or a device in the file's place answers at once, and is refused.
    UniqueFd fd = openFd(path, flags | O_NONBLOCK);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throwErrno(errno);
    if (S_ISDIR(st.st_mode)) throwErrno(EACCES);
    if (!S_ISREG(st.st_mode)) throw InOutError(path + " is not a regular file", EINVAL);
    // Only the opening must not block; the flag is cleared again and the other status flags stay.
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) throwErrno(errno);
    return fd;
}

}  // namespace

DictionaryFile DictionaryFile::open(const std::string& path)
{
    faults::tickOpen(path);
    return DictionaryFile(openFile(path, O_RDWR), Kind::ReadWrite);
}

DictionaryFile DictionaryFile::openReadOnly(const std::string& path)
{
    faults::tickOpen(path);
    return DictionaryFile(openFile(path, O_RDONLY), Kind::ReadOnly);
}

DictionaryFile DictionaryFile::create(const std::string& path)
{
    faults::tickOpen(path);
    // O_TRUNC empties an existing file during the open, before openFile looks at what it is.
    return DictionaryFile(openFile(path, O_RDWR | O_CREAT | O_TRUNC), Kind::ReadWrite);
}

DictionaryFile DictionaryFile::openMemory(std::string_view bytes)
{
    faults::tick();
    const int fd = ::memfd_create("pelvanox-dictionary", MFD_CLOEXEC);
    if (fd < 0) throwErrno(errno);
    DictionaryFile file(UniqueFd(fd), Kind::Memory);
    if (!bytes.empty()) {
        file.write(bytes.data(), bytes.size());
        // The write left the position at the end; readers are to start at byte 0.
        file.seek(0);
    }
    return file;
}

DictionaryFile DictionaryFile::fromDescriptor(UniqueFd fd, Access access)
{
    faults::tick();
    if (!fd.valid()) throwErrno(EBADF);
    return DictionaryFile(std::move(fd), access == Access::ReadOnly ? Kind::ReadOnly : Kind::ReadWrite);
}

DictionaryFile DictionaryFile::range(const DictionaryFile& file, int64_t offset, int64_t length)
{
    faults::tick();
    if (!file.fd_.valid()) throwErrno(EBADF);
    // Offsets count from the start of the given object. In a window of 50 bytes, offset 40 with
    // length 20 is refused, since 60 > 50. For a whole file the end is not checked here; a read
    // beyond it fails later.
    if (offset < 0 || length < 0 || (file.isRange() && offset + length > file.length_)) throwErrno(EINVAL);
    // The view owns a duplicate descriptor, so it stays usable after the original is closed.
    const int fd = ::fcntl(file.fd_.get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throwErrno(errno);
    DictionaryFile view(UniqueFd(fd), file.kind_);
    view.base_ = file.base_ + offset;
    view.length_ = length;
    return view;
}

DictionaryFile::DictionaryFile(DictionaryFile&& other) noexcept
    : fd_(std::move(other.fd_)), kind_(other.kind_), pos_(other.pos_), base_(other.base_), length_(other.length_)
{
    other.pos_ = 0;
    other.base_ = 0;
    other.length_ = -1;
}

DictionaryFile& DictionaryFile::operator=(DictionaryFile&& other) noexcept
{
    if (this != &other) {
        fd_ = std::move(other.fd_);
        kind_ = other.kind_;
        pos_ = other.pos_;
        base_ = other.base_;
        length_ = other.length_;
        other.pos_ = 0;
        other.base_ = 0;
        other.length_ = -1;
    }
    return *this;
}

void DictionaryFile::checkWritable() const
{
    if (kind_ == Kind::ReadOnly) throwErrno(EACCES);
}

void DictionaryFile::seek(int64_t offset)
{
    faults::tick();
    if (!fd_.valid()) throwErrno(EBADF);
    if (offset < 0) throwErrno(EINVAL);
    pos_ = offset;
}

int64_t DictionaryFile::size()
{
    faults::tick();
    if (isRange()) return length_;
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) throwErrno(errno);
    return static_cast<int64_t>(st.st_size);
}

void DictionaryFile::read(void* buf, size_t n)
{
    faults::tick();
    size_t want = n;
    // At position 45 of a 50-byte window a read of 10 gets 5 bytes, moves to 50 and then throws.
    // Past the end the difference is negative and clamps to 0.
    if (isRange()) want = static_cast<size_t>(std::clamp<int64_t>(length_ - pos_, 0, static_cast<int64_t>(n)));
    const size_t got = want == 0 ? 0 : readAt(fd_.get(), buf, want, base_ + pos_);
    pos_ += static_cast<int64_t>(got);
    if (got < n) throw InOutError::readBeyondEnd();
}

void DictionaryFile::write(const void* buf, size_t n)
{
    faults::tick();
    checkWritable();
    // A write too long for the window is refused before a byte goes out, not cut short.
    if (isRange() && static_cast<int64_t>(n) > length_ - pos_) throwErrno(EFBIG);
    writeAt(fd_.get(), buf, n, base_ + pos_);
    pos_ += static_cast<int64_t>(n);
}

void DictionaryFile::copyFrom(DictionaryFile& source, int64_t offset, int64_t length)
{
    faults::tick();
    checkWritable();
    if (!fd_.valid() || !source.fd_.valid()) throwErrno(EBADF);
    if (offset < 0 || length < 0) throwErrno(EINVAL);
    // Subtracting avoids an overflow of offset + length. An offset past the end fails even with
    // length 0, because the difference is negative.
    if (length > source.size() - offset) throw InOutError::readBeyondEnd();
    if (isRange() && length > length_ - pos_) throwErrno(EFBIG);
    // Memory files take the buffered copy: the kernel's copy between them is not dependable.
    const bool kernelCopy = kind_ != Kind::Memory && source.kind_ != Kind::Memory;
    copyRange(source.fd_.get(), source.base_ + offset, fd_.get(), base_ + pos_, length, kernelCopy);
    pos_ += length;
}

void DictionaryFile::truncate()
{
    faults::tick();
    checkWritable();
    // The cut is made in the underlying file, so it would reach beyond the window.
    if (isRange()) throwErrno(EINVAL);
    int rc;
    do {
        rc = ::ftruncate(fd_.get(), pos_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) throwErrno(errno);
}

void DictionaryFile::sync()
{
    faults::tick();
    if (::fsync(fd_.get()) != 0) throwErrno(errno);
}

void DictionaryFile::close()
{
    if (!fd_.valid()) return;
    faults::tick();
    pos_ = 0;
    base_ = 0;
    length_ = -1;
    fd_.close();
}

std::string DictionaryFile::reopenPath() const
{
    if (!fd_.valid()) throwErrno(EBADF);
    if (isRange()) throwErrno(EINVAL);
    // The path works in this process only, and only while the descriptor stays open.
    return "/proc/self/fd/" + std::to_string(fd_.get());
}

bool DictionaryFile::sameFileAs(const DictionaryFile& other) const
{
    struct stat a, b;
    if (!fd_.valid() || !other.fd_.valid() || ::fstat(fd_.get(), &a) != 0 || ::fstat(other.fd_.get(), &b) != 0)
        return false;
    // Device and inode together identify a file, so two paths to one file, or a window and its
    // file, compare equal.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace pelvanox
