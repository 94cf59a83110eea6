// A command stopped at any moment: a failure at each file call in turn, and a signal at each call
// in turn (in a child process), leave the old bytes or the new, and no staged copy once the next
// change of the same file has run.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "tests/editing/editing_fixtures.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

struct Command {
    const char* what;
    std::string file;  // the file the command changes, in the folder
    std::function<void(Document&, const TempDir&)> run;
};

const Command kCommands[] = {
    {"delete", "t.txd", [](Document& d, const TempDir&) { d.deleteTexture(0); }},
    {"import", "t.txd", [](Document& d, const TempDir& dir) { d.importPicture(1, dir.file("in.bmp"), {}); }},
    {"export over a picture", "out.bmp",
     [](Document& d, const TempDir& dir) { d.exportRow(1, PictureMode::Colour, dir.file("out.bmp")); }},
};

// Runs the command in a child that `signal` stops at file call `call`; returns the child's status.
int runStopped(const Command& c, const TempDir& dir, long call, int signal)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        Document d;
        d.open(dir.file("t.txd"));
        faults::raiseAt(call, signal);
        try {
            c.run(d, dir);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

TEST(Interrupted, ASignalAtEachCallLeavesOldOrNewBytesAndNoCopyAfterTheNext)
{
    const Bytes dictionary = buildDictionary(threeTextures());
    for (const Command& c : kCommands) {
        for (int signal : {SIGTERM, SIGKILL}) {
            SCOPED_TRACE(std::string(c.what) + (signal == SIGKILL ? " killed" : " terminated"));
            TempDir dir;
            const Bytes oldPicture = {'o', 'l', 'd'};
            auto reset = [&] {
                writeFile(dir.file("t.txd"), dictionary);
                writeFile(dir.file("out.bmp"), oldPicture);
                saveBmp(Bitmap(PixelFormat::Bits32, 6, 5), dir.file("in.bmp"));
            };
            reset();
            const Bytes before = readFile(dir.file(c.file));
            Document probe;
            probe.open(dir.file("t.txd"));
            faults::reset();
            c.run(probe, dir);
            const long calls = faults::callsSinceReset();
            const Bytes after = readFile(dir.file(c.file));
            ASSERT_GT(calls, 2);
            for (long n = 1; n <= calls; ++n) {
                SCOPED_TRACE(n);
                reset();
                const int status = runStopped(c, dir, n, signal);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                const Bytes now = readFile(dir.file(c.file));
                EXPECT_TRUE(now == before || now == after);
                // the next change of the same file takes any copy the stopped one left
                Document next;
                next.open(dir.file("t.txd"));
                c.run(next, dir);
                EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.bmp", "out.bmp", "t.txd"}));
            }
        }
    }
}

TEST(Interrupted, AFailureAtEachCallOfAnExportKeepsTheOldPicture)
{
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(threeTextures()));
    Document d;
    d.open(dir.file("t.txd"));
    const Bytes old = {'o', 'l', 'd'};
    writeFile(dir.file("out.png"), old);
    faults::reset();
    d.exportRow(1, PictureMode::Colour, dir.file("out.png"));
    const long calls = faults::callsSinceReset();
    ASSERT_GT(calls, 2);
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(n);
        writeFile(dir.file("out.png"), old);
        faults::failCall(n);
        EXPECT_THROW(d.exportRow(1, PictureMode::Colour, dir.file("out.png")), InOutError);
        faults::reset();
        EXPECT_EQ(readFile(dir.file("out.png")), old);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.png", "t.txd"}));
    }
}
