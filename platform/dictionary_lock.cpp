#include "platform/dictionary_lock.h"

#include "platform/faults.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace pelvanox {

namespace {

constexpr std::chrono::milliseconds kPause{20};
// Each replacement of the file while this writer waits costs one more try; a file replaced this
// often is being changed by someone else all the time.
constexpr int kMaxRelocks = 16;

// Only the descriptor's file matters, so a file the user may only read is opened for reading;
// O_NONBLOCK keeps a FIFO under the name from blocking the open.
UniqueFd openForLock(const std::string& path, bool forWriting)
{
    faults::tickOpen(path);
    UniqueFd fd;
    if (forWriting) {
        fd = openFd(path, O_RDWR | O_NONBLOCK);
    } else {
        try {
            fd = openFd(path, O_RDONLY | O_NONBLOCK);
        } catch (const InOutError& e) {
            if (e.code() != EACCES) throw;
            fd = openFd(path, O_WRONLY | O_NONBLOCK);
        }
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throwErrno(errno);
    if (!S_ISREG(st.st_mode)) throwErrno(EACCES);
    return fd;
}

}  // namespace

DictionaryBusyError::DictionaryBusyError()
    : InOutError("the dictionary is being changed by another program", EWOULDBLOCK)
{
}

DictionaryLock::DictionaryLock(const std::string& path) : DictionaryLock(path, Options{}) {}

DictionaryLock::DictionaryLock(const std::string& path, const Options& options)
{
    faults::tick();
    const auto now = options.now ? options.now : [] { return Clock::now(); };
    const auto pause = options.pause ? options.pause : [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    const Clock::time_point deadline = now() + options.waitLimit;
    for (int attempt = 0; attempt <= kMaxRelocks; ++attempt) {
        UniqueFd fd = openForLock(path, options.forWriting);
        while (!lockExclusive(fd.get(), false)) {
            if (now() >= deadline) throw DictionaryBusyError();
            pause(kPause);
        }
        if (options.afterLock) options.afterLock();
        if (namesFile(path, fd.get(), true)) {
            fd_ = std::move(fd);
            return;
        }
    }
    throw DictionaryBusyError();
}

UniqueFd DictionaryLock::unlock()
{
    if (fd_.valid()) (void)::flock(fd_.get(), LOCK_UN);
    return std::move(fd_);
}

}  // namespace pelvanox
