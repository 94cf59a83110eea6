#include "platform/dictionary_file.h"

#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelvanox {

namespace {

UniqueFd openFile(const std::string& path, int flags)
{
    UniqueFd fd = openFd(path, flags);
    struct stat st;
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) throwErrno(EACCES);
    return fd;
}

}  // namespace

DictionaryFile DictionaryFile::open(const std::string& path)
{
    faults::tick();
    return DictionaryFile(openFile(path, O_RDWR), Kind::ReadWrite);
}

DictionaryFile DictionaryFile::openReadOnly(const std::string& path)
{
    faults::tick();
    return DictionaryFile(openFile(path, O_RDONLY), Kind::ReadOnly);
}

DictionaryFile DictionaryFile::create(const std::string& path)
{
    faults::tick();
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
        file.seek(0);
    }
    return file;
}

DictionaryFile::DictionaryFile(DictionaryFile&& other) noexcept
    : fd_(std::move(other.fd_)), kind_(other.kind_), pos_(other.pos_)
{
    other.pos_ = 0;
}

DictionaryFile& DictionaryFile::operator=(DictionaryFile&& other) noexcept
{
    if (this != &other) {
        fd_ = std::move(other.fd_);
        kind_ = other.kind_;
        pos_ = other.pos_;
        other.pos_ = 0;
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
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) throwErrno(errno);
    return static_cast<int64_t>(st.st_size);
}

void DictionaryFile::read(void* buf, size_t n)
{
    faults::tick();
    const size_t got = readAt(fd_.get(), buf, n, pos_);
    pos_ += static_cast<int64_t>(got);
    if (got < n) throw InOutError::readBeyondEnd();
}

void DictionaryFile::write(const void* buf, size_t n)
{
    faults::tick();
    checkWritable();
    writeAt(fd_.get(), buf, n, pos_);
    pos_ += static_cast<int64_t>(n);
}

void DictionaryFile::copyFrom(DictionaryFile& source, int64_t offset, int64_t length)
{
    faults::tick();
    checkWritable();
    if (!fd_.valid() || !source.fd_.valid()) throwErrno(EBADF);
    if (offset < 0 || length < 0) throwErrno(EINVAL);
    if (length > source.size() - offset) throw InOutError::readBeyondEnd();
    // Memory files take the buffered copy: the kernel's copy between them is not dependable.
    const bool kernelCopy = kind_ != Kind::Memory && source.kind_ != Kind::Memory;
    copyRange(source.fd_.get(), offset, fd_.get(), pos_, length, kernelCopy);
    pos_ += length;
}

void DictionaryFile::truncate()
{
    faults::tick();
    checkWritable();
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
    fd_.close();
}

std::string DictionaryFile::reopenPath() const
{
    if (!fd_.valid()) throwErrno(EBADF);
    return "/proc/self/fd/" + std::to_string(fd_.get());
}

}  // namespace pelvanox
