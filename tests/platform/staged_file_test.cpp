/*
 * Checks how a file is replaced through a staged copy in the same folder: the copy is written
 * first and takes the target's place on commit, while the target keeps its old bytes until then.
 * The tests cover links, permission bits, locking, refused access and a failure at each step.
 * After most of them the folder is listed, since a forgotten copy would show up there under its
 * hidden name.
 */
#include "platform/dictionary_file.h"
#include "platform/staged_file.h"
#include "tests/support/unprivileged.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Follows links, so a link gives the mode of its target. The mask removes the file type bits. If
// stat fails, the zeroed structure makes the result 0.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// lstat looks at the link itself; stat would report the file behind it.
bool isLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

TEST(StagedReplacement, CommitReplacesAndKeepsModeAndLinks)
{
    TempDir dir;
    const std::string real = dir.file("real.txd");
    writeFile(real, {1, 2, 3});
    ::chmod(real.c_str(), 0640);
    ASSERT_EQ(::symlink(real.c_str(), dir.file("link.txd").c_str()), 0);
    {
        // The staged copy is opened through the link but belongs to the real file, otherwise the
        // commit would replace the link by a plain file.
        StagedReplacement staged(dir.file("link.txd"));
        EXPECT_EQ(staged.target(), real);
        DictionaryFile f = DictionaryFile::open(staged.path());
        // The copy starts with the three bytes of the target, so writing at offset 3 appends a
        // fourth.
        f.seek(3);
        f.write("\x04", 1);
        f.close();
        // The copy is written and closed by now, yet the target must still be unchanged.
        EXPECT_EQ(readFile(real), (Bytes{1, 2, 3}));
        staged.commit();
    }
    EXPECT_EQ(readFile(real), (Bytes{1, 2, 3, 4}));
    struct stat st;
    ASSERT_EQ(::lstat(dir.file("link.txd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.txd", "real.txd"}));
}

TEST(StagedReplacement, WithoutCommitTheCopyIsRemoved)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {9, 9});
    {
        // The scope ends without a commit, and the destructor has to remove the copy.
        StagedReplacement staged(dir.file("a.txd"));
        DictionaryFile f = DictionaryFile::open(staged.path());
        f.write("xx", 2);
    }
    EXPECT_EQ(readFile(dir.file("a.txd")), (Bytes{9, 9}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.txd"}));
    // Without Start::Empty the target must exist, because its content is copied.
    EXPECT_EQ(errorText([&] { StagedReplacement s(dir.file("none.txd")); }), "File not found");
}

TEST(StagedReplacement, TheCopyIsLockedWhileItLives)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1});
    StagedReplacement staged(dir.file("a.txd"));
    // flock locks belong to the open file description, so this second open conflicts with the lock
    // even within one process. LOCK_NB makes the attempt fail at once instead of hanging the test.
    const int fd = ::open(staged.path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    // The copy's name is a dot, the target's name and ".pelvanox-", followed by a varying end. It
    // lies in the target's folder, as a rename can't cross file systems.
    EXPECT_EQ(staged.path().substr(0, dir.file(".a.txd.pelvanox-").size()), dir.file(".a.txd.pelvanox-"));
}

