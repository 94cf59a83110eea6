/*
 * Checks the reads, writes, copies and error texts of DictionaryFile, a file with a current
 * position that can lie on disk, in memory or inside a range of another file. Tests set up known
 * bytes, act through one handle, and compare content, size and position afterwards, often through
 * a second route such as readFile or contents. Failures are compared by their text, which
 * errorText catches from the exception. The fault injection counts calls in state that outlives a
 * single file, so the tests that arm it also reset it.
 */
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "tests/support/unprivileged.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// Bytes no two positions of which are likely to agree, so a copy from a wrong offset shows.
std::string patternBytes(size_t n)
{
    std::string out(n, '\0');
    // The fixed start gives the same bytes on each run, so a failure can be repeated.
    uint32_t x = 12345;
    for (auto& c : out) {
        // Unsigned arithmetic, so the product wraps modulo 2^32 by definition and cannot overflow.
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat quickly: its
        // lowest eight bits start over after at most 256 steps, which would hide a copy that is
        // off by that much.
        c = static_cast<char>(x >> 24);
    }
    return out;
}

// Reads the file from its start and then puts the position back, so a test can look at the content
// first and still check the position afterwards. If the read throws, the position is not restored.
std::string contents(DictionaryFile& f)
{
    std::string out(static_cast<size_t>(f.size()), '\0');
    const int64_t at = f.position();
    f.seek(0);
    f.read(out.data(), out.size());
    f.seek(at);
    return out;
}

}  // namespace

TEST(DictionaryFile, ErrorTexts)
{
    TempDir dir;
    EXPECT_EQ(errorText([&] { DictionaryFile::open(dir.file("missing.txd")); }), "File not found");
    writeFile(dir.file("ro.txd"), {1, 2, 3});
    ::chmod(dir.file("ro.txd").c_str(), 0444);
    // Root may open the file whatever its permission bits say, so this refusal can only be
    // expected from other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(errorText([&] { DictionaryFile::open(dir.file("ro.txd")); }), "File access denied");
    }
    EXPECT_EQ(errorText([&] { DictionaryFile::open(dir.path()); }), "File access denied");
    EXPECT_EQ(InOutError::fromErrno(ENOSPC).what(), std::string("Disk full"));
    EXPECT_EQ(InOutError::fromErrno(EIO).what(), std::string("I/O error 5"));
}

TEST(DictionaryFile, ShortReadKeepsBytesAndMovesPosition)
{
    // From position 1 two bytes are left of the four asked for. They are delivered before the
    // exception, the rest of the buffer keeps its old bytes, and the position stands at the end.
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
    // Writing at 4 in a file of two bytes leaves a gap, which reads as zeros: a, b, 0, 0, z.
    // Cutting at position 3 keeps the first zero, so the expected string needs its length given,
    // or it would end at that zero.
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
    // Armed after the file is open, so the seek is call 1 and the read is call 2. The failed read
    // leaves the position at 0, which is why the repeated one gets 'a'.
    faults::failCall(2);
    f.seek(0);
    char c;
    EXPECT_EQ(errorText([&] { f.read(&c, 1); }), "I/O error 5");
    f.read(&c, 1);  // only the armed call fails
    EXPECT_EQ(c, 'a');
    // Clears the count so that nothing armed here reaches a later test.
    faults::reset();
}

TEST(DictionaryFile, ReadOnlyReadsAndRefusesEveryChange)
{
    TempDir dir;
    writeFile(dir.file("a.txd"), {1, 2, 3});
    DictionaryFile f = DictionaryFile::openReadOnly(dir.file("a.txd"));
    uint8_t buf[3];
    f.read(buf, 3);
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes{1, 2, 3}));
    DictionaryFile other = DictionaryFile::openMemory("xyz");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"write", [&] { f.write("z", 1); }},
        {"truncate", [&] { f.truncate(); }},
        {"copyFrom", [&] { f.copyFrom(other, 0, 3); }},
    };
    for (const auto& [name, change] : changes) {
        // Moving the position is still allowed. At 1, a change that slipped through would show on
        // disk: the write would alter the second byte, and the truncate would leave a single one.
        f.seek(1);
        EXPECT_EQ(errorText(change), "File access denied") << name;
    }
    EXPECT_EQ(readFile(dir.file("a.txd")), (Bytes{1, 2, 3}));
    EXPECT_EQ(errorText([&] { DictionaryFile::openReadOnly(dir.file("none.txd")); }), "File not found");
    EXPECT_EQ(errorText([&] { DictionaryFile::openReadOnly(dir.path()); }), "File access denied");
}

