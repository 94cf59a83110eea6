// txdtool's editing commands: each runs the editing function on the row it names, with the exit
// codes and messages of the tool.
#include "codecs/bmp.h"
#include "codecs/png.h"
#include "platform/dictionary_lock.h"
#include "tests/tools/txdtool_runner.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The offsets expected in this file follow from these two. Road's data is 1024 bytes of palette, 4
// more bytes and 4 pixels, 1032 in all; sky's is 4 bytes and 2 pixels of 4 bytes, 12 in all. Road
// starts at 140 and ends at 1172, and sky starts 124 bytes later, at 1296.
DictionarySpec twoTextures()
{
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm", .depth = 8, .width = 2, .height = 2},
                     {.name = "sky", .alphaName = "skya", .depth = 32, .width = 2, .height = 1}};
    return spec;
}

// Gives standard output alone. A list that fails shows up as text that differs from the expected
// one.
std::string listed(const std::string& path) { return txdtool({"list", path}).out; }

}  // namespace

TEST(TxdtoolEdit, CommandsChangeTheFileAsTheListThenShows)
{
    const std::string heading = "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend\n";
    // Road comes first in the file, so changes to row 2 or additions at the end leave this line as
    // it is.
    const std::string road = "road\troadm\t8\t2\t2\t140\t1032\t1172\n";
    // Expected offsets come from the sizes: the new 64x64 image takes 4 + 64 * 64 * 4 = 16388
    // bytes, from 1432 to 17820. Deleting road moves sky up to 140. The name byte 0xe9 is listed
    // as the four characters \xe9.
    const struct {
        std::vector<std::string> args;  // FILE stands for the dictionary
        std::string list;                // what list prints afterwards
    } cases[] = {
        {{"rename", "FILE", "2", "cloud\xe9"}, road + "cloud\\xe9\tskya\t32\t2\t1\t1296\t12\t1308\n"},
        {{"rename-alpha", "FILE", "1", ""}, "road\t\t8\t2\t2\t140\t1032\t1172\nsky\tskya\t32\t2\t1\t1296\t12\t1308\n"},
        {{"delete", "FILE", "1"}, "sky\tskya\t32\t2\t1\t140\t12\t152\n"},
        {{"duplicate", "FILE", "1"},
         road + "sky\tskya\t32\t2\t1\t1296\t12\t1308\nroad\troadm\t8\t2\t2\t1432\t1032\t2464\n"},
        {{"new-image", "FILE"},
         road + "sky\tskya\t32\t2\t1\t1296\t12\t1308\nnew_image\tnew_image_alpha\t32\t64\t64\t1432\t16388\t17820\n"},
        {{"import", "FILE", "2", "IN", "--flip"}, road + "sky\tskya\t32\t3\t2\t1296\t28\t1324\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempDir dir;
        // Each case gets a dictionary of its own, so no command sees what an earlier one changed.
        writeFile(dir.file("t.txd"), buildDictionary(twoTextures()));
        // At 3x2 the picture differs in size from sky's 2x1, so the import shows in the list: 4 +
        // 6 * 4 = 28 bytes.
        saveBmp(Bitmap(PixelFormat::Bits32, 3, 2), dir.file("in.bmp"));
        std::vector<std::string> args = c.args;
        // The real paths exist only once this pass has its TempDir, so the placeholders are filled
        // in on a copy of the arguments.
        for (auto& a : args) {
            if (a == "FILE") a = dir.file("t.txd");
            if (a == "IN") a = dir.file("in.bmp");
        }
        const ProcessResult r = txdtool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(listed(dir.file("t.txd")), heading + c.list);
    }
}

TEST(TxdtoolEdit, AlphaUsedWritesTheTwoFields)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    const Bytes before = buildDictionary(twoTextures());
    writeFile(path, before);
    ASSERT_EQ(txdtool({"alpha-used", path, "2", "off"}).exitCode, 0);
    Bytes expected = before;
    // Sky's data starts at 1296 and its headers take the 124 bytes before that. The raster format
    // lies 108 bytes into them, at 1280, and has_alpha 4 bytes further on.
    const size_t at = 1296 - 124 + 108;
    // The number is stored low byte first, so 0x0600 is the bytes 00 06.
    expected[at] = 0x00, expected[at + 1] = 0x06;  // raster_format 0x0600
    expected[at + 4] = 0;                           // has_alpha 0
    // Comparing the whole file shows that no other byte changed, the pixels' own alpha bytes
    // included.
    EXPECT_EQ(readFile(path), expected);
}

