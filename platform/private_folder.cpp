/*
 * Makes a locked private folder, fills it with hard links or copies of files, and removes or lists
 * such folders found under a parent. The constructor takes an flock on a file inside the new
 * folder, and the system drops that lock when the process ends, even by a kill. privateFolders
 * tries the same lock from outside to tell a held folder from a left-over, and both the removal
 * and the listing build on its answer.
 */
#include "platform/private_folder.h"

#include "platform/errors.h"
#include "platform/faults.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelvanox {

namespace {

constexpr const char* kLockName = ".lock";

// Removes a folder and everything in it, never following a link out of it.
void removeTree(const std::string& path)
{
    if (DIR* dir = ::opendir(path.c_str())) {
        // The names are gathered before anything is deleted, so the folder does not change while
        // it is being read.
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            const std::string entry = path + "/" + name;
            struct stat st;
            // lstat looks at the entry itself, so a link to a folder is unlinked as a link and
            // what it points to stays.
            if (::lstat(entry.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                removeTree(entry);
            else
                ::unlink(entry.c_str());
        }
    }
    ::rmdir(path.c_str());
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix)
{
    faults::tick();
    makeFolders(parent);
    path_ = parent + "/" + prefix + "XXXXXX";
    if (::mkdtemp(path_.data()) == nullptr) throwErrno(errno);
    // No destructor runs for an object whose constructor throws, so the new folder must be removed
    // here.
    try {
        lock_ = openFd(file(kLockName), O_RDWR | O_CREAT | O_EXCL, 0600);
        lockExclusive(lock_.get(), true);
    } catch (...) {
        removeTree(path_);
        throw;
    }
}

PrivateFolder::~PrivateFolder()
{
    removeTree(path_);
    lock_.reset();
}

bool PrivateFolder::linksFrom(const std::string& source) const
{
    struct stat a, b;
    return ::stat(source.c_str(), &a) == 0 && ::stat(path_.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

bool PrivateFolder::keep(const std::string& source, const std::string& name)
{
    faults::tick();
    // link() refuses a name that exists, so an earlier file kept under this name is unlinked
    // first.
    const std::string target = file(name);
    ::unlink(target.c_str());
    if (::link(fileBehindLinks(source).c_str(), target.c_str()) == 0) return true;
    const int err = errno;
    // These errors mean that no hard link can be made here, as across file systems (EXDEV) or at
    // the link limit (EMLINK), and lead on to the copy. Any other error throws.
    if (err != EXDEV && err != EPERM && err != EMLINK && err != EOPNOTSUPP && err != ENOTSUP) throwErrno(err);
    UniqueFd from = openFd(source, O_RDONLY);
    struct stat st;
    if (::fstat(from.get(), &st) != 0) throwErrno(errno);
    UniqueFd to = openFd(target, O_WRONLY | O_CREAT | O_EXCL, 0600);
    try {
        copyRange(from.get(), 0, to.get(), 0, st.st_size, true);
        to.close();
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
    return false;
}

namespace {

enum class FolderState { Live, Stale, Young };

// The folders `prefix`* in `parent` (links not followed) and whether a live process holds them.
// A stale one comes with its lock taken, so that nobody starts using it while it is removed.
struct FolderFound {
    std::string path;
    FolderState state;
    UniqueFd lock;
};

std::vector<FolderFound> privateFolders(const std::string& parent, const std::string& prefix)
{
    std::vector<FolderFound> found;
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return found;
    std::vector<std::string> candidates;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // With the prefix "p-", "p-a1B2c3" has 2 + 6 characters and is taken, while "p-old" is
        // not.
        if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6) candidates.push_back(parent + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& folder : candidates) {
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        UniqueFd lock(::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // Without a lock file that opens, age decides: a folder changed 599 seconds ago is Young,
        // one changed 600 seconds ago is Stale and comes with no lock.
        FolderState state = FolderState::Stale;
        if (lock.valid()) {
            if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) state = FolderState::Live;
        } else if (::time(nullptr) - st.st_mtime < 600) {
            state = FolderState::Young;  // a folder just made, whose lock is not there yet
        }
        found.push_back({folder, state, std::move(lock)});
    }
    return found;
}

}  // namespace

int removeStalePrivateFolders(const std::string& parent, const std::string& prefix)
{
    int removed = 0;
    // The vector lives until the loop ends, so the locks taken on stale folders stay held during
    // the removal.
    for (const FolderFound& folder : privateFolders(parent, prefix)) {
        if (folder.state != FolderState::Stale) continue;
        removeTree(folder.path);
        ++removed;
    }
    return removed;
}

std::vector<std::string> livePrivateFolders(const std::string& parent, const std::string& prefix)
{
    std::vector<std::string> live;
    for (const FolderFound& folder : privateFolders(parent, prefix))
        if (folder.state != FolderState::Stale) live.push_back(folder.path);
    return live;
}

}  // namespace pelvanox
