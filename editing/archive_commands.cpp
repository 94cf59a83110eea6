/*
 * Runs each archive command as one self-contained call. Listing opens the archive read-only,
 * extraction reads from an archive the caller already holds open, and each change of an entry
 * builds an ArchiveWriter on the path that lives for that call alone. Adding and replacing open
 * their source file before the writer, so an unreadable source fails before the archive is locked.
 */
#include "editing/archive_commands.h"

#include "archive/archive_writer.h"
#include "archive/files_out.h"
#include "platform/paths.h"
#include "platform/posix_file.h"

namespace pelvanox {

ArchiveListing listArchive(const std::string& path)
{
    const img::ArchiveFiles files = img::locateArchive(path);
    DictionaryFile data = DictionaryFile::openReadOnly(files.data);
    ArchiveListing listing;
    listing.directory = img::readDirectory(files, data);
    listing.layout = img::describeLayout(listing.directory);
    return listing;
}

void extractEntry(img::Archive& archive, const img::Entry& entry, const std::string& out, bool replaceLink)
{
    img::extractTo(archive.data(), entry.offsetBytes(), archive.contentLength(entry), out, replaceLink);
}

ExtractAllReport extractAllEntries(img::Archive& archive, const std::string& folder,
                                   const std::vector<std::string>& fileNames)
{
    makeFolders(folder);
    ExtractAllReport report;
    const std::vector<img::Entry>& entries = archive.directory().entries;
    // Stops at the shorter list: with 5 entries and 3 names, entries 0 to 2 are extracted and the
    // last two count neither as written nor as failures.
    for (size_t i = 0; i < entries.size() && i < fileNames.size(); ++i) {
        // A failed entry is noted by its index and the loop goes on; a failure of makeFolders
        // above is outside this and reaches the caller.
        try {
            extractEntry(archive, entries[i], pathIn(folder, fileNames[i]), true);
            ++report.written;
        } catch (const std::exception& e) {
            report.failures.push_back({i, e.what()});
        }
    }
    return report;
}

void addArchiveEntry(const std::string& archive, const std::string& file, const std::optional<std::string>& name)
{
    const std::string entryName = name.value_or(fileNamePart(file));
    // A bad name is refused before either file is opened.
    img::checkEntryName(entryName);
    DictionaryFile source = DictionaryFile::openReadOnly(file);
    img::ArchiveWriter writer(archive);
    writer.add(entryName, source, 0, source.size());
}

void replaceArchiveEntry(const std::string& archive, const std::string& name, const std::string& file)
{
    DictionaryFile source = DictionaryFile::openReadOnly(file);
    img::ArchiveWriter writer(archive);
    writer.replace(name, source, 0, source.size());
}

void deleteArchiveEntry(const std::string& archive, const std::string& name) { img::ArchiveWriter(archive).remove(name); }

void renameArchiveEntry(const std::string& archive, const std::string& name, const std::string& newName)
{
    img::ArchiveWriter(archive).rename(name, newName);
}

int64_t compactArchive(const std::string& archive) { return img::ArchiveWriter(archive).compact(); }

void createArchive(const std::string& path, img::Version version) { img::createArchive(path, version); }

}  // namespace pelvanox
