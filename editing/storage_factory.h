// The storage of what the user named as a dictionary.
#pragma once

#include "platform/storage.h"

#include <memory>
#include <string>

namespace pelvanox {

// A loose file for a path.
std::unique_ptr<Storage> storageFor(const std::string& name);

}  // namespace pelvanox