TEST(TxdtoolEdit, HeaderPrintsTheGridAndEditsNamedCells)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    writeFile(path, buildDictionary(twoTextures()));
    ProcessResult r = txdtool({"header", path, "2"});
    EXPECT_EQ(r.exitCode, 0);
    // One line for each field, a label, a tab and the value as an unsigned decimal. The labels are
    // odd but fixed text; the edits below name the fields by other keys, such as mip_count for
    // number '1'.
    EXPECT_EQ(r.out,
              "special 1:\t3\nspecial 2:\t0\nspecial 3:\t134283263\nnumber 21 :\t21\nU1\t124\nflags:\t134283263\n"
              "number 1:\t1\nU2\t100\nblend factor?\t134283263\nflags 1\t8\n16 bit special\t4354\n"
              "alpha special\t1280\nuses alpha?\t1\nnumber '1'\t1\nnumber '4'\t4\nnumber '0'\t0\n");
    // an edit that breaks the reading is refused unless forced, the file as it was
    const Bytes original = readFile(path);
    // Both edits come in one command and only lead_type is refused, yet mip_count isn't written
    // either: the command applies as a whole or not at all.
    r = txdtool({"header", path, "2", "mip_count=-1", "lead_type=-1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "this field is texture 1's extension chunk type: the file will no longer read as a well-formed "
                     "stream\n");
    EXPECT_EQ(readFile(path), original);
    r = txdtool({"header", path, "2", "mip_count=-1", "lead_type=-1", "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = txdtool({"header", path, "2"});
    // The -1 wraps to the width of its field: 4294967295 in 32 bits here, 255 in the 8 bits of
    // mip_count below.
    EXPECT_NE(r.out.find("special 1:\t4294967295\n"), std::string::npos);
    EXPECT_NE(r.out.find("number '1'\t255\n"), std::string::npos);
    // the shown 4294967295 blocks no edit of another field; a value a u8 can't hold is refused
    r = txdtool({"header", path, "2", "compression=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Read again because the compression edit has just changed the file; the refused edit has to
    // leave this state, not the first one.
    const Bytes held = readFile(path);
    r = txdtool({"header", path, "2", "compression=300"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "'300' is not a valid integer value\n");
    EXPECT_EQ(readFile(path), held);
}

// A rename to a name another texture holds goes ahead with a warning; list says which rows share a
// name; a name longer than 31 bytes is refused with the file as it was.
TEST(TxdtoolEdit, NamesTheGameReads)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    DictionarySpec spec;
    // Rows 2 and 4 share a name from the start, so list has a pair to report that no rename made.
    spec.textures = {{.name = "wall"}, {.name = "sky"}, {.name = "road"}, {.name = "sky"}};
    writeFile(path, buildDictionary(spec));
    ProcessResult r = txdtool({"rename", path, "3", "wall"});
    EXPECT_EQ(r.exitCode, 0);
    // The warning is about the new name only, though the two rows named sky clash as well. The
    // exit code stays 0 because the rename is done.
    EXPECT_EQ(r.err, "another texture is named wall: the game takes the first\n");
    r = txdtool({"list", path});
    // The warnings go to standard error, so the table on standard output stays clear for scripts.
    // Each pair names its rows, counted from 1.
    EXPECT_EQ(r.err, "rows 1 and 3 are both named wall: the game takes the first\n"
                     "rows 2 and 4 are both named sky: the game takes the first\n");
    const Bytes held = readFile(path);
    // 32 bytes is one over the limit, and the 31 at the end of the test is the longest name that
    // fits.
    r = txdtool({"rename", path, "1", std::string(32, 'x')});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "names hold at most 31 bytes\n");
    EXPECT_EQ(readFile(path), held);
    // Row 1 gives up the name wall here, which ends that clash. The pair named sky remains, but
    // rename says nothing of names it didn't set.
    EXPECT_EQ(txdtool({"rename", path, "1", std::string(31, 'x')}).err, "");
}

TEST(TxdtoolEdit, FailuresAndUsage)
{
    TempDir dir;
    const std::string path = dir.file("t.txd");
    const Bytes bytes = buildDictionary(twoTextures());
    writeFile(path, bytes);
    DictionarySpec one;
    // With a single texture the delete of row 1 would empty the dictionary, which is refused.
    one.textures = {{.name = "only"}};
    const Bytes oneBytes = buildDictionary(one);
    writeFile(dir.file("one.txd"), oneBytes);
    // The same 32 bit picture is wrong for row 1, which is 8 bit, and has a depth that fits row 2,
    // where the unknown option --mirror is what fails.
    saveBmp(Bitmap(PixelFormat::Bits32, 2, 2), dir.file("in32.bmp"));
    // Exit 1 is a command that was understood but refused or failed, with its message given in
    // full. Exit 2 is a wrong command line: a row outside 1 to 2, a missing argument, an unknown
    // option or field, or a field without its =.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string err;  // empty: a usage line
    } cases[] = {
        {{"delete", dir.file("one.txd"), "1"}, 1, "wanna get shot? you need at least one image!\n"},
        {{"import", path, "1", dir.file("in32.bmp")}, 1, "you need a 8 bit image...\n"},
        {{"import", path, "2", dir.file("missing.bmp")}, 1, "File not found\n"},
        {{"rename", dir.file("missing.txd"), "1", "x"}, 1, "File not found\n"},
        {{"duplicate", path, "3"}, 2, ""},
        {{"delete", path, "0"}, 2, ""},
        {{"rename", path, "1"}, 2, ""},
        {{"alpha-used", path, "1", "yes"}, 2, ""},
        {{"import", path, "2", dir.file("in32.bmp"), "--mirror"}, 2, ""},
        {{"header", path, "1", "width=5"}, 2, ""},
        {{"header", path, "1", "lead_type"}, 2, ""},
        {{"new-image"}, 2, ""},
    };
    for (const auto& c : cases) {
        // The third argument is what tells the cases apart, but new-image has only one, hence the
        // size check.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 2 ? c.args[2] : ""));
        const ProcessResult r = txdtool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // rfind with position 0 looks only at the very start, so this asks whether the text begins
        // with the command's own usage line.
        if (c.err.empty()) EXPECT_EQ(r.err.rfind("usage: txdtool " + c.args[0], 0), 0u) << r.err;
        else EXPECT_EQ(r.err, c.err);
    }
    // The cases share these files, so one comparison at the end covers them all: no failure may
    // have written anything.
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(readFile(dir.file("one.txd")), oneBytes);
    // Nothing is left behind either: no missing.txd was created by the rename, and no temporary
    // file remains.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in32.bmp", "one.txd", "t.txd"}));
}

TEST(TxdtoolEdit, NewWritesTheDictionaryUnderItsTxdName)
{
    TempDir dir;
    const ProcessResult r = txdtool({"new", dir.file("made.bmp")});
    EXPECT_EQ(r.exitCode, 0);
    // The name given ends in .bmp, and the extension is replaced, not added to. The path printed
    // is the one really written, so a script can pick it up.
    EXPECT_EQ(r.out, dir.file("made.txd") + "\n");
    EXPECT_EQ(readFile(dir.file("made.txd")).size(), 16552u);  // one placeholder in a well-formed stream
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"made.txd"});
}

