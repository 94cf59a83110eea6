// An IMG archive on disk: which files make it (version 1's .dir beside its .img, or version 2's one
// file), its directory as read from them, and the reading of an entry. Reading takes no lock; the
// writer (archive_writer.h) reads the directory again under its lock.
#pragma once

#include "archive/directory.h"
#include "platform/dictionary_file.h"

#include <string>
#include <string_view>

namespace pelvanox::img {

struct ArchiveFiles {
    Version version = Version::Two;
    std::string data;       // the .img: version 1's data alone, version 2's directory and data
    std::string directory;  // version 1's .dir; empty for version 2
};

// The files of the archive `path` names: a .dir (either case of the extension) with the .img
// beside it, a file that starts with VER2, or an .img with a .dir beside it. Anything else is
// refused with a message that says the file is no IMG archive; a missing file is "File not found".
ArchiveFiles locateArchive(const std::string& path);
// The .dir a version 1 archive of the data file `img` keeps beside it: NAME.DIR when the .img's
// extension is in upper case, NAME.dir otherwise.
std::string directoryPathFor(const std::string& img);
// Whether `path` is an archive's file: what locateArchive takes without refusing it.
bool isArchive(const std::string& path);

// The directory of the archive, read from its files; `data` is the open data file.
Directory readDirectory(const ArchiveFiles& files, DictionaryFile& data);

// "the archive holds no entry NAME"
std::string missingEntryText(std::string_view name);

class Archive {
public:
    // Locates the archive and reads its directory (problems are kept in it, not thrown).
    static Archive open(const std::string& path);

    const ArchiveFiles& files() const { return files_; }
    const Directory& directory() const { return directory_; }
    // The first entry of `name`, or ArchiveError "the archive holds no entry NAME".
    const Entry& entry(std::string_view name) const;
    // The bytes the entry's content takes: a RenderWare stream up to its chunk's end, anything else
    // its whole sectors.
    int64_t contentLength(const Entry& entry);
    DictionaryFile& data() { return data_; }

private:
    ArchiveFiles files_;
    DictionaryFile data_;
    Directory directory_;
};

// The content length of an entry read from `data` (see Archive::contentLength).
int64_t entryContentLength(DictionaryFile& data, const Entry& entry);

}  // namespace pelvanox::img
