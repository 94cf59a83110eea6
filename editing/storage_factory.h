// The storage of what the user named as a dictionary.
#pragma once

#include "platform/storage.h"

#include <memory>
#include <string>

namespace pelvanox {

// An entry of an IMG archive for ARCHIVE:NAME (img::splitArchiveEntry), a loose file for a path.
std::unique_ptr<Storage> storageFor(const std::string& name);

}  // namespace pelvanox
