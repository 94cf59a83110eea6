// Directories read from hostile bytes: the sound entries and a clear account of the rest, never a
// crash or an allocation beyond the file; what they say of holes, order and duplicate names; and
// where a RenderWare stream stored in an entry ends.
#include "archive/directory.h"
#include "archive/stream_end.h"
#include "tests/support/img_reader.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The view owns nothing: it is valid only while `b` lives. Calls below pass temporaries to it,
// which last until the end of the full expression, so use its result within the same call and
// don't store it.
std::string_view view(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Nothing is put between the parts and nothing is padded, so a part of odd length shifts the
// total: two 32-byte records and 7 loose bytes give the 71 bytes one case below expects.
Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A version 2 file of `sectors` sectors whose first bytes are the header and records.
Bytes version2File(uint32_t count, const std::vector<Bytes>& records, size_t sectors)
{
    // The larger of the two sizes is taken so that a small `sectors` can't cut records off. The
    // filler is not zero, so bytes read beyond the records don't pass for empty fields.
    Bytes file = imgVersion2Head(count, records);
    file.resize(std::max(file.size(), sectors * kImgSector), 0x5A);
    return file;
}

// The archive's size is the length of the bytes given, so entries are judged against exactly what
// the case built.
img::Directory readV2(const Bytes& file) { return img::readVersion2(view(file), static_cast<int64_t>(file.size())); }

// Keeps the directory's order and its repeated names, both of which the cases compare.
std::vector<std::string> namesOf(const img::Directory& d)
{
    std::vector<std::string> names;
    for (const img::Entry& e : d.entries) names.push_back(e.name);
    return names;
}

// `directory` is already parsed when the table is built, so an exception from a reader ends the
// test before any case is named. `sound` lists the expected names in directory order, and
// `problems` is the whole expected account, text and order included.
struct HostileCase {
    const char* what;
    img::Directory directory;
    std::vector<std::string> sound;
    std::vector<std::string> problems;
};

// An entry competes only with those accepted before it. With a at sectors 0-1, b at 1-2 and c at
// 2, b is refused for touching a, and c stays sound because a refused b occupies nothing. The
// directory's order decides, not the place in the data: "inner", listed first, wins over the
// "outer" that encloses it.
std::vector<HostileCase> hostileCases()
{
    // A version 1 directory is a file of its own, so `sectors` sizes only the data and an entry
    // may start at sector 0. In version 2 the directory takes the first sectors, and an entry at 0
    // overlaps it.
    const auto v1 = [](const std::vector<Bytes>& records, size_t sectors) {
        return img::readVersion1(view(concat(records)), static_cast<int64_t>(sectors * kImgSector));
    };
    // Offsets and sizes are in sectors, and the messages number entries from 1. In the case out of
    // data order, "across" covers sectors 3-4 and meets both "between" (2-3) and "late" (4); the
    // account names "between", entry 4. A count of 5 in a file of 72 bytes leaves room for (72 -
    // 8) / 32 = 2 records.
    return {
        {"a sound version 2 directory",
         readV2(version2File(2, {imgRecordVersion2(1, 1, 0, "a.txd"), imgRecordVersion2(2, 2, 0, "b.dff")}, 4)),
         {"a.txd", "b.dff"}, {}},
        {"a sound version 1 directory", v1({imgRecordVersion1(0, 2, "a.txd"), imgRecordVersion1(2, 1, "b.dff")}, 3),
         {"a.txd", "b.dff"}, {}},
        {"a .dir whose length is no multiple of 32",
         img::readVersion1(view(concat({imgRecordVersion1(0, 1, "a"), imgRecordVersion1(1, 1, "b"), Bytes(7, 1)})),
                           2 * kImgSector),
         {"a", "b"}, {"the directory's length, 71 bytes, is not a multiple of 32"}},
        {"entries past the end",
         v1({imgRecordVersion1(0, 1, "a"), imgRecordVersion1(1, 5, "long"), imgRecordVersion1(0xFFFFFFFF, 0xFFFFFFFF, "far")}, 3),
         {"a"}, {"entry 2 lies past the end of the archive", "entry 3 lies past the end of the archive"}},
        {"overlapping entries",
         v1({imgRecordVersion1(0, 2, "a"), imgRecordVersion1(1, 2, "b"), imgRecordVersion1(2, 1, "c"), imgRecordVersion1(3, 1, "d")}, 4),
         {"a", "c", "d"}, {"entry 2 overlaps entry 1"}},
        {"an entry inside one before it", v1({imgRecordVersion1(3, 1, "inner"), imgRecordVersion1(0, 6, "outer")}, 6),
         {"inner"}, {"entry 2 overlaps entry 1"}},
        {"overlaps found after an entry out of data order",
         v1({imgRecordVersion1(4, 1, "late"), imgRecordVersion1(0, 2, "early"), imgRecordVersion1(1, 1, "over"),
             imgRecordVersion1(2, 2, "between"), imgRecordVersion1(3, 2, "across")}, 5),
         {"late", "early", "between"}, {"entry 3 overlaps entry 2", "entry 5 overlaps entry 4"}},
        {"a count larger than the file",
         readV2(imgVersion2Head(5, {imgRecordVersion2(0, 0, 0, "a"), imgRecordVersion2(0, 0, 0, "b")})), {"a", "b"},
         {"the directory counts 5 entries, but the file has room for 2"}},
        {"names without a NUL", v1({imgRecordVersion1(0, 1, std::string(24, 'n')), imgRecordVersion1(1, 1, "ok")}, 2),
         {"ok"}, {"entry 1 has no NUL within the 24 bytes of its name"}},
        {"junk after the NUL is no part of the name", v1({imgRecordVersion1(0, 1, std::string("a.txd\0junk!", 11))}, 1),
         {"a.txd"}, {}},
        {"an entry without a name", v1({imgRecordVersion1(0, 1, ""), imgRecordVersion1(1, 1, "b")}, 2), {"b"},
         {"entry 1 has no name"}},
        {"an entry over the version 2 directory",
         readV2(version2File(2, {imgRecordVersion2(0, 1, 0, "over"), imgRecordVersion2(1, 1, 0, "b")}, 2)), {"b"},
         {"entry 1 overlaps the directory"}},
        {"the size in archive stands in for a streaming size of 0",
         readV2(version2File(1, {imgRecordVersion2(1, 0, 2, "a")}, 3)), {"a"}, {}},
        {"an empty entry lies anywhere", v1({imgRecordVersion1(0xFFFFFFF0, 0, "empty"), imgRecordVersion1(0, 1, "b")}, 1),
         {"empty", "b"}, {}},
        {"a record repeated by an interrupted delete is listed twice",
         readV2(version2File(3, {imgRecordVersion2(1, 1, 0, "a"), imgRecordVersion2(2, 1, 0, "b"), imgRecordVersion2(2, 1, 0, "b")}, 3)),
         {"a", "b", "b"}, {}},
    };
}

}  // namespace

