// DictionaryLock: keeps two writers of one dictionary apart. A writer takes it before it reads
// what its change needs and keeps it until after its rename or last in-place write; readers never
// lock. It is an advisory flock(LOCK_EX) on the file the path names (symbolic links followed), so
// it binds this program's writers only.
#pragma once

#include "platform/errors.h"
#include "platform/posix_file.h"

#include <chrono>
#include <functional>
#include <string>

namespace pelvanox {

// "the dictionary is being changed by another program": the lock was not free within the limit.
class DictionaryBusyError : public InOutError {
public:
    DictionaryBusyError();
};

class DictionaryLock {
public:
    using Clock = std::chrono::steady_clock;
    struct Options {
        std::chrono::milliseconds waitLimit{5000};
        // The clock and the pause between tries; tests pass a clock that the pause moves on.
        std::function<Clock::time_point()> now;
        std::function<void(std::chrono::milliseconds)> pause;
        // Called each time the lock is taken, before the check that the path still names the
        // locked file: lets a test replace the file at that moment.
        std::function<void()> afterLock;
        // The lock's descriptor is opened for reading and writing, so that the change reads and
        // writes the dictionary through it (a file the user may not write is then refused with
        // the open's own error); otherwise for reading where the user may read.
        bool forWriting = false;
    };

    // Waits up to the limit for the lock, then throws DictionaryBusyError. A staged rename may
    // have replaced the file while this one waited: the lock is then taken again on the file the
    // path names now. A missing file throws "File not found".
    explicit DictionaryLock(const std::string& path);
    DictionaryLock(const std::string& path, const Options& options);
    DictionaryLock(DictionaryLock&&) noexcept = default;
    DictionaryLock& operator=(DictionaryLock&&) noexcept = default;
    // Releases the lock.
    ~DictionaryLock() = default;

    bool held() const { return fd_.valid(); }
    // The locked file's descriptor.
    int descriptor() const { return fd_.get(); }
    // Releases the lock before the object goes.
    void release() { fd_.reset(); }
    // Releases the lock and hands over its descriptor, which goes on reading the file.
    UniqueFd unlock();

private:
    UniqueFd fd_;
};

}  // namespace pelvanox
