// PrivateFolder: a folder of this process's own that keeps files for it (the old states of a
// dictionary that undo brings back). It is locked while it lives, so that a folder a killed
// process left behind is known and removed by the next one, and it is removed when it goes.
#pragma once

#include "platform/posix_file.h"

#include <string>
#include <vector>

namespace pelvanox {

class PrivateFolder {
public:
    // A new folder named `prefix` and six random characters inside `parent` (made when missing).
    PrivateFolder(const std::string& parent, const std::string& prefix);
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    // Removes the folder and everything in it.
    ~PrivateFolder();

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Keeps the present content of `source` as `name` in this folder: a hard link where the file
    // system allows one (the next staged rename over `source` then leaves it whole), else a copy.
    // Returns true when it linked.
    bool keep(const std::string& source, const std::string& name);
    // Whether `source` can be kept here by a hard link: it lies on the same file system.
    bool linksFrom(const std::string& source) const;

private:
    std::string path_;
    UniqueFd lock_;  // held on the folder's lock file while it lives
};

// Removes the folders `prefix`* in `parent` whose lock no live process holds, with all they hold;
// returns how many. Links are not followed; a folder it cannot remove is passed over.
int removeStalePrivateFolders(const std::string& parent, const std::string& prefix);
// The folders `prefix`* in `parent` that a live process holds (or that were made a moment ago and
// are not locked yet), in no particular order.
std::vector<std::string> livePrivateFolders(const std::string& parent, const std::string& prefix);

}  // namespace pelvanox
