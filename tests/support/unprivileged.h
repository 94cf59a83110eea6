// Test helpers: the text a call fails with, and running a check as a user that
// permission bits apply to (the tests may run as root, which ignores them).
#pragma once

#include <exception>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace pelvanox::test {

// The what() of the exception fn throws, or "" when it returns.
inline std::string errorText(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Runs fn in a child process that is not root (as nobody when the tests run as root) and returns
// what fn returned, or "threw: TEXT". Files fn touches must be reachable by that user.
inline std::string runUnprivileged(const std::function<std::string()>& fn)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string out;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            out = "cannot leave root";
        } else {
            try {
                out = fn();
            } catch (const std::exception& e) {
                out = std::string("threw: ") + e.what();
            }
        }
        for (size_t put = 0; put < out.size();) {
            const ssize_t n = ::write(pipeFds[1], out.data() + put, out.size() - put);
            if (n <= 0) break;
            put += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buf[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

}  // namespace pelvanox::test
