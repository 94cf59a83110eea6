// Small helpers shared by the editing tests: rows of a dictionary on disk and byte patching.
#pragma once

#include "dictionary/layout.h"
#include "dictionary/opening.h"
#include "editing/document.h"
#include "platform/errors.h"
#include "platform/faults.h"
#include "tests/support/txd_builder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelvanox::test {

// The events a document tells, each as a line ("reset", "appended 0 3", "row 1", "stream lost",
// "stream back", "history", "writable", "read-only: REASON"), while it is subscribed.
class EventLog : public DocumentObserver {
public:
    explicit EventLog(Document& document) : document_(document) { document_.addObserver(*this); }
    ~EventLog() { document_.removeObserver(*this); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    std::vector<std::string> lines;
    long count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }

    void rowsAppended(size_t first, size_t count) override
    {
        lines.push_back("appended " + std::to_string(first) + " " + std::to_string(count));
    }
    void rowsReset() override { lines.push_back("reset"); }
    void rowChanged(size_t row) override { lines.push_back("row " + std::to_string(row)); }
    void streamStateChanged(bool lost) override { lines.push_back(lost ? "stream lost" : "stream back"); }
    void historyChanged() override { lines.push_back("history"); }
    void writableChanged(bool writable, const std::string& reason) override
    {
        lines.push_back(writable ? "writable" : "read-only: " + reason);
    }

private:
    Document& document_;
};

inline std::vector<TextureRecord> rowsOf(const std::string& path)
{
    OpenResult r = indexDictionary(path, [](int64_t) { return false; });
    if (r.error) std::rethrow_exception(r.error);
    return r.rows;
}

inline void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t get32(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
    return v;
}

inline Bytes slice(const Bytes& b, int64_t from, int64_t to)
{
    return Bytes(b.begin() + from, b.begin() + to);
}

inline Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A dictionary as the program leaves it after a layout change: no closing bytes,
// dict_size = length + 12.
inline Bytes rewritten(DictionarySpec spec)
{
    spec.closingBytes = false;
    spec.trailing.clear();
    spec.editorMark = false;
    return buildDictionary(spec);
}

// Three textures of the depths the commands treat differently, as the game writes them.
inline DictionarySpec threeTextures()
{
    DictionarySpec spec;
    spec.textures = {{.name = "road", .alphaName = "roadm", .depth = 8, .width = 4, .height = 2, .seed = 1},
                     {.name = "sky", .depth = 32, .width = 3, .height = 3, .seed = 2},
                     {.name = "grey", .alphaName = "greya", .depth = 16, .width = 2, .height = 2, .seed = 3}};
    return spec;
}

// A file call that fails at each place in turn: `original` is written at dir/t.txd, `run` is
// done once on a document of it to count its file calls and see the bytes it leaves, then again
// for each call with that call failing. Each time the file must hold the old bytes, or the new
// ones when only the reading after the change failed, and nothing may be left beside it.
inline void expectEachFailingCallLeavesOldOrNew(const TempDir& dir, const Bytes& original,
                                                const std::function<void(Document&)>& run)
{
    const std::string path = dir.file("t.txd");
    auto opened = [&] {
        Document d;
        if (auto error = d.open(path)) std::rethrow_exception(error);
        return d;
    };
    writeFile(path, original);
    Document first = opened();
    faults::reset();
    run(first);
    const long calls = faults::callsSinceReset();
    const Bytes changed = readFile(path);
    ASSERT_GT(calls, 3);
    ASSERT_NE(changed, original);
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(n);
        writeFile(path, original);
        Document d = opened();
        faults::failCall(n);
        bool threw = false;
        try {
            run(d);
        } catch (const InOutError&) {
            threw = true;
        }
        faults::reset();
        const Bytes after = readFile(path);
        EXPECT_TRUE(after == original || after == changed);
        EXPECT_TRUE(threw || after == changed);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.txd"});
    }
}

}  // namespace pelvanox::test