// A new dictionary at a path that is a link to a missing file creates that file and keeps the link.
TEST(StagedReplacement, EmptyStartOnADanglingLinkCreatesItsTarget)
{
    // In the third case "sub/hop.txd" holds "../real.txd", which counts from sub and leads to
    // real.txd beside it. In the fourth, lsub must be followed too, so the expected target is in
    // sub.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, link text (relative to dir)
        std::string created;
    } cases[] = {
        {"relative text", {{"new.txd", "sub/real.txd"}}, "sub/real.txd"},
        {"absolute text", {{"new.txd", "@/sub/real.txd"}}, "sub/real.txd"},
        {"link to a link", {{"new.txd", "sub/hop.txd"}, {"sub/hop.txd", "../real.txd"}}, "real.txd"},
        {"text relative to a linked folder", {{"new.txd", "lsub/real.txd"}, {"lsub", "sub"}}, "sub/real.txd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
        for (const auto& [link, text] : c.links) {
            // The temporary folder's path isn't known in the table, so "@" stands for it:
            // "@/sub/real.txd" becomes that path plus "/sub/real.txd".
            const std::string resolved = text[0] == '@' ? dir.path() + text.substr(1) : text;
            ASSERT_EQ(::symlink(resolved.c_str(), dir.file(link).c_str()), 0);
        }
        {
            // Start::Empty accepts a target that doesn't exist yet; target() already names the
            // file that the commit will create.
            StagedReplacement staged(dir.file("new.txd"), StagedReplacement::Start::Empty);
            EXPECT_EQ(staged.target(), dir.file(c.created));
            DictionaryFile f = DictionaryFile::open(staged.path());
            f.write("\x05", 1);
            f.close();
            staged.commit();
        }
        EXPECT_TRUE(isLink(dir.file("new.txd")));
        EXPECT_EQ(readFile(dir.file(c.created)), (Bytes{5}));
        EXPECT_EQ(readFile(dir.file("new.txd")), (Bytes{5}));
    }
}

TEST(StagedReplacement, AFolderThatTakesNoNewFileIsNamed)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // The file itself is open to everyone, so the refusal can come just from its folder, which
    // loses its write permission once the file is in it.
    ASSERT_EQ(::mkdir(dir.file("ro").c_str(), 0755), 0);
    writeFile(dir.file("ro/a.txd"), {1, 2});
    ::chmod(dir.file("ro/a.txd").c_str(), 0666);
    ::chmod(dir.file("ro").c_str(), 0555);
    // Permission bits don't hold back root, so the attempt goes through runUnprivileged to give
    // the same result whoever runs the tests.
    const std::string text = runUnprivileged([&] {
        return errorText([&] { StagedReplacement s(dir.file("ro/a.txd")); });
    });
    EXPECT_EQ(text, "cannot write into the folder " + dir.file("ro") + ": File access denied");
    ::chmod(dir.file("ro").c_str(), 0755);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ro"}));
}

TEST(WriteAccess, SaysWhatCanBeWrittenAndWhichFolder)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // The umask may take bits from the mode given to mkdir, so the modes that matter are set by
    // chmod afterwards. The folder ro is closed last, when its file has been created.
    ASSERT_EQ(::mkdir(dir.file("rw").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(dir.file("ro").c_str(), 0755), 0);
    for (const char* f : {"rw/w.txd", "rw/r.txd", "ro/w.txd"}) writeFile(dir.file(f), {1});
    ::chmod(dir.file("rw").c_str(), 0777);
    ::chmod(dir.file("rw/w.txd").c_str(), 0666);
    ::chmod(dir.file("rw/r.txd").c_str(), 0444);
    ::chmod(dir.file("ro/w.txd").c_str(), 0666);
    ::chmod(dir.file("ro").c_str(), 0555);
    ASSERT_EQ(::symlink(dir.file("ro/w.txd").c_str(), dir.file("rw/link.txd").c_str()), 0);
    // File and folder are judged apart: "rw/r.txd" is a read-only file in a writable folder and
    // gives "1 0 1". For the link, the folder of its target counts, not its own.
    struct Case {
        const char* path;
        const char* expected;  // exists file folder, then the folder
    } cases[] = {
        {"rw/w.txd", "1 1 1 rw"},
        {"rw/r.txd", "1 0 1 rw"},
        {"ro/w.txd", "1 1 0 ro"},
        {"rw/new.txd", "0 0 1 rw"},
        {"rw/link.txd", "1 1 0 ro"},
    };
    for (const auto& c : cases) {
        const std::string got = runUnprivileged([&] {
            const WriteAccess a = writeAccess(dir.file(c.path));
            return std::to_string(a.exists) + " " + std::to_string(a.file) + " " + std::to_string(a.folder) + " " +
                   a.folderPath;
        });
        // The first six characters are the three flags with their blanks, and the rest is the
        // folder: "1 1 0 ro" splits into "1 1 0 " and "ro", which gets the temporary folder in
        // front.
        EXPECT_EQ(got, std::string(c.expected, 6) + dir.file(c.expected + 6)) << c.path;
    }
}

