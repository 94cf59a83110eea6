#include "editing/storage_factory.h"

#include "platform/loose_file_storage.h"

namespace pelvanox {

std::unique_ptr<Storage> storageFor(const std::string& name) { return std::make_unique<LooseFileStorage>(name); }

}  // namespace pelvanox
