#include "platform/dictionary_file.h"

#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelvanox {

namespace faults {
namespace {
long g_calls = 0;
long g_failAt = 0;
}  // namespace

void failCall(long n)
{
    g_calls = 0;
    g_failAt = n;
}

void reset()
{
    g_calls = 0;
    g_failAt = 0;
}

long callsSinceReset() { return g_calls; }

void tick()
{
    ++g_calls;
    if (g_failAt > 0 && g_calls == g_failAt) throw InOutError::fromErrno(EIO);
}
}  // namespace faults

namespace {

int openOrThrow(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw InOutError::fromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw InOutError::fromErrno(EACCES);
    }
    return fd;
}

}  // namespace

DictionaryFile DictionaryFile::open(const std::string& path)
{
    faults::tick();
    return DictionaryFile(openOrThrow(path, O_RDWR));
}

DictionaryFile DictionaryFile::create(const std::string& path)
{
    faults::tick();
    return DictionaryFile(openOrThrow(path, O_RDWR | O_CREAT | O_TRUNC));
}

DictionaryFile DictionaryFile::openMemory(std::string_view bytes)
{
    faults::tick();
    int fd = ::memfd_create("pelvanox-dictionary", MFD_CLOEXEC);
    if (fd < 0) throw InOutError::fromErrno(errno);
    DictionaryFile file(fd);
    if (!bytes.empty()) {
        file.write(bytes.data(), bytes.size());
        file.seek(0);
    }
    return file;
}

DictionaryFile::DictionaryFile(DictionaryFile&& other) noexcept : fd_(other.fd_), pos_(other.pos_)
{
    other.fd_ = -1;
    other.pos_ = 0;
}

DictionaryFile& DictionaryFile::operator=(DictionaryFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        pos_ = other.pos_;
        other.fd_ = -1;
        other.pos_ = 0;
    }
    return *this;
}

DictionaryFile::~DictionaryFile()
{
    if (fd_ >= 0) ::close(fd_);
}

void DictionaryFile::seek(int64_t offset)
{
    faults::tick();
    if (fd_ < 0) throw InOutError::fromErrno(EBADF);
    if (offset < 0) throw InOutError::fromErrno(EINVAL);
    pos_ = offset;
}

int64_t DictionaryFile::size()
{
    faults::tick();
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw InOutError::fromErrno(errno);
    return static_cast<int64_t>(st.st_size);
}

void DictionaryFile::read(void* buf, size_t n)
{
    faults::tick();
    auto* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out + done, n - done, pos_);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InOutError::fromErrno(errno);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
        pos_ += got;
    }
    if (done < n) throw InOutError::readBeyondEnd();
}

void DictionaryFile::write(const void* buf, size_t n)
{
    faults::tick();
    const auto* in = static_cast<const unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::pwrite(fd_, in + done, n - done, pos_);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw InOutError::fromErrno(errno);
        }
        if (put == 0) throw InOutError::fromErrno(ENOSPC);
        done += static_cast<size_t>(put);
        pos_ += put;
    }
}

void DictionaryFile::truncate()
{
    faults::tick();
    int rc;
    do {
        rc = ::ftruncate(fd_, pos_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) throw InOutError::fromErrno(errno);
}

void DictionaryFile::close()
{
    if (fd_ < 0) return;
    faults::tick();
    int fd = fd_;
    fd_ = -1;
    pos_ = 0;
    if (::close(fd) != 0 && errno != EINTR) throw InOutError::fromErrno(errno);
}

}  // namespace pelvanox
