/*
 * Starts a program, feeds it optional input, waits for it and returns its exit code with all it
 * wrote. Output goes to temporary files rather than pipes, so the whole input can be written
 * before anything is read back without the two processes blocking each other.
 */
#include "tests/support/run_process.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pelvanox::test {

namespace {

std::string slurp(FILE* f)
{
    std::string s;
    // The child wrote through a duplicate of this descriptor, which shares the file position, so
    // reading must first go back to the start.
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::optional<std::string>& input)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    if (!out || !err) throw std::runtime_error("tmpfile failed");
    int pipeEnds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's write end out of the child, which would otherwise never see
    // its input end; the copy made at descriptor 0 stays open.
    if (input && ::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    if (input) posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // args[0] is used as a path, without a PATH search, so argv must hold at least the program.
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (input) {
        ::close(pipeEnds[0]);
        // The program may stop reading early: a write it no longer reads fails and ends the input.
        std::signal(SIGPIPE, SIG_IGN);
        for (size_t at = 0; rc == 0 && at < input->size();) {
            const ssize_t n = ::write(pipeEnds[1], input->data() + at, input->size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::close(pipeEnds[1]);
    }
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ProcessResult r;
    // Death by a signal is reported as shells do: signal 11 gives 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    std::fclose(out);
    std::fclose(err);
    return r;
}

}  // namespace pelvanox::test
