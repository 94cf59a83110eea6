// What a staged copy leaves when its process is interrupted or killed: signals remove it, a
// killed process's copy is a left-over that removeStaleStagedFiles finds.
#include "platform/staged_file.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

extern char** environ;

namespace {

// When the pipe or the spawn fails, status stays 0, which reads as a normal exit with code 0. The
// tests therefore also check the number of stagedPaths, which is then empty.
struct ChildResult {
    int status = 0;
    std::vector<std::string> stagedPaths;
};

// Runs the child program with its standard output on a pipe, collects what it prints until the
// pipe ends, then waits for it. The output is read before waitpid, so a child with much to print
// can't block on a full pipe while the parent waits for its end.
ChildResult runChild(const std::string& mode, int sig, const std::vector<std::string>& targets)
{
    std::vector<std::string> argv = {STAGED_FILE_CHILD, mode, std::to_string(sig)};
    argv.insert(argv.end(), targets.begin(), targets.end());
    // These pointers lead into the strings of argv, so argv must not change or go away before the
    // spawn. posix_spawn needs the null pointer at the end.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end becomes the child's standard output; the read end is of no use there and is
    // closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid;
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ChildResult result;
    std::string text;
    char buf[512];
    // The loop ends when no write end is open any more, which is why the parent closes its own
    // copy first. After a failed spawn it is not entered.
    for (ssize_t n; rc == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    if (rc != 0) return result;
    ::waitpid(pid, &result.status, 0);
    // A path counts once its line break has arrived; text after the last line break is dropped.
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        result.stagedPaths.push_back(text.substr(at, nl - at));
    return result;
}

// Uses lstat, so a link counts as existing even when its target is missing.
bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(StagedFileSignals, AnInterruptionRemovesTheCopiesAndEndsByTheSameSignal)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        writeFile(dir.file("a.txd"), {1, 2, 3});
        writeFile(dir.file("b.txd"), {4, 5});
        const ChildResult r = runChild("raise", sig, {dir.file("a.txd"), dir.file("b.txd")});
        // The child must die by the signal itself, not exit with a code after its clean-up, so
        // that its parent can tell it was interrupted.
        ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status;
        EXPECT_EQ(WTERMSIG(r.status), sig);
        ASSERT_EQ(r.stagedPaths.size(), 2u);  // the copies existed when the signal came
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.txd", "b.txd"}));
        EXPECT_EQ(readFile(dir.file("a.txd")), (Bytes{1, 2, 3}));
    }
}

TEST(StagedFileSignals, ASignalTheProgramTookOverIsLeftToTheProgram)
{
    struct Case {
        const char* mode;
        int exitCode;
    } cases[] = {{"ignored", 4}, {"handled", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        writeFile(dir.file("a.txd"), {1, 2, 3});
        // The child sets the signal's disposition before it stages anything, so staging must leave
        // that choice alone. Exit code 5 also shows that the child's own handler ran.
        const ChildResult r = runChild(c.mode, SIGTERM, {dir.file("a.txd")});
        ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
        EXPECT_EQ(WEXITSTATUS(r.status), c.exitCode);
        // The process went on and ended without its clean-up: its copy is a left-over now.
        ASSERT_EQ(r.stagedPaths.size(), 1u);
        EXPECT_TRUE(exists(r.stagedPaths[0]));
        EXPECT_EQ(removeStaleStagedFiles(dir.file("a.txd")), 1);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.txd"}));
    }
}

TEST(StagedFileSignals, StaleCopiesGoAndEverythingElseStays)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1, 2, 3});
    writeFile(dir.file("other.txd"), {7});
    // The child doesn't use the signal number in this mode, so 0 is only a filler.
    const ChildResult killed = runChild("abandon", 0, {dir.file("a.txd"), dir.file("other.txd")});
    ASSERT_EQ(killed.stagedPaths.size(), 2u);
    // Cuts off the folder and its slash, since entries() gives bare names.
    const std::string leftOver = killed.stagedPaths[0].substr(dir.path().size() + 1);

    StagedReplacement live(dir.file("a.txd"));  // this process's own copy, held while it lives
    writeFile(dir.file("outside.txd"), {9});
    // Names that look like a copy of a.txd but are no left-over regular file of it.
    ASSERT_EQ(::symlink(dir.file("outside.txd").c_str(), dir.file(".a.txd.pelvanox-Link01").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file(".a.txd.pelvanox-Dir001").c_str(), 0755), 0);
    // These fail by name: "short" has five characters after the prefix and "long001" seven, where
    // a copy has six, and "with.1" has six but one is a dot. The last two names have a fitting end
    // but a wrong start. The link and the folder above have fitting names but are no regular
    // files.
    writeFile(dir.file(".a.txd.pelvanox-short"), {1});
    writeFile(dir.file(".a.txd.pelvanox-long001"), {1});
    writeFile(dir.file(".a.txd.pelvanox-with.1"), {1});
    writeFile(dir.file("a.txd.pelvanox-ABCDEF"), {1});
    writeFile(dir.file(".b.a.txd.pelvanox-ABCDEF"), {1});

    const std::vector<std::string> before = dir.entries();
    // The count of 1 is the killed child's copy; the live copy of the same file must not be
    // counted.
    EXPECT_EQ(removeStaleStagedFiles(dir.file("a.txd")), 1);
    std::vector<std::string> expected;
    for (const auto& e : before)
        if (e != leftOver) expected.push_back(e);
    EXPECT_EQ(dir.entries(), expected);
    EXPECT_TRUE(exists(live.path()));
    EXPECT_EQ(readFile(dir.file("outside.txd")), (Bytes{9}));
    // The other dictionary's left-over is its own clean-up's business; through a link it is found.
    EXPECT_TRUE(exists(killed.stagedPaths[1]));
    // The link's own name matches no copy, so the clean-up has to look for names made from
    // other.txd.
    ASSERT_EQ(::symlink(dir.file("other.txd").c_str(), dir.file("link.txd").c_str()), 0);
    EXPECT_EQ(removeStaleStagedFiles(dir.file("link.txd")), 1);
    EXPECT_FALSE(exists(killed.stagedPaths[1]));
}
