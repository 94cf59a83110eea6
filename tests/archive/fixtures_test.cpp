// The two archives written apart from the program: every entry found as the games find it and
// extracted to its listed bytes; replacing an entry by itself changes no other entry; what this
// program writes into them reads back by the independent reader.
#include "archive/archive.h"
#include "archive/archive_writer.h"
#include "archive/files_out.h"
#include "tests/archive/archive_fixtures.h"
#include "tests/support/img_fixtures.h"

#include <cctype>
#include <filesystem>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// A writable copy of a fixture archive's files in `dir`; returns the path to open it by.
std::string copyFixture(const TempDir& dir, const std::string& archive)
{
    const std::string folder = imgFixturesDir();
    for (const char* name : {"small.dir", "small.img", "small_v2.img"})
        writeFile(dir.file(name), readFile(folder + "/" + name));
    return dir.file(archive == "small_v2.img" ? "small_v2.img" : "small.img");
}

int versionOf(const ImgManifestRow& row) { return row.archive == "small_v2.img" ? 2 : 1; }

std::string lowered(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST(ImgFixtures, EveryEntryIsFoundInAnyCaseAndExtractsToItsListedBytes)
{
    SKIP_WITHOUT_IMG_FIXTURES();
    const std::vector<ImgManifestRow> rows = readImgManifest();
    ASSERT_EQ(rows.size(), 8u);
    for (const ImgManifestRow& row : rows) {
        SCOPED_TRACE(row.archive + ": " + row.name);
        TempDir dir;
        const std::string path = copyFixture(dir, row.archive);
        // A version 1 archive opens by its .dir as well as by its .img.
        img::Archive archive = img::Archive::open(versionOf(row) == 1 && row.index % 2 == 0 ? dir.file("small.dir") : path);
        ASSERT_TRUE(archive.directory().sound());
        EXPECT_EQ(archive.files().version, versionOf(row) == 1 ? img::Version::One : img::Version::Two);
        const img::Entry& entry = archive.entry(lowered(row.name));
        EXPECT_EQ(entry.name, row.name);
        EXPECT_EQ(entry.slot + 1, static_cast<size_t>(row.index));
        EXPECT_EQ(entry.offset, row.offsetSectors);
        EXPECT_EQ(entry.size, row.sizeSectors);
        EXPECT_EQ(archive.contentLength(entry), row.contentBytes);

        img::extractTo(archive.data(), entry.offsetBytes(), archive.contentLength(entry), dir.file("out"), false);
        EXPECT_EQ(sha256Hex(readFile(dir.file("out"))), row.contentSha256);
        img::extractTo(archive.data(), entry.offsetBytes(), entry.sizeBytes(), dir.file("sectors"), false);
        EXPECT_EQ(sha256Hex(readFile(dir.file("sectors"))), row.sectorsSha256);
        EXPECT_EQ(img::describeLayout(archive.directory()).holeBytes, 0);
    }
}

TEST(ImgFixtures, ReplacingAnEntryByItselfChangesNoOtherEntry)
{
    SKIP_WITHOUT_IMG_FIXTURES();
    for (const ImgManifestRow& row : readImgManifest()) {
        SCOPED_TRACE(row.archive + ": " + row.name);
        TempDir dir;
        const std::string path = copyFixture(dir, row.archive);
        const int version = versionOf(row);
        const std::map<std::string, Bytes> before = contentsOf(path, version);
        {
            img::Archive archive = img::Archive::open(path);
            const img::Entry entry = archive.entry(row.name);
            img::extractTo(archive.data(), entry.offsetBytes(), archive.contentLength(entry), dir.file("content"), false);
            DictionaryFile content = DictionaryFile::openReadOnly(dir.file("content"));
            img::ArchiveWriter(path).replace(row.name, content, 0, content.size());
        }
        // The independent reader reads it, every entry's sectors as they were; only the replaced
        // one moved to the end.
        const std::vector<ImgRecord> records = recordsOf(path, version);
        EXPECT_EQ(contentsOf(path, records), before);
        EXPECT_EQ(records[static_cast<size_t>(row.index - 1)].offset, version == 2 ? 13u : 12u);
    }
}

TEST(ImgFixtures, AddAndCompactReadBackByTheIndependentReader)
{
    SKIP_WITHOUT_IMG_FIXTURES();
    for (const std::string archive : {"small.dir+small.img", "small_v2.img"}) {
        SCOPED_TRACE(archive);
        TempDir dir;
        const std::string path = copyFixture(dir, archive);
        const int version = archive == "small_v2.img" ? 2 : 1;
        std::map<std::string, Bytes> expected = contentsOf(path, version);
        const Bytes added = renderwareStream(3333, 7);
        {
            img::ArchiveWriter writer(path);
            DictionaryFile source = memoryFile(added);
            writer.add("new.txd", source, 0, source.size());
            writer.remove("xbox_formats.txd");
        }
        img::ArchiveWriter(path).compact();
        expected.erase("xbox_formats.txd");
        expected["new.txd"] = padded(added);
        const std::vector<ImgRecord> records = recordsOf(path, version);
        EXPECT_EQ(contentsOf(path, records), expected);
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records.back().name, "new.txd");
        EXPECT_EQ(img::describeLayout(img::Archive::open(path).directory()).holeBytes, 0);
    }
}