TEST(HostileDirectories, ListTheSoundEntriesAndSayWhyTheOthersWerePassedOver)
{
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(namesOf(c.directory), c.sound);
        EXPECT_EQ(c.directory.problems, c.problems);
    }
}

// An identical record is no overlap: it stays listed, and `repeats` holds the index, from 0, of
// the later copy. The search ignores case and gives the first copy, in slot 1.
TEST(HostileDirectories, ARepeatedRecordIsMarkedForTheNextChange)
{
    const img::Directory d = readV2(
        version2File(3, {imgRecordVersion2(1, 1, 0, "a"), imgRecordVersion2(2, 1, 0, "b"), imgRecordVersion2(2, 1, 0, "b")}, 3));
    EXPECT_EQ(d.repeats, (std::vector<size_t>{2}));
    EXPECT_EQ(d.find("B")->slot, 1u);
}

TEST(HostileDirectories, AJunkDirectoryGivesAShortAccount)
{
    // 500 records of which none is sound: a few are named, the rest counted.
    std::vector<Bytes> junk(500, imgRecordVersion1(7, 9, std::string(24, 'x')));
    const img::Directory d = img::readVersion1(view(concat(junk)), kImgSector);
    EXPECT_TRUE(d.entries.empty());
    // 16 entries are described one by one and the last line counts the rest: 500 - 16 = 484.
    ASSERT_EQ(d.problems.size(), 17u);
    EXPECT_EQ(d.problems.back(), "484 more entries were passed over as well");
}

