// Changes of an archive stopped at any moment: a failure at each file call in turn, and a kill at
// each call in turn (in a child process). Afterwards the archive lists, the changed entry holds its
// old bytes or its new ones, every other entry its old ones, and the next change leaves the archive
// as the independent reader takes it, with nothing left beside it.
#include "archive/archive_writer.h"
#include "editing/document.h"
#include "platform/errors.h"
#include "platform/faults.h"
#include "tests/archive/archive_fixtures.h"

#include <cctype>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

using Contents = std::map<std::string, Bytes>;

// One row of the table. The tests build the archive anew for each stopped call, so `files`,
// `prepare` and `run` are functions that must give the same result every time; otherwise call n
// would not be the same call as in the dry run.
struct Change {
    const char* what;
    int version;
    std::function<std::vector<ImgFile>()> files;
    std::string changed;   // the entry the change is about; empty when every entry must stay
    std::string untouched; // an entry the next change renames to itself
    std::function<void(const std::string& img)> run;
    std::function<void(const std::string& img)> prepare = {};  // before the change, not stopped
};

// Fills a version 2 directory's first sector: 8 bytes of header and 63 records of 32 bytes make
// 2024 of 2048, so a 64th record no longer fits and the first entry has to give way.
std::vector<ImgFile> sixtyThree()
{
    std::vector<ImgFile> files;
    for (int i = 0; i < 63; ++i) files.push_back({"e" + std::to_string(i), patternBytes(50, static_cast<uint8_t>(i))});
    return files;
}

// Opens and closes its own writer, so the calls stopped in turn include those of opening the
// archive and of letting it go.
void add(const std::string& img, const std::string& name, const Bytes& bytes)
{
    DictionaryFile source = memoryFile(bytes);
    img::ArchiveWriter(img).add(name, source, 0, static_cast<int64_t>(bytes.size()));
}

void replace(const std::string& img, const std::string& name, const Bytes& bytes)
{
    DictionaryFile source = memoryFile(bytes);
    img::ArchiveWriter(img).replace(name, source, 0, static_cast<int64_t>(bytes.size()));
}

// Four entries, b.txd a dictionary of two textures.
std::vector<ImgFile> withDictionary()
{
    std::vector<ImgFile> files = fourEntries();
    DictionarySpec spec;
    spec.textures.push_back({.name = "body", .depth = 32, .width = 8, .height = 8});
    spec.textures.push_back({.name = "glass", .depth = 32, .width = 4, .height = 4, .seed = 3});
    // Index 1 is b.txd, so this depends on the order in which fourEntries lists its files.
    files[1].content = buildDictionary(spec);
    return files;
}

// Gives 13 rows: six for each version and one for version 2 alone. It is called more than once,
// and a test's parameter is an index into the result, so the order must not vary between calls.
std::vector<Change> changes()
{
    std::vector<Change> out;
    for (int version : {1, 2}) {
        out.push_back({"replace", version, fourEntries, "b.txd", "c.dff",
                       [](const std::string& img) { replace(img, "b.txd", renderwareStream(7000, 9)); }});
        // The entry's old state here is to be absent, and for the delete below its new one is;
        // entryIn makes both comparable.
        out.push_back({"add", version, fourEntries, "e.col", "c.dff",
                       [](const std::string& img) { add(img, "e.col", patternBytes(3000, 5)); }});
        out.push_back({"delete", version, fourEntries, "a.txd", "c.dff",
                       [](const std::string& img) { img::ArchiveWriter(img).remove("a.txd"); }});
        out.push_back({"a dictionary edit through ARCHIVE:NAME", version, withDictionary, "b.txd", "c.dff",
                       [](const std::string& img) {
                           Document document;
                           document.open(img + ":b.txd");
                           document.deleteTexture(0);
                       }});
        out.push_back({"a dictionary edit in place through ARCHIVE:NAME", version, withDictionary, "b.txd", "c.dff",
                       [](const std::string& img) {
                           Document document;
                           document.open(img + ":b.txd");
                           document.rename(1, NameKind::Texture, "paint");
                       }});
        // `prepare` removes the 5000-byte "gap" and so leaves a hole of three sectors for the
        // compaction to close. No entry is named as changed, as moving the data must leave all
        // contents as they were.
        out.push_back({"compact", version,
                       [] {
                           auto files = fourEntries();
                           files.insert(files.begin() + 1, {"gap", patternBytes(5000, 6)});
                           return files;
                       },
                       "", "c.dff", [](const std::string& img) { img::ArchiveWriter(img).compact(); },
                       [](const std::string& img) { img::ArchiveWriter(img).remove("gap"); }});
    }
    out.push_back({"add that moves the first entry", 2, sixtyThree, "new.txd", "e7",
                   [](const std::string& img) { add(img, "new.txd", renderwareStream(4000, 3)); }});
    return out;
}

// Each name's sectors as this program's reader lists them (the first entry of a name).
Contents listedContents(const std::string& img)
{
    img::Archive archive = img::Archive::open(img);
    EXPECT_TRUE(archive.directory().sound());
    // A stop may leave one name listed twice, no more; `emplace` below then keeps the first of the
    // two.
    EXPECT_LE(archive.directory().repeats.size(), 1u);
    const Bytes data = readFile(img);
    Contents contents;
    for (const img::Entry& e : archive.directory().entries)
        contents.emplace(e.name, imgSectors(data, {e.name, e.offset, e.size}));
    return contents;
}

