#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/staged_file.h"
#include "platform/strtoint.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

std::string errorText(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(StrToInt, GrammarTable)
{
    const IntCase cases[] = {
        {"0", true, 0},
        {"21", true, 21},
        {"  42", true, 42},
        {"+7", true, 7},
        {"-1", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967295", false, 0},
        {"$FF", true, 255},
        {"xff", true, 255},
        {"X10", true, 16},
        {"0x1A", true, 26},
        {"0XffFFffFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"$100000000", false, 0},
        {"-$1", false, 0},
        {"+0x1", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"12 ", false, 0},
        {"1a", false, 0},
        {"0012", true, 12},
        {"0000000000000000000005", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } else {
            EXPECT_EQ(errorText([&] { StrToInt(c.text); }), std::string("'") + c.text + "' is not a valid integer value");
        }
    }
}

TEST(DictionaryFile, ErrorTexts)
{
    TempDir dir;
    EXPECT_EQ(errorText([&] { DictionaryFile::open(dir.file("missing.txd")); }), "File not found");
    writeFile(dir.file("ro.txd"), {1, 2, 3});
    ::chmod(dir.file("ro.txd").c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_EQ(errorText([&] { DictionaryFile::open(dir.file("ro.txd")); }), "File access denied");
    }
    EXPECT_EQ(errorText([&] { DictionaryFile::open(dir.path()); }), "File access denied");
    EXPECT_EQ(InOutError::fromErrno(ENOSPC).what(), std::string("Disk full"));
    EXPECT_EQ(InOutError::fromErrno(EIO).what(), std::string("I/O error 5"));
}

TEST(DictionaryFile, ShortReadKeepsBytesAndMovesPosition)
{
    DictionaryFile f = DictionaryFile::openMemory("abc");
    f.seek(1);
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(errorText([&] { f.read(buf, 4); }), "Read beyond end of file");
    EXPECT_EQ(std::string(buf, 4), "bcxx");
    EXPECT_EQ(f.position(), 3);
}

TEST(DictionaryFile, SeekPastEndWriteGrowsAndTruncateCuts)
{
    DictionaryFile f = DictionaryFile::openMemory("ab");
    f.seek(4);
    f.write("z", 1);
    EXPECT_EQ(f.size(), 5);
    f.seek(3);
    f.truncate();
    EXPECT_EQ(f.size(), 3);
    char buf[3];
    f.seek(0);
    f.read(buf, 3);
    EXPECT_EQ(std::string(buf, 3), std::string("ab\0", 3));
}

TEST(DictionaryFile, FaultInjectionFailsTheNthCall)
{
    DictionaryFile f = DictionaryFile::openMemory("abcd");
    faults::failCall(2);
    f.seek(0);
    char c;
    EXPECT_EQ(errorText([&] { f.read(&c, 1); }), "I/O error 5");
    f.read(&c, 1);  // only the armed call fails
    EXPECT_EQ(c, 'a');
    faults::reset();
}

TEST(StagedReplacement, CommitReplacesAndKeepsModeAndLinks)
{
    TempDir dir;
    const std::string real = dir.file("real.txd");
    writeFile(real, {1, 2, 3});
    ::chmod(real.c_str(), 0640);
    ASSERT_EQ(::symlink(real.c_str(), dir.file("link.txd").c_str()), 0);
    {
        StagedReplacement staged(dir.file("link.txd"));
        EXPECT_EQ(staged.target(), real);
        DictionaryFile f = DictionaryFile::open(staged.path());
        f.seek(3);
        f.write("\x04", 1);
        f.close();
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
        StagedReplacement staged(dir.file("a.txd"));
        DictionaryFile f = DictionaryFile::open(staged.path());
        f.write("xx", 2);
    }
    EXPECT_EQ(readFile(dir.file("a.txd")), (Bytes{9, 9}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.txd"}));
    EXPECT_EQ(errorText([&] { StagedReplacement s(dir.file("none.txd")); }), "File not found");
}

TEST(Paths, ChangeFileExtAndNamePart)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/pic", "/a/b/pic.bmp"},
        {"/a/b/pic.png", "/a/b/pic.bmp"},
        {"/a/b/pic.tar.gz", "/a/b/pic.tar.bmp"},
        {"/a.dir/pic", "/a.dir/pic.bmp"},
        {"/a/.hidden", "/a/.hidden.bmp"},
        {"pic.BMP", "pic.bmp"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(changeFileExt(in, ".bmp"), out) << in;
    EXPECT_EQ(fileNamePart("/x/y/z.txd"), "z.txd");
    EXPECT_EQ(fileNamePart("z.txd"), "z.txd");
}

TEST(Process, ProgramPathOfARunningProgramWhoseFileWasReplaced)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/pelvanox", "/usr/bin/pelvanox"},
        {"/usr/bin/pelvanox (deleted)", "/usr/bin/pelvanox"},
        {"/opt/my (deleted) tools/pelvanox", "/opt/my (deleted) tools/pelvanox"},
        {" (deleted)", " (deleted)"},
    };
    for (const auto& [link, path] : cases) EXPECT_EQ(programPathFromLink(link), path) << link;
    EXPECT_EQ(ownExecutablePath().front(), '/');
}
