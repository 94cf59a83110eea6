/*
 * Cuts paths as plain text at the last '/' or dot; only the existence test asks the file system.
 */
#include "platform/paths.h"

#include <sys/stat.h>

namespace pelvanox {

std::string fileNamePart(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(const std::string& path, const std::string& ext)
{
    auto slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.rfind('.');
    // Also catches a dot in a folder name: "a.b/c" with ".txt" gives "a.b/c.txt".
    if (dot == std::string::npos || dot <= nameStart) return path + ext;
    return path.substr(0, dot) + ext;
}

bool isExistingFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace pelvanox
