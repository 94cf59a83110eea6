// Undo and redo: every kind of change given back byte for byte and made again, the limits of the
// history, a refusal when another program changed the file, and no folder left behind.
#include "codecs/bmp.h"
#include "editing/document.h"
#include "platform/private_folder.h"
#include "tests/editing/editing_fixtures.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

struct Undoable {
    TempDir dir;
    TempDir cacheDir;
    std::string path = dir.file("t.txd");
    std::string cache = cacheDir.file("pelvanox");
    Document document;

    explicit Undoable(const DictionarySpec& spec)
    {
        writeFile(path, buildDictionary(spec));
        document.enableUndo(cache);
        document.open(path);
    }
    // The entries of the dictionary's folder and of the cache, hidden ones included.
    std::vector<std::string> leftOvers() const
    {
        std::vector<std::string> names;
        for (const std::string& folder : {dir.path(), cache})
            if (std::filesystem::exists(folder))
                for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST(Undo, EveryKindOfChangeComesBackAndGoesAgain)
{
    const struct {
        const char* what;
        std::function<void(Undoable&)> change;
    } changes[] = {
        {"import", [](Undoable& u) {
             Bitmap b(PixelFormat::Bits32, 5, 4);
             saveBmp(b, u.dir.file("in.bmp"));
             u.document.importPicture(1, u.dir.file("in.bmp"), {});
         }},
        {"rename", [](Undoable& u) { u.document.rename(1, NameKind::Texture, "cloud"); }},
        {"alpha used", [](Undoable& u) { u.document.setAlphaUsed(0, false); }},
        {"delete", [](Undoable& u) { u.document.deleteTexture(0); }},
        {"duplicate", [](Undoable& u) { u.document.duplicateTexture(2); }},
        {"new image", [](Undoable& u) { u.document.appendNewImage(); }},
        {"header fields", [](Undoable& u) {
             auto texts = u.document.headerTexts(2);
             texts[15] = "9";
             u.document.writeHeaderFields(2, texts);
         }},
        {"batch import", [](Undoable& u) {
             std::filesystem::create_directory(u.dir.file("in"));
             saveBmp(Bitmap(PixelFormat::Bits32, 2, 2), u.dir.file("in/sky.bmp"));
             u.document.importFolder(u.dir.file("in"), {});
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        Undoable u(threeTextures());
        const Bytes original = readFile(u.path);
        EXPECT_FALSE(u.document.canUndo());
        c.change(u);
        const Bytes changed = readFile(u.path);
        ASSERT_NE(changed, original);
        ASSERT_TRUE(u.document.canUndo());
        u.document.undo();
        EXPECT_EQ(readFile(u.path), original);
        EXPECT_FALSE(u.document.canUndo());
        ASSERT_TRUE(u.document.canRedo());
        u.document.redo();
        EXPECT_EQ(readFile(u.path), changed);
        u.document.undo();
        EXPECT_EQ(readFile(u.path), original);
    }
}

// Several steps go back in order; a new change after an undo drops what was undone.
TEST(Undo, StepsGoBackInOrderAndANewChangeEndsTheRedo)
{
    Undoable u(threeTextures());
    std::vector<Bytes> states{readFile(u.path)};
    u.document.rename(0, NameKind::Texture, "a");
    states.push_back(readFile(u.path));
    u.document.deleteTexture(1);
    states.push_back(readFile(u.path));
    u.document.rename(1, NameKind::Alpha, "b");
    states.push_back(readFile(u.path));
    for (int i = 2; i >= 0; --i) {
        u.document.undo();
        EXPECT_EQ(readFile(u.path), states[static_cast<size_t>(i)]) << i;
    }
    u.document.redo();
    EXPECT_EQ(readFile(u.path), states[1]);
    u.document.appendNewImage();
    EXPECT_FALSE(u.document.canRedo());
    u.document.undo();
    EXPECT_EQ(readFile(u.path), states[1]);
}

TEST(Undo, RefusedWhenAnotherProgramChangedTheFile)
{
    Undoable u(threeTextures());
    u.document.deleteTexture(0);
    Bytes changed = readFile(u.path);
    changed.push_back(0);  // another program appended a byte
    writeFile(u.path, changed);
    try {
        u.document.undo();
        ADD_FAILURE() << "undone";
    } catch (const Refusal& r) {
        EXPECT_STREQ(r.what(), kUndoChangedRefusal);
    }
    EXPECT_EQ(readFile(u.path), changed);
}

TEST(Undo, AtMostFiftyStepsAreKept)
{
    Undoable u(threeTextures());
    for (int i = 0; i < 55; ++i) u.document.rename(0, NameKind::Texture, "n" + std::to_string(i));
    int undone = 0;
    while (u.document.canUndo()) {
        u.document.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(nameText(u.document.row(0).header.texture_name), "n4");
}

// The file a layout change replaced is kept by a hard link beside it, not a copy; the folders go
// with the document, and what a killed window left goes at the next start.
TEST(Undo, KeptFilesAreLinksAndNothingStaysBehind)
{
    std::vector<std::string> afterClose;
    {
        Undoable u(threeTextures());
        struct stat before;
        ASSERT_EQ(::stat(u.path.c_str(), &before), 0);
        u.document.duplicateTexture(0);
        bool linked = false;
        for (const auto& e : std::filesystem::recursive_directory_iterator(u.dir.path())) {
            struct stat st;
            if (::stat(e.path().c_str(), &st) == 0 && st.st_ino == before.st_ino) linked = true;
        }
        EXPECT_TRUE(linked);
        u.document = Document();
        afterClose = u.leftOvers();
        EXPECT_EQ(afterClose, std::vector<std::string>{"t.txd"});

        // A window killed while it held a history: its folders stay, unlocked.
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto* stale = new PrivateFolder(u.dir.path(), ".pelvanox-undo-");
            auto* cached = new PrivateFolder(u.cache, "undo-");
            (void)stale;
            (void)cached;
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_EQ(u.leftOvers().size(), 3u);
        Document next;
        next.enableUndo(u.cache);
        next.open(u.path);
        EXPECT_EQ(u.leftOvers(), std::vector<std::string>{"t.txd"});
    }
}

// The next undo and redo say what they give back.
TEST(Undo, StepsAreNamed)
{
    Undoable u(threeTextures());
    EXPECT_EQ(u.document.undoName(), "");
    u.document.rename(0, NameKind::Texture, "a");
    u.document.duplicateTexture(1);
    EXPECT_EQ(u.document.undoName(), "duplicate");
    u.document.undo();
    EXPECT_EQ(u.document.undoName(), "rename");
    EXPECT_EQ(u.document.redoName(), "duplicate");
}

// A long write told to stop leaves the dictionary as it was, whatever the command.
TEST(Progress, ACancelledWriteLeavesTheFileAsItWas)
{
    Undoable u(threeTextures());
    const Bytes original = readFile(u.path);
    u.document.deleteTexture(0);
    const Bytes changed = readFile(u.path);
    std::vector<size_t> told;
    u.document.setProgress([&](size_t done, size_t total) {
        told.push_back(done);
        EXPECT_LE(done, total);
        return done == 0;  // stop after the first piece
    });
    EXPECT_THROW(u.document.duplicateTexture(0), Cancelled);
    EXPECT_EQ(readFile(u.path), changed);
    EXPECT_THROW(u.document.undo(), Cancelled);
    EXPECT_EQ(readFile(u.path), changed);
    EXPECT_GE(told.size(), 2u);
    u.document.setProgress({});
    u.document.undo();
    EXPECT_EQ(readFile(u.path), original);
    EXPECT_EQ(u.leftOvers().size(), 2u);  // the dictionary and the history's own folder
}
