// What the archive code writes beside an archive: an entry extracted to a file of its own, and a
// new empty archive.
#pragma once

#include "archive/entry.h"
#include "platform/dictionary_file.h"

#include <string>

namespace pelvanox::img {

// Writes `length` bytes of `data` from `offset` as the whole content of the file `path`: a file
// standing there is replaced whole or not at all (a copy staged beside it), a file the user may not
// write is refused. `replaceLink`: a symbolic link at `path` is replaced by the file rather than
// written through, so that nothing is written outside the folder of `path`.
void extractTo(DictionaryFile& data, int64_t offset, int64_t length, const std::string& path, bool replaceLink);

// A new archive without entries: version 2 as a VER2 header alone in its first sector, version 1
// as an empty .img and an empty .dir beside it (directoryPathFor). A file already there is refused.
void createArchive(const std::string& path, Version version);

}  // namespace pelvanox::img