TEST(HostileDirectories, AVersion2ReaderReadsNoFurtherThanTheFileAndTheLimit)
{
    // The header claims the largest count 32 bits can hold. In a file of 4096 bytes the file's end
    // is the limit; in one of 2^40 bytes, which would have room for every claimed record,
    // `kMaxEntries` is. A wrong mark or fewer than 8 bytes leaves no header to read, so the reader
    // throws instead of listing problems.
    const Bytes header = imgVersion2Head(0xFFFFFFFF, {});
    EXPECT_EQ(img::version2DirectoryLength(view(header), 4096), 4096);
    EXPECT_EQ(img::version2DirectoryLength(view(header), int64_t{1} << 40),
              static_cast<int64_t>(8 + 32 * img::kMaxEntries));
    EXPECT_THROW(img::readVersion2(view(Bytes{'V', 'E', 'R', '1', 0, 0, 0, 0}), 8), img::ArchiveError);
    EXPECT_THROW(img::readVersion2(view(Bytes{'V', 'E', 'R'}), 3), img::ArchiveError);
}

// Every byte of a small archive's directory changed in turn: the reader never fails otherwise than
// by its own error, its sound entries never lie outside the file, over the directory or over each
// other, and a directory it finds no fault in is one the independent reader reads the same.
TEST(HostileDirectories, EveryByteChangedGivesSoundEntriesOrAnAccount)
{
    const Bytes good = buildImgVersion2({{"a.txd", renderwareStream(3000, 1)}, {"b.dff", patternBytes(100, 2)},
                                         {"c.txd", renderwareStream(5000, 3)}});
    const ImgVersion1 goodV1 = buildImgVersion1({{"a.txd", patternBytes(3000, 1)}, {"b.dff", patternBytes(5000, 2)}});
    for (int version : {1, 2}) {
        const Bytes& original = version == 2 ? good : goodV1.dir;
        // Three version 2 records end at 8 + 32 * 3 = 104 bytes, so the data behind them is left
        // alone. The version 1 directory is shorter and its own length ends the loop.
        for (size_t at = 0; at < std::min<size_t>(original.size(), 8 + 32 * 3); ++at) {
            // The masks flip all bits, the lowest and the highest, so a field changes both
            // slightly and wildly. Each change starts from a fresh copy, so faults don't add up.
            for (uint8_t change : {uint8_t{0xFF}, uint8_t{0x01}, uint8_t{0x80}}) {
                Bytes mutated = original;
                mutated[at] ^= change;
                img::Directory d;
                try {
                    d = version == 2 ? readV2(mutated)
                                     : img::readVersion1(view(mutated), static_cast<int64_t>(goodV1.img.size()));
                } catch (const img::ArchiveError&) {
                    // A refusal by the reader's own error is a valid outcome. Any other exception
                    // leaves the test and fails it.
                    continue;
                }
                const int64_t sectors = img::sectorsOf(d.dataSize);
                std::vector<std::pair<int64_t, int64_t>> spans;
                for (size_t i = 0; i < d.entries.size(); ++i) {
                    const img::Entry& e = d.entries[i];
                    // Empty entries may have any offset, and a repeat shares its sectors with the
                    // first copy, so both would break the checks below without being faults.
                    if (e.size == 0 || std::count(d.repeats.begin(), d.repeats.end(), i)) continue;
                    ASSERT_LE(e.endSector(), sectors) << at;
                    ASSERT_GE(e.offsetBytes(), d.directoryEnd()) << at;
                    spans.emplace_back(e.offset, e.endSector());
                }
                std::sort(spans.begin(), spans.end());
                // Once sorted by start, comparing neighbours is enough to rule out every overlap.
                // An end equal to the next start is allowed, as the end sector is the first one
                // after the entry.
                for (size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first) << at;
                // The independent reader throws on what it refuses, so it is asked only about
                // directories without faults or repeats. If it throws here, the two readers
                // disagree and the test fails.
                if (!d.problems.empty() || !d.repeats.empty()) continue;
                const std::vector<ImgRecord> independent =
                    version == 2 ? readImgVersion2(mutated) : readImgVersion1(mutated, goodV1.img);
                ASSERT_EQ(independent.size(), d.entries.size()) << at;
                for (size_t i = 0; i < independent.size(); ++i) {
                    EXPECT_EQ(independent[i].name, d.entries[i].name);
                    EXPECT_EQ(independent[i].offset, d.entries[i].offset);
                    EXPECT_EQ(independent[i].size, d.entries[i].size);
                }
            }
        }
    }
}

