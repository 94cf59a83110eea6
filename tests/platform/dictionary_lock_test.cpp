#include "platform/dictionary_lock.h"
#include "platform/staged_file.h"
#include "tests/support/unprivileged.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;
using namespace std::chrono_literals;

namespace {

const std::string kBusy = "the dictionary is being changed by another program";

// A clock that only the pauses move on, so a wait of seconds takes no time.
struct FakeClock {
    DictionaryLock::Clock::time_point now{};
    std::chrono::milliseconds paused{0};
    int pauses = 0;
    std::function<void(int)> onPause;  // sees the number of the pause

    DictionaryLock::Options options(std::chrono::milliseconds limit)
    {
        DictionaryLock::Options o;
        o.waitLimit = limit;
        o.now = [this] { return now; };
        o.pause = [this](std::chrono::milliseconds d) {
            now += d;
            paused += d;
            ++pauses;
            if (onPause) onPause(pauses);
        };
        return o;
    }
};

// Whether some open file description already holds the lock on the file the path names now.
bool lockedNow(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return taken;
}

void replaceByRename(const std::string& path, const std::string& bytes)
{
    replaceFileAtomically(path, bytes);
}

}  // namespace

TEST(DictionaryLock, ASecondWriterWaitsUpToTheLimitThenIsRefused)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1});
    DictionaryLock first(dir.file("a.txd"));
    for (auto limit : {0ms, 5000ms}) {
        FakeClock clock;
        EXPECT_EQ(errorText([&] { DictionaryLock second(dir.file("a.txd"), clock.options(limit)); }), kBusy);
        EXPECT_GE(clock.paused, limit);
        EXPECT_LT(clock.paused, limit + 100ms);
    }
    EXPECT_THROW(DictionaryLock(dir.file("a.txd"), FakeClock().options(0ms)), DictionaryBusyError);
    first.release();
    EXPECT_TRUE(DictionaryLock(dir.file("a.txd"), FakeClock().options(0ms)).held());
}

TEST(DictionaryLock, AWaitingWriterGetsTheLockWhenTheFirstLetsGo)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1});
    std::optional<DictionaryLock> first(std::in_place, dir.file("a.txd"));
    FakeClock clock;
    clock.onPause = [&](int n) {
        if (n == 3) first.reset();
    };
    DictionaryLock second(dir.file("a.txd"), clock.options(5000ms));
    EXPECT_EQ(clock.pauses, 3);
    EXPECT_TRUE(lockedNow(dir.file("a.txd")));
}

// The first writer's staged rename puts a new file under the name while the second waits on the
// old one: the second must end up holding the new file, or a third would not wait for it.
TEST(DictionaryLock, AfterARenameReplacementTheNewFileIsLocked)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1});
    const int oldFile = ::open(dir.file("a.txd").c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<DictionaryLock> first(std::in_place, dir.file("a.txd"));
    FakeClock clock;
    clock.onPause = [&](int n) {
        if (n != 2) return;
        replaceByRename(dir.file("a.txd"), "new");
        first.reset();
    };
    DictionaryLock second(dir.file("a.txd"), clock.options(5000ms));
    EXPECT_EQ(clock.pauses, 2);
    EXPECT_TRUE(lockedNow(dir.file("a.txd")));
    EXPECT_EQ(::flock(oldFile, LOCK_EX | LOCK_NB), 0);  // nobody holds the replaced file
    ::close(oldFile);
    EXPECT_EQ(errorText([&] { DictionaryLock third(dir.file("a.txd"), FakeClock().options(0ms)); }), kBusy);
}

TEST(DictionaryLock, AFileReplacedAtEveryLockIsGivenUpOn)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1});
    DictionaryLock::Options o;
    int locks = 0;
    o.afterLock = [&] {
        ++locks;
        replaceByRename(dir.file("a.txd"), std::to_string(locks));
    };
    EXPECT_EQ(errorText([&] { DictionaryLock lock(dir.file("a.txd"), o); }), kBusy);
    EXPECT_GT(locks, 1);
    EXPECT_FALSE(lockedNow(dir.file("a.txd")));

    // Replaced once, between the lock and the check: the lock is taken again on the new file.
    locks = 0;
    o.afterLock = [&] {
        if (++locks == 1) replaceByRename(dir.file("a.txd"), "once");
    };
    DictionaryLock lock(dir.file("a.txd"), o);
    EXPECT_EQ(locks, 2);
    EXPECT_TRUE(lockedNow(dir.file("a.txd")));
}

TEST(DictionaryLock, LinksAreFollowedAndMissingFilesRefused)
{
    TempDir dir;
    writeFile(dir.file("real.txd"), {1});
    ASSERT_EQ(::symlink("real.txd", dir.file("link.txd").c_str()), 0);
    DictionaryLock viaLink(dir.file("link.txd"));
    EXPECT_EQ(errorText([&] { DictionaryLock direct(dir.file("real.txd"), FakeClock().options(0ms)); }), kBusy);
    EXPECT_EQ(errorText([&] { DictionaryLock none(dir.file("none.txd")); }), "File not found");
    EXPECT_EQ(errorText([&] { DictionaryLock folder(dir.path()); }), "File access denied");
}

// Only the descriptor's file matters to flock, so a file the writer may not write still locks
// (the writer is then refused by the write itself, with its own text).
TEST(DictionaryLock, FilesThatCannotBeWrittenOrReadStillLock)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    writeFile(dir.file("ro.txd"), {1});
    writeFile(dir.file("wo.txd"), {1});
    ::chmod(dir.file("ro.txd").c_str(), 0444);
    ::chmod(dir.file("wo.txd").c_str(), 0222);
    for (const char* name : {"ro.txd", "wo.txd"}) {
        const std::string got = runUnprivileged([&] {
            DictionaryLock lock(dir.file(name));
            return std::string(lock.held() && lockedNow(dir.file(name)) ? "held" : "free");
        });
        EXPECT_EQ(got, "held") << name;
    }
}