// An absent entry becomes nullopt, which equals another nullopt, so "not there" counts as a state
// like any other.
std::optional<Bytes> entryIn(const Contents& c, const std::string& name)
{
    const auto it = c.find(name);
    return it == c.end() ? std::nullopt : std::optional(it->second);
}

// The changed entry is held against both whole states, so a mixture of old and new bytes fails. It
// is then taken out of both maps, and what remains must equal the contents before the change, with
// no name lost or gained.
void expectOldOrNew(const Change& c, const std::string& img, const Contents& before, const Contents& after)
{
    const Contents now = listedContents(img);
    Contents others = now;
    if (!c.changed.empty()) {
        const std::optional<Bytes> entry = entryIn(now, c.changed);
        EXPECT_TRUE(entry == entryIn(before, c.changed) || entry == entryIn(after, c.changed));
        others.erase(c.changed);
    }
    Contents othersBefore = before;
    othersBefore.erase(c.changed);
    EXPECT_EQ(others, othersBefore);
}

// The next change: it repairs what the stopped one left, and the archive reads strictly.
void expectTheNextChangeCleansUp(const Change& c, const TempDir& dir, const std::string& img)
{
    // Renaming an entry to itself is a full change that alters no content, so whatever it puts
    // right is the stopped change's doing.
    img::ArchiveWriter(img).rename(c.untouched, c.untouched);
    EXPECT_NO_THROW(recordsOf(img, c.version));
    // Version 1 is a .dir and an .img, version 2 a single .img; one file more is a leftover copy
    // or reservation.
    EXPECT_EQ(dir.entries().size(), c.version == 1 ? 2u : 1u);
}

struct Outcome {
    Contents before, after;
    long calls = 0;
};

// Runs before a fault is armed, so the set-up itself is not stopped.
std::string prepared(const Change& c, const TempDir& dir)
{
    const std::string img = writeArchive(dir, c.version, c.files());
    if (c.prepare) c.prepare(img);
    return img;
}

Outcome dryRun(const Change& c)
{
    TempDir dir;
    const std::string img = prepared(c, dir);
    Outcome o;
    o.before = contentsOf(img, c.version);
    // Reset after the contents are read, and the count is taken before they are read again, so
    // that only the calls of `run` are counted.
    faults::reset();
    c.run(img);
    o.calls = faults::callsSinceReset();
    o.after = contentsOf(img, c.version);
    return o;
}

}  // namespace

// One test per change, so that the runner spreads them.
class InterruptedArchiveChange : public testing::TestWithParam<size_t> {
protected:
    const Change& change() const { return kChanges[GetParam()]; }
    // Protected, so the instantiation below can't reach it and calls changes() itself for the
    // range and the names.
    static inline const std::vector<Change> kChanges = changes();
};

TEST_P(InterruptedArchiveChange, AFailureAtEachCallLeavesTheOldEntryOrTheNew)
{
    const Change& c = change();
    const Outcome o = dryRun(c);
    // With a count near zero the loop would pass having tried next to nothing.
    ASSERT_GT(o.calls, 5);
    for (long n = 1; n <= o.calls; ++n) {
        SCOPED_TRACE(n);
        TempDir dir;
        const std::string img = prepared(c, dir);
        faults::failCall(n);
        // No exception is demanded: a change may get over a failed call and finish, and the new
        // entry is then an accepted result.
        try {
            c.run(img);
        } catch (const std::exception&) {
            // An injected failure, or what a document makes of it.
        }
        // The checks use files too, so no injected failure may reach them.
        faults::reset();
        expectOldOrNew(c, img, o.before, o.after);
        expectTheNextChangeCleansUp(c, dir, img);
    }
}

TEST_P(InterruptedArchiveChange, AKillAtEachCallLeavesTheOldEntryOrTheNew)
{
    const Change& c = change();
    const Outcome o = dryRun(c);
    for (long n = 1; n <= o.calls; ++n) {
        SCOPED_TRACE(n);
        TempDir dir;
        const std::string img = prepared(c, dir);
        // The child inherits the prepared archive's path and dies in the middle of the change.
        // SIGKILL can't be caught, so no destructor tidies up, unlike after a failed call.
        const pid_t pid = ::fork();
        // The child must not return into the test runner, so it ends by the signal or by `_exit`,
        // which runs no exit handlers and does not flush the output buffers copied from the
        // parent.
        if (pid == 0) {
            faults::raiseAt(n, SIGKILL);
            try {
                c.run(img);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An exit status of 0 means that the child finished before call n, so nothing was
        // interrupted and the round proved nothing.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // No reset is needed here, as the fault was armed in the child's memory only.
        expectOldOrNew(c, img, o.before, o.after);
        expectTheNextChangeCleansUp(c, dir, img);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, InterruptedArchiveChange, testing::Range<size_t>(0, changes().size()),
                         [](const testing::TestParamInfo<size_t>& param) {
                             // GoogleTest takes only letters, digits and underscores in such a
                             // name, and each must be unique, hence the version: "a dictionary
                             // edit through ARCHIVE:NAME" becomes
                             // "a_dictionary_edit_through_ARCHIVE_NAME_v1".
                             const Change c = changes()[param.param];
                             std::string name = std::string(c.what) + "_v" + std::to_string(c.version);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
