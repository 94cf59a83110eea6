/*
 * Works out which files make up an archive, reads its directory and measures its entries.
 * locateArchive settles the version and the paths, and readDirectory follows its answer, handing
 * the raw bytes to readVersion1 or readVersion2. Archive::open runs the two in that order and
 * keeps the data file open for later reads. That file has one position, which directory reading
 * and entryContentLength both move, so a caller seeks before each read of its own.
 */
#include "archive/archive.h"

#include "archive/stream_end.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>

namespace pelvanox::img {

namespace {

// The name's extension with its dot ("" when it has none) and the path without it.
std::pair<std::string, std::string> splitExtension(const std::string& path)
{
    // A dot counts only inside the file name and after its first character. In "a.b/file" the name
    // starts at 4 and the last dot is at 1, so there is no extension; a name like ".img" has none
    // either.
    const size_t nameStart = path.size() - fileNamePart(path).size();
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return {path, ""};
    return {path.substr(0, dot), path.substr(dot)};
}

bool isExtension(const std::string& ext, const char* lower)
{
    return sameName(ext, lower);
}

// STEM.lower or STEM.UPPER, whichever exists, else empty.
std::string besideWithExtension(const std::string& stem, const std::string& lower)
{
    // Only the all-lower and all-upper spellings are tried, the lower first; a mixed one such as
    // ".Img" is not found.
    std::string upper = lower;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    for (const std::string& ext : {lower, upper})
        if (isExistingFile(stem + ext)) return stem + ext;
    return {};
}

std::string readAll(DictionaryFile& file, int64_t length)
{
    std::string bytes(static_cast<size_t>(length), '\0');
    file.seek(0);
    file.read(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

std::string missingEntryText(std::string_view name) { return "the archive holds no entry " + std::string(name); }

std::string directoryPathFor(const std::string& img)
{
    const auto [stem, ext] = splitExtension(img);
    // "MODELS.IMG" gives "MODELS.DIR", while "models.Img", and a path with no extension, get
    // ".dir".
    const bool upper = !ext.empty() && std::none_of(ext.begin(), ext.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return stem + (upper ? ".DIR" : ".dir");
}

ArchiveFiles locateArchive(const std::string& path)
{
    const auto [stem, ext] = splitExtension(path);
    if (isExtension(ext, ".dir")) {
        if (!isExistingFile(path)) throwErrno(ENOENT);
        const std::string img = besideWithExtension(stem, ".img");
        if (img.empty()) throw ArchiveError(path + " is not an IMG archive: there is no .img beside it");
        return {Version::One, img, path};
    }
    DictionaryFile file = DictionaryFile::openReadOnly(path);
    // A file shorter than the header leaves this buffer zeroed, so it fails the VER2 test and goes
    // on to the .dir lookup. An empty .img with a .dir beside it is therefore version 1.
    char start[kVersion2HeaderSize] = {};
    const int64_t size = file.size();
    if (size >= static_cast<int64_t>(sizeof start)) file.read(start, sizeof start);
    file.close();
    // Tested before the .dir lookup, so a version 2 file stays version 2 even with a .dir beside
    // it.
    if (isVersion2(std::string_view(start, sizeof start))) return {Version::Two, path, {}};
    const std::string dir = besideWithExtension(stem, ".dir");
    if (!dir.empty()) return {Version::One, path, dir};
    throw ArchiveError(path + " is not an IMG archive: it does not start with VER2 and has no .dir beside it");
}

bool isArchive(const std::string& path)
{
    // Any failure counts as no, including a file that cannot be opened or read.
    try {
        locateArchive(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Directory readDirectory(const ArchiveFiles& files, DictionaryFile& data)
{
    const int64_t dataSize = data.size();
    if (files.version == Version::One) {
        DictionaryFile dir = DictionaryFile::openReadOnly(files.directory);
        // A .dir longer than the most entries read is read no further than them.
        const int64_t length = std::min<int64_t>(dir.size(), static_cast<int64_t>(kMaxEntries * kEntrySize + kEntrySize - 1));
        // The limit's extra kEntrySize - 1 bytes let a partial last record through to
        // readVersion1, but never one more whole record.
        const std::string bytes = readAll(dir, length);
        dir.close();
        return readVersion1(bytes, dataSize);
    }
    if (dataSize < static_cast<int64_t>(kVersion2HeaderSize))
        throw ArchiveError(files.data + " is not an IMG archive: it is shorter than a version 2 header");
    // The header is read first because the directory's length is worked out from it. The second
    // read starts at 0 again, so readVersion2 gets header and records in one piece.
    const std::string header = readAll(data, static_cast<int64_t>(kVersion2HeaderSize));
    return readVersion2(readAll(data, version2DirectoryLength(header, dataSize)), dataSize);
}

Archive Archive::open(const std::string& path)
{
    Archive archive;
    archive.files_ = locateArchive(path);
    archive.data_ = DictionaryFile::openReadOnly(archive.files_.data);
    archive.directory_ = readDirectory(archive.files_, archive.data_);
    return archive;
}

const Entry& Archive::entry(std::string_view name) const
{
    const Entry* found = directory_.find(name);
    if (found == nullptr) throw ArchiveError(missingEntryText(name));
    return *found;
}

int64_t Archive::contentLength(const Entry& entry) { return entryContentLength(data_, entry); }

// Moves the position of `data` when a chunk header is read. An entry of 4096 bytes at 8192 in a
// file of 10000 holds 1808; one that starts past the end holds 0. Too few bytes for a chunk
// header, or no stream length found in it, gives the held length.
int64_t entryContentLength(DictionaryFile& data, const Entry& entry)
{
    // The sectors the file holds: a last sector cut short counts as far as it goes.
    const int64_t held = std::max<int64_t>(0, std::min(entry.sizeBytes(), data.size() - entry.offsetBytes()));
    char head[kChunkHeaderSize];
    if (held < static_cast<int64_t>(sizeof head)) return held;
    data.seek(entry.offsetBytes());
    data.read(head, sizeof head);
    return renderwareStreamLength(std::string_view(head, sizeof head), held).value_or(held);
}

}  // namespace pelvanox::img
