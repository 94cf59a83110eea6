#include "platform/dictionary_file.h"
#include "platform/staged_file.h"
#include "tests/platform/platform_helpers.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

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
