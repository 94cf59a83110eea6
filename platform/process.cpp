/*
 * Finds the running program's path through /proc, runs another program by a spawn and a wait, and
 * asks isatty about the output streams. Failed system calls in the first two become InOutError.
 */
#include "platform/process.h"

#include "platform/errors.h"

#include <cerrno>
#include <climits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelvanox {

std::string ownExecutablePath()
{
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n < 0) throw InOutError::fromErrno(errno);
    return programPathFromLink(std::string(buf, static_cast<size_t>(n)));
}

std::string programPathFromLink(const std::string& link)
{
    static const std::string deleted = " (deleted)";
    // "/opt/app (deleted)" loses its last 10 characters and gives "/opt/app"; a link that is
    // nothing but the suffix comes back unchanged.
    if (link.size() > deleted.size() && link.compare(link.size() - deleted.size(), deleted.size(), deleted) == 0)
        return link.substr(0, link.size() - deleted.size());
    return link;
}

namespace {

pid_t spawn(const std::vector<std::string>& argv)
{
    if (argv.empty()) throw InOutError::fromErrno(EINVAL);
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which must outlive the spawn call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // posix_spawn returns its error number directly, and takes args[0] as a path without searching
    // PATH.
    int rc = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) throw InOutError::fromErrno(rc);
    return pid;
}

}  // namespace

int runProcess(const std::vector<std::string>& argv)
{
    const pid_t pid = spawn(argv);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw InOutError::fromErrno(errno);
    }
    // A program ended by SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace pelvanox
