/*
 * Picks the storage for a name: an archive entry if the name splits as one, otherwise a loose
 * file.
 */
#include "editing/storage_factory.h"

#include "archive/entry_storage.h"
#include "platform/loose_file_storage.h"

namespace pelvanox {

std::unique_ptr<Storage> storageFor(const std::string& name)
{
    if (std::optional<img::ArchiveEntryName> entry = img::splitArchiveEntry(name))
        return std::make_unique<img::ArchiveEntryStorage>(std::move(*entry), name);
    return std::make_unique<LooseFileStorage>(name);
}

}  // namespace pelvanox
