// A loose file as a dictionary's storage: its lock, its in-place writes and its replacements.
#include "platform/errors.h"
#include "platform/loose_file_storage.h"
#include "tests/support/txd_builder.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Reads through the open handle, not the path, so it shows the file the handle belongs to even
// after the path has got another one. It moves the handle's position.
std::string contents(DictionaryFile& f)
{
    std::string out(static_cast<size_t>(f.size()), '\0');
    f.seek(0);
    f.read(out.data(), out.size());
    return out;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// With a limit of zero and a pause that does nothing, a lock that is taken fails at once instead
// of slowing the test.
Storage::LockOptions noWait()
{
    Storage::LockOptions o;
    o.waitLimit = std::chrono::milliseconds(0);
    o.pause = [](std::chrono::milliseconds) {};
    return o;
}

}  // namespace

TEST(LooseFileStorage, AReplacementIsTheFilesOnlyOnceCommitted)
{
    TempDir dir;
    writeFile(dir.file("t.txd"), {'o', 'l', 'd'});
    LooseFileStorage storage(dir.file("t.txd"));
    const std::unique_ptr<LockedStorage> locked = storage.lock(noWait());
    {
        // Destroyed at the end of the scope without a commit, so its bytes must never reach the
        // file. The lock stays held and serves the second replacement.
        std::unique_ptr<StagedContent> abandoned = locked->beginReplacement();
        abandoned->file().write("never", 5);
    }
    EXPECT_EQ(text(readFile(dir.file("t.txd"))), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});

    std::unique_ptr<StagedContent> staged = locked->beginReplacement();
    staged->file().write("brand new", 9);
    // commit returns a handle on the new file, as the one held by the lock still leads to the old
    // one.
    DictionaryFile now = staged->commit();
    EXPECT_EQ(text(readFile(dir.file("t.txd"))), "brand new");
    EXPECT_EQ(contents(now), "brand new");
    EXPECT_EQ(contents(locked->file()), "old");  // the file the lock was taken on is the old one
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
}

TEST(LooseFileStorage, TheLockKeepsASecondWriterOutUntilItIsReleased)
{
    TempDir dir;
    writeFile(dir.file("t.txd"), {'a', 'b', 'c', 'd'});
    LooseFileStorage storage(dir.file("t.txd"));
    std::unique_ptr<LockedStorage> first = storage.lock(noWait());
    // The second attempt is refused even though it comes from the same process and the same
    // storage object.
    EXPECT_EQ(errorText([&] { storage.lock(noWait()); }), "the dictionary is being changed by another program");
    first->file().seek(1);
    first->file().write("XY", 2);
    // release gives up the lock but hands over the file, which stays open and readable.
    DictionaryFile kept = first->release();
    EXPECT_EQ(contents(kept), "aXYd");
    // The lock is a temporary that ends with this statement. The empty text means nothing was
    // thrown, so the open handle in kept doesn't count as a lock.
    EXPECT_EQ(errorText([&] { storage.lock(noWait())->truncate(2); }), "");
    EXPECT_EQ(text(readFile(dir.file("t.txd"))), "aX");
    // truncate works in place, so the older handle sees the change: "aXYd" cut to two bytes is
    // "aX".
    EXPECT_EQ(contents(kept), "aX");
}

TEST(LooseFileStorage, TheStampFollowsEveryWrite)
{
    TempDir dir;
    writeFile(dir.file("t.txd"), {'a', 'b', 'c', 'd'});
    LooseFileStorage storage(dir.file("t.txd"));
    const std::optional<StorageStamp> before = storage.stamp();
    ASSERT_TRUE(before);
    // Without a write in between, two stamps must be equal, or an unchanged file would look
    // changed.
    EXPECT_EQ(storage.stamp(), before);
    {
        auto locked = storage.lock(noWait());
        auto staged = locked->beginReplacement();
        staged->file().write("abcd", 4);
        staged->commit();
    }
    EXPECT_NE(storage.stamp(), before);  // the same bytes, another file
    // A missing file has no stamp and raises no error.
    EXPECT_EQ(LooseFileStorage(dir.file("missing")).stamp(), std::nullopt);
}

TEST(LooseFileStorage, ChangesOfWhatCannotBeWrittenAreRefusedWithTheOpensError)
{
    TempDir dir;
    writeFile(dir.file("ro.txd"), {1, 2, 3});
    ::chmod(dir.file("ro.txd").c_str(), 0444);
    ::chmod(dir.path().c_str(), 0755);
    // The errors are those of opening for writing; a folder and a read-only file give the same
    // one.
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {dir.file("missing.txd"), "File not found"},
        {dir.path(), "File access denied"},
        {dir.file("ro.txd"), "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The callable returns a single string, so both errors and the answer of writable() are
        // joined by bars and compared in one go.
        const std::string seen = runUnprivileged([&] {
            LooseFileStorage storage(c.path);
            const std::string check = errorText([&] { storage.checkWritable(); });
            const std::string lock = errorText([&] { storage.lock(noWait()); });
            return check + "|" + lock + "|" + (storage.writable() ? "writable" : "not writable");
        });
        EXPECT_EQ(seen, c.error + "|" + c.error + "|not writable");
    }
    // The refused attempts must not have touched the content.
    EXPECT_EQ(readFile(dir.file("ro.txd")), (Bytes{1, 2, 3}));
}
