#include "platform/staged_file.h"

#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelvanox {

namespace {

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

[[noreturn]] void fail(int err) { throw InOutError::fromErrno(err); }

std::string resolveTarget(const std::string& path)
{
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) == nullptr) fail(errno);
    return buf;
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void copyContents(int from, int to, off_t length)
{
    off_t done = 0;
    bool kernelCopy = true;
    std::vector<char> buf;
    while (done < length) {
        if (kernelCopy) {
            ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(length - done), 0);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0) break;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) fail(errno);
            kernelCopy = false;
            buf.resize(1 << 20);
            if (::lseek(from, done, SEEK_SET) < 0 || ::lseek(to, done, SEEK_SET) < 0) fail(errno);
        }
        ssize_t got = ::read(from, buf.data(), buf.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (got == 0) break;
        for (ssize_t put = 0; put < got;) {
            ssize_t n = ::write(to, buf.data() + put, static_cast<size_t>(got - put));
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(errno);
            }
            if (n == 0) fail(ENOSPC);
            put += n;
        }
        done += got;
    }
    if (done != length) fail(EIO);
}

}  // namespace

StagedReplacement::StagedReplacement(const std::string& path, Start start)
{
    faults::tick();
    Fd src;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (start == Start::Copy || exists) {
        target_ = resolveTarget(path);
        if (start == Start::Copy) {
            src.fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
            if (src.fd < 0) fail(errno);
            if (::fstat(src.fd, &st) != 0) fail(errno);
        }
        if (!S_ISREG(st.st_mode)) fail(EACCES);
    } else {
        target_ = path;
        st.st_mode = creationMode();
        st.st_size = 0;
    }

    auto slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    std::string name = target_.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string pattern = dir + "." + name + ".pelvanox-XXXXXX";
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    Fd dst;
    dst.fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (dst.fd < 0) fail(errno);
    copy_ = tmpl.data();
    try {
        if (::fchmod(dst.fd, st.st_mode & 07777) != 0) fail(errno);
        if (exists && ::geteuid() == 0) (void)::fchown(dst.fd, st.st_uid, st.st_gid);
        if (src.fd >= 0) copyContents(src.fd, dst.fd, st.st_size);
        if (::close(dst.fd) != 0) {
            dst.fd = -1;
            fail(errno);
        }
        dst.fd = -1;
    } catch (...) {
        ::unlink(copy_.c_str());
        throw;
    }
}

StagedReplacement::~StagedReplacement()
{
    if (!committed_ && !copy_.empty()) ::unlink(copy_.c_str());
}

void StagedReplacement::commit()
{
    faults::tick();
    Fd fd;
    fd.fd = ::open(copy_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd.fd < 0) fail(errno);
    if (::fsync(fd.fd) != 0) fail(errno);
    if (::rename(copy_.c_str(), target_.c_str()) != 0) fail(errno);
    committed_ = true;
    auto slash = target_.rfind('/');
    Fd dir;
    dir.fd = ::open(slash == std::string::npos ? "." : target_.substr(0, slash + 1).c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd >= 0) (void)::fsync(dir.fd);
}

}  // namespace pelvanox
