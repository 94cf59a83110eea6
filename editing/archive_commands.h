// The IMG archive commands as txdtool runs them: the listing, extraction, and each change of an
// entry, which takes the archive's lock for its length (img::ArchiveWriter).
#pragma once

#include "archive/archive.h"
#include "archive/directory.h"

#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

struct ArchiveListing {
    img::Directory directory;  // the sound entries and the problems of the rest
    img::LayoutReport layout;  // holes, order, duplicate names
};
ArchiveListing listArchive(const std::string& path);

// The content of `entry` (archive.contentLength) as the whole file `out`; see img::extractTo.
void extractEntry(img::Archive& archive, const img::Entry& entry, const std::string& out, bool replaceLink = false);

// One outcome of extracting every entry into a folder.
struct ExtractAllReport {
    struct Failure {
        size_t entry;  // index into the directory's entries
        std::string reason;
    };
    size_t written = 0;
    std::vector<Failure> failures;
};
// Every entry of the archive into `folder` (made when missing) as the file named by `fileNames`
// (one plain name per entry, in directory order); a link standing there is replaced, never
// written through.
ExtractAllReport extractAllEntries(img::Archive& archive, const std::string& folder,
                                   const std::vector<std::string>& fileNames);

// FILE as a new entry, named NAME or, without one, FILE's name.
void addArchiveEntry(const std::string& archive, const std::string& file, const std::optional<std::string>& name);
void replaceArchiveEntry(const std::string& archive, const std::string& name, const std::string& file);
void deleteArchiveEntry(const std::string& archive, const std::string& name);
void renameArchiveEntry(const std::string& archive, const std::string& name, const std::string& newName);
// Returns the bytes compaction saved.
int64_t compactArchive(const std::string& archive);
void createArchive(const std::string& path, img::Version version);

}  // namespace pelvanox
