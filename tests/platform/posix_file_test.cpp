/*
 * Checks path resolution, whole-file reading and folder creation against real files in a temporary
 * folder. Failures are compared by message, so the tests also fix which text a caller gets for
 * each kind of obstacle.
 */
#include "platform/errors.h"
#include "platform/posix_file.h"
#include "tests/support/unprivileged.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

TEST(PosixFile, FileBehindLinksFollowsEveryLinkAlsoToAMissingFile)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    writeFile(dir.file("sub/real.txd"), {1});
    // A relative link text counts from the folder that holds the link, so "sub/up" needs
    // "../sub/real.txd". The loop pair can be made because symlink doesn't check that its target
    // exists.
    const std::pair<const char*, const char*> links[] = {
        {"direct", "sub/real.txd"},   {"chain", "direct"},        {"dangling", "sub/none.txd"},
        {"lsub", "sub"},              {"viaFolder", "lsub/x.txd"}, {"loop1", "loop2"},
        {"loop2", "loop1"},           {"sub/up", "../sub/real.txd"},
    };
    for (const auto& [link, text] : links) ASSERT_EQ(::symlink(text, dir.file(link).c_str()), 0);
    struct Case {
        const char* path;
        const char* target;  // relative to dir; "!" + text when it throws
    } cases[] = {
        {"sub/real.txd", "sub/real.txd"},
        {"direct", "sub/real.txd"},
        {"chain", "sub/real.txd"},
        {"sub/up", "sub/real.txd"},
        {"lsub/real.txd", "sub/real.txd"},
        {"dangling", "sub/none.txd"},
        {"viaFolder", "sub/x.txd"},
        {"new.txd", "new.txd"},
        {"loop1", "!I/O error 40"},
    };
    for (const auto& c : cases) {
        std::string got;
        // errorText catches the exception and got then stays empty; the loop case expects error
        // 40, which is ELOOP on Linux.
        const std::string error = errorText([&] { got = fileBehindLinks(dir.file(c.path)); });
        if (c.target[0] == '!')
            EXPECT_EQ(error, c.target + 1) << c.path;
        else
            EXPECT_EQ(got, dir.file(c.target)) << c.path << " " << error;
    }
    // A path whose folder is missing comes back unchanged instead of failing.
    EXPECT_EQ(fileBehindLinks("/no/such/folder/a.txd"), "/no/such/folder/a.txd");
}

TEST(PosixFile, ReadWholeFileTellsMissingFromUnreadable)
{
    TempDir dir;
    writeFile(dir.file("a"), {'h', 'i'});
    writeFile(dir.file("big"), Bytes(11, 'x'));
    EXPECT_EQ(readWholeFile(dir.file("a"), 10), "hi");
    EXPECT_EQ(readWholeFile(dir.file("none"), 10), std::nullopt);
    // Here "a" is a file, not a folder, and the path below it counts as missing, not as an error.
    EXPECT_EQ(readWholeFile(dir.file("a/b"), 10), std::nullopt);
    // Eleven bytes against a limit of ten: the file is refused, not cut short.
    EXPECT_EQ(errorText([&] { readWholeFile(dir.file("big"), 10); }), "Disk full");
    EXPECT_EQ(errorText([&] { readWholeFile(dir.path(), 10); }), "File access denied");
}

TEST(PosixFile, MakeFoldersMakesTheMissingOnesAndRefusesAFileInTheWay)
{
    TempDir dir;
    makeFolders(dir.file("a/b/c"));
    // The second call finds the folders in place and must succeed.
    makeFolders(dir.file("a/b/c"));
    EXPECT_TRUE(isFolder(dir.file("a/b/c")));
    writeFile(dir.file("f"), {1});
    EXPECT_EQ(errorText([&] { makeFolders(dir.file("f/g")); }), "File not found");
}