TEST(ArchiveLayout, HolesOrderAndDuplicateNames)
{
    // Free sectors count wherever they lie. In "a replaced entry at the end", b covers sectors 1-2
    // and a sector 3, so sector 0 is the hole, and a being listed before b makes it out of order.
    // `duplicates` leaves out the first holder of a name: three names alike give 2.
    struct Case {
        const char* what;
        std::vector<Bytes> records;
        size_t sectors;
        int64_t holeBytes;
        bool outOfOrder;
        size_t duplicates;
    } cases[] = {
        {"packed in order", {imgRecordVersion1(0, 2, "a"), imgRecordVersion1(2, 1, "b")}, 3, 0, false, 0},
        {"a hole between", {imgRecordVersion1(0, 1, "a"), imgRecordVersion1(3, 1, "b")}, 4, 2 * kImgSector, false, 0},
        {"a replaced entry at the end", {imgRecordVersion1(3, 1, "a"), imgRecordVersion1(1, 2, "b")}, 4, kImgSector, true, 0},
        {"unused sectors at the end", {imgRecordVersion1(0, 1, "a")}, 3, 2 * kImgSector, false, 0},
        {"names alike in any case", {imgRecordVersion1(0, 1, "a.TXD"), imgRecordVersion1(1, 1, "A.txd"), imgRecordVersion1(2, 1, "a.txd")},
         3, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const img::Directory d = img::readVersion1(view(concat(c.records)), static_cast<int64_t>(c.sectors * kImgSector));
        // Entries passed over would look like holes, so the layout is compared only when the
        // directory is sound.
        ASSERT_TRUE(d.sound());
        const img::LayoutReport report = img::describeLayout(d);
        EXPECT_EQ(report.holeBytes, c.holeBytes);
        EXPECT_EQ(report.outOfOrder, c.outOfOrder);
        EXPECT_EQ(report.duplicates.size(), c.duplicates);
    }
    // Version 2: the directory's own sectors are no hole.
    const img::Directory v2 = readV2(version2File(1, {imgRecordVersion2(2, 1, 0, "a")}, 3));
    // The directory takes sector 0 and the entry sector 2, which leaves sector 1 as the only hole.
    EXPECT_EQ(img::describeLayout(v2).holeBytes, kImgSector);
}

TEST(StreamEnd, ARenderWareStreamEndsAtItsChunksEndAnythingElseFillsItsSectors)
{
    // A version 1 record starts with two 32-bit numbers, so its first 8 bytes serve as type and
    // size, and the first 4 of a second record as the stamp. The result is the 12-byte chunk
    // header alone.
    const auto head = [](uint32_t type, uint32_t size, uint32_t stamp) {
        Bytes b = imgRecordVersion1(type, size, "");
        const Bytes stampBytes = imgRecordVersion1(stamp, 0, "");
        b.resize(8);
        b.insert(b.end(), stampBytes.begin(), stampBytes.begin() + 4);
        return b;
    };
    // The size in the header leaves out the header's own 12 bytes: 9024 gives 9036. With 2048
    // bytes available, 2036 just fits and 2037 would need 2049, so no length is given. The
    // collision file has a good stamp and a size that fits, so its type alone rules it out.
    struct Case {
        const char* what;
        Bytes head;
        int64_t available;
        std::optional<int64_t> length;
    } cases[] = {
        {"a San Andreas dictionary", head(0x16, 9024, 0x1803FFFF), 10240, 9036},
        {"a GTA III clump", head(0x10, 100, 0x0800FFFF), 2048, 112},
        {"an old stamp", head(0x16, 10, 0x310), 2048, 22},
        {"a chunk that fills its sectors exactly", head(0x16, 2036, 0x1803FFFF), 2048, 2048},
        {"a chunk longer than its sectors", head(0x16, 2037, 0x1803FFFF), 2048, std::nullopt},
        {"a collision file", head(0x334C4F43, 50, 0x1803FFFF), 2048, std::nullopt},
        {"no library stamp", head(0x16, 50, 0x665F6173), 2048, std::nullopt},
        {"fewer than 12 bytes", Bytes{0x16, 0, 0, 0}, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the header is passed, while `available` claims whole sectors: the length must come
        // from the header, without reading the data behind it.
        EXPECT_EQ(img::renderwareStreamLength(view(c.head), c.available), c.length);
    }
}
