// What a document tells the views that follow it, command by command.
#include "editing/document.h"
#include "tests/editing/editing_fixtures.h"

#include <sys/stat.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

using Lines = std::vector<std::string>;

// Two small textures give rows 0 and 1, so the counts in the expected lines are easy to follow: 1
// row after a delete, 3 after a duplicate, 2 again after its undo.
DictionarySpec streamOfTwo()
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::R8888, "a", 4, 4), pcTexture(PcFormat::R8888, "b", 4, 4)};
    return spec;
}

}  // namespace

TEST(DocumentEvents, EachCommandTellsWhatChanged)
{
    // The told lines are compared in full and in order, so an extra event fails a case as much as
    // a missing one. "appended 0 3" is the first row and the number of rows. Closing tells
    // "history" only in the case that changed something first.
    const struct {
        const char* what;
        std::function<void(Document&)> run;
        Lines told;
    } cases[] = {
        {"rename: one row, one step", [](Document& d) { d.rename(1, NameKind::Texture, "new"); }, {"history", "row 1"}},
        {"a rename to the stored name tells nothing",
         [](Document& d) { d.rename(1, NameKind::Texture, d.storedName(1, NameKind::Texture)); }, {}},
        {"alpha used", [](Document& d) { d.setAlphaUsed(0, false); }, {"history", "row 0"}},
        {"delete: the rows read again", [](Document& d) { d.deleteTexture(0); }, {"history", "appended 0 1", "reset"}},
        {"a refused change tells nothing", [](Document& d) { d.setMipChain(0, false); }, {}},
        {"undo of a layout change",
         [](Document& d) {
             d.duplicateTexture(0);
             d.undo();
         },
         {"history", "appended 0 3", "reset", "history", "appended 0 2", "reset"}},
        {"a header write that breaks the stream, and its undo",
         [](Document& d) {
             auto texts = d.headerTexts(1);
             texts[4] = "7";  // native_size
             d.writeHeaderFields(1, texts, true);
             d.undo();
         },
         {"history", "appended 0 2", "reset", "stream lost", "history", "appended 0 2", "reset", "stream back"}},
        {"close", [](Document& d) { d.close(); }, {"reset", "read-only: "}},
        {"close after a change",
         [](Document& d) {
             d.setAlphaUsed(0, false);
             d.close();
         },
         {"history", "row 0", "reset", "history", "read-only: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Locals go in reverse order, so the log ends before the document it follows, and the
        // document before the directories that hold its files.
        TempDir dir, cache;
        writeFile(dir.file("t.txd"), buildDictionary(streamOfTwo()));
        Document d;
        d.enableUndo(cache.path());
        ASSERT_FALSE(d.open(dir.file("t.txd")));
        // The log starts after the opening, which keeps the events of opening out of the expected
        // lines.
        const EventLog events(d);
        // The refused case throws here. Its exception is dropped because the test is about what
        // was told up to then; an exception of another type still fails the test.
        try {
            c.run(d);
        } catch (const Refusal&) {
        }
        EXPECT_EQ(events.lines, c.told);
    }
}

TEST(DocumentEvents, OpeningTellsTheRowsAsTheyAreReadAndWhetherChangesMayBeWritten)
{
    // 5000 rows do not fit one batch of 4096, so a second event must start at row 4096 with the
    // 904 that remain.
    DictionarySpec many;
    many.closingBytes = false;  // no stream: read by position
    for (int i = 0; i < 5000; ++i) many.textures.push_back({.name = "t" + std::to_string(i), .depth = 8, .width = 1, .height = 1});
    // The shortened bytes end in texture 2, counted from 1 in the message, which is row 1. So just
    // row 0 is told before the document turns read-only.
    DictionarySpec cut = threeTextures();
    const Bytes whole = buildDictionary(cut);
    const struct {
        const char* what;
        Bytes bytes;
        mode_t mode;
        Lines told;
    } cases[] = {
        {"a stream", buildDictionary(streamOfTwo()), 0644, {"appended 0 2", "reset", "writable"}},
        {"a long walk by position, in batches", buildDictionary(many), 0644,
         {"appended 0 4096", "appended 4096 904", "reset", "writable"}},
        {"a file cut inside its last texture", Bytes(whole.begin(), whole.end() - 200), 0644,
         {"appended 0 1", "reset", "read-only: this dictionary is damaged: it ends at byte 1300 inside texture 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, cache;
        writeFile(dir.file("t.txd"), c.bytes);
        Document d;
        d.enableUndo(cache.path());
        // Here the log must exist before the opening, whose own events are what is compared.
        const EventLog events(d);
        d.open(dir.file("t.txd"));
        EXPECT_EQ(events.lines, c.told);
    }
}

// An observer that leaves while it is told does not stop the others from being told.
TEST(DocumentEvents, AnObserverMayLeaveWhileItIsTold)
{
    struct Leaving : DocumentObserver {
        Document* document = nullptr;
        int told = 0;
        void rowsReset() override
        {
            ++told;
            // This changes the document's set of observers in the middle of a notification.
            document->removeObserver(*this);
        }
    };
    TempDir dir;
    writeFile(dir.file("t.txd"), buildDictionary(streamOfTwo()));
    Document d;
    Leaving first;
    first.document = &d;
    // The leaving observer is added ahead of the log: a walk that lost its place after the removal
    // would pass over the one that follows.
    d.addObserver(first);
    const EventLog second(d);
    d.open(dir.file("t.txd"));
    // The second reset reaches the log but not the observer that left, hence counts of 2 and 1.
    d.reload();
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.count("reset"), 2);
}