TEST(ReplaceFileAtomically, ReplacesTheWholeFileKeepingItsBitsAndLink)
{
    TempDir dir;
    writeFile(dir.file("pic.bmp"), {1, 2, 3, 4});
    ::chmod(dir.file("pic.bmp").c_str(), 0640);
    ASSERT_EQ(::symlink("pic.bmp", dir.file("link.bmp").c_str()), 0);
    // A second name for the same file, to show later whether the bytes were overwritten in place
    // or a new file was put there.
    ASSERT_EQ(::link(dir.file("pic.bmp").c_str(), dir.file("hard.bmp").c_str()), 0);
    replaceFileAtomically(dir.file("link.bmp"), "xy");
    EXPECT_EQ(readFile(dir.file("pic.bmp")), (Bytes{'x', 'y'}));
    EXPECT_EQ(modeOf(dir.file("pic.bmp")), 0640u);
    EXPECT_TRUE(isLink(dir.file("link.bmp")));
    // The rename gives the path a new file: another name of the old one keeps the old bytes.
    EXPECT_EQ(readFile(dir.file("hard.bmp")), (Bytes{1, 2, 3, 4}));
    // A missing target is no error here; the file is created.
    replaceFileAtomically(dir.file("new.bmp"), "z");
    EXPECT_EQ(readFile(dir.file("new.bmp")), (Bytes{'z'}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hard.bmp", "link.bmp", "new.bmp", "pic.bmp"}));
}

TEST(ReplaceFileAtomically, AFileTheUserMayNotWriteIsRefused)
{
    // The folder is writable for everyone, so a rename into it would succeed. The refusal has to
    // come from a look at the file's own permission bits.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    writeFile(dir.file("pic.bmp"), {1, 2});
    ::chmod(dir.file("pic.bmp").c_str(), 0444);
    const std::string text = runUnprivileged([&] { return errorText([&] { replaceFileAtomically(dir.file("pic.bmp"), "new"); }); });
    EXPECT_EQ(text, "File access denied");
    EXPECT_EQ(readFile(dir.file("pic.bmp")), (Bytes{1, 2}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pic.bmp"}));
}

// The export's guarantee: whichever step fails, the file is the old bytes or the new, never a mix,
// and no staged copy stays.
TEST(ReplaceFileAtomically, AFailureAtEachStepLeavesTheOldBytesOrTheNew)
{
    const std::string fresh(70000, 'n');
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed);
        long calls = 0;
        // Each round makes the n-th counted call fail in a new folder, until a round gets through
        // without an error. With four such calls, rounds 1 to 4 fail, round 5 succeeds and calls
        // becomes 4.
        for (long n = 1;; ++n) {
            TempDir dir;
            if (existed) writeFile(dir.file("pic.bmp"), {'o', 'l', 'd'});
            faults::failCall(n);
            const std::string error = errorText([&] { replaceFileAtomically(dir.file("pic.bmp"), fresh); });
            // The fault is switched off before the checks below do file work of their own.
            faults::reset();
            if (error.empty()) {
                calls = n - 1;
                EXPECT_EQ(readFile(dir.file("pic.bmp")), Bytes(fresh.begin(), fresh.end()));
                break;
            }
            // Error 5 is EIO on Linux; the injected error must reach the caller and not be hidden
            // by one from the clean-up.
            EXPECT_EQ(error, "I/O error 5") << n;
            if (existed) {
                EXPECT_EQ(readFile(dir.file("pic.bmp")), (Bytes{'o', 'l', 'd'})) << n;
            }
            // Where no file existed before, a failed attempt must leave the folder empty.
            const std::vector<std::string> expected =
                existed ? std::vector<std::string>{"pic.bmp"} : std::vector<std::string>{};
            EXPECT_EQ(dir.entries(), expected) << n;
        }
        // Guards the test itself: if no call were counted, the first round would succeed and
        // nothing would have been tested.
        EXPECT_GE(calls, 3);
    }
}