// Files on disk take the kernel's copy, memory files the buffered one; every pairing must give
// the same bytes, at the writer's position, with the source's position left alone.
TEST(DictionaryFile, CopyFromWritesTheRangeAtThePosition)
{
    TempDir dir;
    // This comes to 2,621,440 + 7 = 2,621,447 bytes, so the last load of a buffered copy is only
    // partly filled.
    const std::string source = patternBytes((5u << 20) / 2 + 7);  // more than two buffer loads
    writeFile(dir.file("src.txd"), Bytes(source.begin(), source.end()));
    struct Case {
        const char* name;
        bool sourceOnDisk, targetOnDisk;
    } cases[] = {
        {"disk to disk", true, true},
        {"disk to memory", true, false},
        {"memory to disk", false, true},
        {"memory to memory", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryFile from = c.sourceOnDisk ? DictionaryFile::open(dir.file("src.txd")) : DictionaryFile::openMemory(source);
        // Written anew for each case, because the disk case before it made the file longer.
        writeFile(dir.file("dst.txd"), {'h', 'e', 'l', 'l', 'o', '!', '!'});
        DictionaryFile to = c.targetOnDisk ? DictionaryFile::open(dir.file("dst.txd")) : DictionaryFile::openMemory("hello!!");
        // The source stands at 11 while the copied range starts at 3, so a copy that used or moved
        // the source's position would be noticed.
        from.seek(11);
        to.seek(5);
        const int64_t length = static_cast<int64_t>(source.size()) - 3;
        to.copyFrom(from, 3, length);
        EXPECT_EQ(to.position(), 5 + length);
        EXPECT_EQ(from.position(), 11);
        // The copy starts at 5 and so overwrites the two exclamation marks. Comparing inside
        // EXPECT_TRUE keeps a failure from printing megabytes of bytes.
        EXPECT_TRUE(contents(to) == "hello" + source.substr(3));
        to.copyFrom(from, 0, 0);
        EXPECT_EQ(to.size(), 5 + length);
    }
}

TEST(DictionaryFile, CopyFromPastTheEndWritesNothing)
{
    DictionaryFile from = DictionaryFile::openMemory("0123456789");
    DictionaryFile to = DictionaryFile::openMemory("ab");
    to.seek(2);
    // The source has ten bytes. The ranges are one byte too long, one that starts inside and ends
    // at 11, one that starts right at the end, and an empty one whose offset already lies beyond
    // the end.
    const std::pair<int64_t, int64_t> ranges[] = {{0, 11}, {8, 3}, {10, 1}, {11, 0}};
    for (const auto& [offset, length] : ranges) {
        EXPECT_EQ(errorText([&] { to.copyFrom(from, offset, length); }), "Read beyond end of file") << offset;
        // The range is refused before anything is written: for offset 8 two bytes were there to
        // copy, but the target gets none of them. A plain read, in contrast, delivers what there
        // is.
        EXPECT_EQ(contents(to), "ab");
        EXPECT_EQ(to.position(), 2);
    }
}

TEST(DictionaryFile, EachChunkOfABufferedCopyCanFail)
{
    const std::string source = patternBytes(3u << 20);
    auto copyOnce = [&] {
        DictionaryFile from = DictionaryFile::openMemory(source);
        DictionaryFile to = DictionaryFile::openMemory({});
        // Reset after both files are open, so the count covers the copy alone.
        faults::reset();
        to.copyFrom(from, 0, static_cast<int64_t>(source.size()));
        return faults::callsSinceReset();
    };
    const long calls = copyOnce();
    EXPECT_GE(calls, 1 + 2 * 3);  // the call itself, then a read and a write for each of 3 chunks
    // Runs the same copy once for each counted call and makes that call fail. The fault is armed
    // after the opens, matching the place of the reset above, so n goes through the calls copyOnce
    // counted.
    for (long n = 1; n <= calls; ++n) {
        DictionaryFile from = DictionaryFile::openMemory(source);
        DictionaryFile to = DictionaryFile::openMemory({});
        faults::failCall(n);
        EXPECT_EQ(errorText([&] { to.copyFrom(from, 0, static_cast<int64_t>(source.size())); }), "I/O error 5") << n;
        faults::reset();
    }
}

TEST(DictionaryFile, ReopenPathReachesTheSameMemoryFile)
{
    DictionaryFile memory = DictionaryFile::openMemory("abc");
    DictionaryFile again = DictionaryFile::open(memory.reopenPath());
    char buf[3];
    again.read(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    // The second handle began at position 0 and stands at 3 after the read, so the byte is
    // appended. Seeing it through the first handle proves that both share one file and not a copy.
    again.write("d", 1);
    EXPECT_EQ(contents(memory), "abcd");
}

// A range of a file reads and writes as a file of its own: offsets from its first byte, its length
// as its size, nothing outside it reached; the file around it stays as it was.
TEST(DictionaryFile, ARangeIsAFileOfItsOwnInsideAnother)
{
    const std::string whole = patternBytes(100);
    // The range under test covers bytes 20 to 49 of the file, so offset k in it is byte 20 + k of
    // the whole.
    const std::string inside = whole.substr(20, 30);
    const struct {
        const char* what;
        std::function<void(DictionaryFile&)> run;
        std::string error;     // the text it throws, empty for none
        std::string after;     // the whole file afterwards
    } cases[] = {
        {"size and read", [&](DictionaryFile& r) {
             EXPECT_EQ(r.size(), 30);
             EXPECT_EQ(contents(r), inside);
         }, "", whole},
        {"a read past its end keeps the bytes that were there", [&](DictionaryFile& r) {
             std::string got(8, '\0');
             r.seek(26);
             try {
                 r.read(got.data(), got.size());
             } catch (...) {
                 EXPECT_EQ(got.substr(0, 4), inside.substr(26, 4));
                 EXPECT_EQ(r.position(), 30);
                 // Thrown on so that errorText in the loop below gets to compare the message.
                 throw;
             }
         }, "Read beyond end of file", whole},
        {"a write inside it", [](DictionaryFile& r) {
             r.seek(28);
             r.write("AB", 2);
         }, "", whole.substr(0, 48) + "AB" + whole.substr(50)},
        {"a write past its end writes nothing", [](DictionaryFile& r) {
             // 28 + 3 = 31 exceeds the 30 bytes of the range. The write is refused as a whole,
             // even though two bytes would have fitted.
             r.seek(28);
             r.write("ABC", 3);
         }, "Disk full", whole},
        {"a copy into it", [&](DictionaryFile& r) {
             DictionaryFile source = DictionaryFile::openMemory("0123456789");
             // Position 1 is byte 21 of the file, so the five bytes "23456" land on bytes 21 to
             // 25.
             r.seek(1);
             r.copyFrom(source, 2, 5);
         }, "", whole.substr(0, 21) + "23456" + whole.substr(26)},
        {"a copy out of it reads its own offsets", [&](DictionaryFile& r) {
             DictionaryFile out = DictionaryFile::openMemory("");
             out.copyFrom(r, 3, 4);
             EXPECT_EQ(contents(out), inside.substr(3, 4));
         }, "", whole},
        {"it cannot be cut", [](DictionaryFile& r) { r.truncate(); }, "I/O error 22", whole},
        {"a range of the range", [&](DictionaryFile& r) {
             // Offsets add up: the inner range begins at 20 + 5 = byte 25 of the file. The second
             // attempt would end at 25 + 10 = 35, beyond the outer range's 30, and is refused when
             // it is created.
             DictionaryFile inner = DictionaryFile::range(r, 5, 10);
             EXPECT_EQ(contents(inner), inside.substr(5, 10));
             EXPECT_EQ(errorText([&] { DictionaryFile::range(r, 25, 10); }), "I/O error 22");
         }, "", whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir.file("a"), Bytes(whole.begin(), whole.end()));
        DictionaryFile file = DictionaryFile::open(dir.file("a"));
        DictionaryFile range = DictionaryFile::range(file, 20, 30);
        file.close();  // the range has a descriptor of its own
        EXPECT_EQ(errorText([&] { c.run(range); }), c.error);
        // Read from disk and compared as a whole, so a stray write outside the range would show
        // too.
        const Bytes after = readFile(dir.file("a"));
        EXPECT_EQ(std::string(after.begin(), after.end()), c.after);
    }
}

TEST(DictionaryFile, ARangeOfAReadOnlyFileRefusesWrites)
{
    TempDir dir;
    writeFile(dir.file("a"), Bytes(16, 7));
    DictionaryFile file = DictionaryFile::openReadOnly(dir.file("a"));
    // The range takes over the read-only state of the file it was made from.
    DictionaryFile range = DictionaryFile::range(file, 4, 8);
    EXPECT_EQ(errorText([&] { range.write("x", 1); }), "File access denied");
    EXPECT_EQ(readFile(dir.file("a")), Bytes(16, 7));
}

// Only regular files open as dictionaries: a FIFO in the file's place is refused at once, by every
// kind of open, and no open waits for a writer or a reader at its other end.
TEST(DictionaryFile, AFifoIsNoRegularFile)
{
    TempDir dir;
    const std::string fifo = dir.file("t.txd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string expected = fifo + " is not a regular file";
    EXPECT_EQ(errorText([&] { DictionaryFile::openReadOnly(fifo); }), expected);
    EXPECT_EQ(errorText([&] { DictionaryFile::open(fifo); }), expected);
    // Nobody opens the other end of the FIFO in this test, so an open that waited would hang here
    // and not merely fail.
    EXPECT_EQ(errorText([&] { DictionaryFile::create(fifo); }), expected);
}
