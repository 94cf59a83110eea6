// File-name helpers the commands need: the name part of a path, the extension rule of the save
// dialogs, and whether a file exists.
#pragma once

#include <string>

namespace pelvanox {

// The part after the last '/'.
std::string fileNamePart(const std::string& path);
// Replaces the file name's extension by `ext` (which starts with a dot), or appends it when the
// name has none. A leading dot of the name (a hidden file) is not an extension.
std::string withExtension(const std::string& path, const std::string& ext);
// True when `path` names an existing file that is not a folder.
bool isExistingFile(const std::string& path);

}  // namespace pelvanox
