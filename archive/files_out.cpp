/*
 * Extraction fills a staged copy and commits it over the target, while creation writes its new
 * files directly and takes back the first when the second fails.
 */
#include "archive/files_out.h"

#include "archive/archive.h"
#include "archive/directory.h"
#include "platform/errors.h"
#include "platform/staged_file.h"

#include <cerrno>

namespace pelvanox::img {

void extractTo(DictionaryFile& data, int64_t offset, int64_t length, const std::string& path, bool replaceLink)
{
    // Done before the access check and staging, so that both meet a missing path instead of the
    // link.
    if (replaceLink && pathKind(path) == PathKind::Link)
        if (const int err = removeFile(path)) throwErrno(err);
    removeStaleStagedFiles(path);
    const WriteAccess access = writeAccess(path);
    // A rename needs write permission on the folder only, so a read-only file must be refused
    // here.
    if (access.exists && !access.file) throwErrno(EACCES);
    StagedReplacement staged(path, StagedReplacement::Start::Empty);
    DictionaryFile out = DictionaryFile::open(staged.path());
    out.copyFrom(data, offset, length);
    out.close();
    // An extracted file can be made again: the rename keeps it whole, no flush is waited for.
    staged.commit(Durability::RenameOnly);
}

void createArchive(const std::string& path, Version version)
{
    // For version 1, "maps.dir" becomes "maps.img"; the min keeps substr in range for paths under
    // four characters.
    const std::string img = version == Version::One && sameName(path.substr(path.size() - std::min<size_t>(path.size(), 4)), ".dir")
                                ? path.substr(0, path.size() - 4) + ".img"
                                : path;
    const std::string dir = version == Version::One ? directoryPathFor(img) : std::string();
    for (const std::string& file : {img, dir})
        if (!file.empty() && pathKind(file) != PathKind::Missing) throw ArchiveError(file + " already exists");
    if (version == Version::Two) {
        // The zeros after the tag also make the entry count at byte 4 zero.
        std::string head(static_cast<size_t>(kSectorSize), '\0');
        head.replace(0, 4, "VER2");
        writeNewFile(img, head);
        return;
    }
    writeNewFile(img, {});
    try {
        writeNewFile(dir, {});
    } catch (...) {
        // A leftover .img would make the next attempt fail as already existing.
        removeFile(img);
        throw;
    }
}

}  // namespace pelvanox::img