// A picture read to its end from standard input ("-") or from a FIFO: one whole goes in, one cut
// short is refused with its codec's text and leaves the dictionary as it was.
TEST(TxdtoolEdit, ImportTakesAPictureFromAPipeOrAFifo)
{
    // Both pictures are 3x2, so each good import gives the same list line whichever codec read it.
    const std::string png = encodePng(Bitmap(PixelFormat::Bits32, 3, 2));
    const std::string bmp = encodeBmp(Bitmap(PixelFormat::Bits32, 3, 2));
    // The PNG loses its second half. The BMP loses only its last 4 bytes, a single 32 bit pixel,
    // so even a small shortfall has to be noticed.
    const struct {
        const char* what;
        bool fifo;
        std::string picture;
        int exitCode;
        std::string err;
    } cases[] = {
        {"png on standard input", false, png, 0, ""},
        {"png from a fifo", true, png, 0, ""},
        {"bmp from a fifo", true, bmp, 0, ""},
        {"png cut short", false, png.substr(0, png.size() / 2), 1, "PNG image is not valid\n"},
        {"bmp cut short", true, bmp.substr(0, bmp.size() - 4), 1, "Bitmap image is not valid\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        const Bytes before = buildDictionary(twoTextures());
        writeFile(path, before);
        ProcessResult r;
        if (c.fifo) {
            const std::string fifo = dir.file("in.fifo");
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            // Opening and filling a FIFO needs both ends at work at once, and txdtool below
            // doesn't return until it has read to the end. The writing therefore runs on a thread
            // of its own.
            std::thread writer([&] {
                // Waits for the reader without blocking for ever when none comes.
                int fd = -1;
                // At 10 ms a try, 1000 tries give the reader about 10 seconds to open its end.
                for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
                    // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody has
                    // it open for reading, so the loop can try again. O_CLOEXEC keeps the
                    // descriptor out of programs started from here, where a copy of the write end
                    // would hold back the end of file.
                    fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (fd < 0) return;
                ::fcntl(fd, F_SETFL, 0);
                // The flags are back to 0, so write now waits for room in the pipe. It may still
                // take only part of the picture, so at moves on by the count it returns. The close
                // that follows is what gives the reader its end of file.
                for (size_t at = 0; at < c.picture.size();) {
                    const ssize_t n = ::write(fd, c.picture.data() + at, c.picture.size() - at);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
                ::close(fd);
            });
            r = txdtool({"import", path, "2", fifo});
            // The thread uses fifo and c by reference, and a std::thread destroyed before it is
            // joined ends the program, so the join comes before this block is left.
            writer.join();
        } else {
            // The second argument of the helper is what the tool reads on standard input.
            r = txdtool({"import", path, "2", "-"}, c.picture);
        }
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err, c.err);
        if (c.exitCode == 0) {
            EXPECT_EQ(listed(path), "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend\n"
                                    "road\troadm\t8\t2\t2\t140\t1032\t1172\nsky\tskya\t32\t3\t2\t1296\t28\t1324\n");
        } else {
            EXPECT_EQ(readFile(path), before);
        }
    }
}

// A change that comes while another one holds the dictionary's lock waits its turn, then applies to
// what the first left; new writes over an existing file only under its lock too.
TEST(TxdtoolEdit, AChangeWaitsForTheLockThenAppliesToWhatTheFirstLeft)
{
    // This is what the first change leaves. Its third row doesn't exist in the file the second
    // command finds when it starts.
    DictionarySpec three = twoTextures();
    three.textures.push_back({.name = "sea", .alphaName = "seaa", .depth = 32, .width = 1, .height = 1});
    // Renaming row 3 can succeed only if the file is read after the lock is taken, since before
    // that it has two rows. For new, one placeholder replaces all three textures, from 140 to 140
    // + 16388 = 16528.
    const struct {
        std::vector<std::string> args;  // FILE stands for the dictionary
        std::string list;                // what list prints afterwards, without its heading
    } cases[] = {
        {{"rename", "FILE", "3", "cloud"},
         "road\troadm\t8\t2\t2\t140\t1032\t1172\nsky\tskya\t32\t2\t1\t1296\t12\t1308\n"
         "cloud\tseaa\t32\t1\t1\t1432\t8\t1440\n"},
        {{"new", "FILE"}, "new_image\tnew_image_alpha\t32\t64\t64\t140\t16388\t16528\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        const Bytes before = buildDictionary(twoTextures());
        writeFile(path, before);
        std::vector<std::string> args = c.args;
        for (auto& a : args)
            if (a == "FILE") a = path;
        // Held through a pointer so that it can be let go in the middle of the pass, by reset, and
        // not at the end of the scope.
        auto first = std::make_unique<DictionaryLock>(path);
        ProcessResult r;
        // txdtool returns only when the command has ended, and the command waits for the lock held
        // here. Running it on this thread would block the test for good.
        std::thread second([&] { r = txdtool(args); });
        // Gives the command time to start and reach the lock; without the pause the check below
        // would pass simply because nothing had run yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(readFile(path), before);  // nothing written while the first holds the lock
        // Written while the lock is still held, so the second command can't see the file before
        // this change is complete.
        writeFile(path, buildDictionary(three));
        // The lock has to go before the join, as the thread ends only after the command has got
        // its turn. r is read after the join, when the thread no longer writes it.
        first.reset();
        second.join();
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(listed(path), "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend\n" + c.list);
    }
}
