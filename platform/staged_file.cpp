/*
 * Replaces files by writing a locked copy beside the target and renaming it over the target, and
 * clears away copies that killed processes left. The constructor resolves links, creates, locks
 * and registers the copy, and sets its mode; the caller then fills it by its path and calls
 * commit, or lets the destructor remove it. The flock ties both halves together: a writer holds it
 * for as long as the copy has its staged name, and the clean-up deletes only what it can lock
 * itself.
 */
#include "platform/staged_file.h"

#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/signal_cleanup.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <vector>

namespace pelvanox {

namespace {

constexpr const char* kStagedMark = ".pelvanox-";
constexpr size_t kUniqueLength = 6;  // the XXXXXX that mkostemp fills

std::string stagedPrefix(const std::string& name) { return "." + name + kStagedMark; }

bool isStagedName(const std::string& entry, const std::string& name)
{
    // For the name "a.txt" the prefix is ".a.txt.pelvanox-", 16 characters, so only entries of 22
    // characters that end in six letters or digits match.
    const std::string prefix = stagedPrefix(name);
    if (entry.size() != prefix.size() + kUniqueLength || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

mode_t creationMode()
{
    // umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Keeps the interrupting signals waiting while a staged file exists but is not yet registered.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    // Restores the saved mask instead of unblocking the three signals, so one that the caller had
    // blocked stays blocked. A signal that arrived meanwhile is delivered here if the old mask
    // lets it through.
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Creates the staged file and takes its lock. A clean-up of left-overs may remove the new file in
// the moment before the lock is taken; the name is checked once the lock is held, and a file that
// lost its name is given up for a fresh one.
UniqueFd createStaged(const std::string& folder, const std::string& name, std::string& copyPath)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // mkostemp overwrites the X characters in place, so each attempt needs a fresh pattern.
        std::string pattern = pathIn(folder, stagedPrefix(name)) + std::string(kUniqueLength, 'X');
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            if (err == EACCES || err == EPERM || err == EROFS)
                throw InOutError("cannot write into the folder " + folder + ": " +
                                     InOutError::fromErrno(err).what(),
                                 err);
            throwErrno(err);
        }
        UniqueFd held(fd);
        lockExclusive(fd, true);
        if (namesFile(pattern, fd, false)) {
            copyPath = pattern;
            return held;
        }
    }
    // Eight new files in a row lost their names before they were locked.
    throwErrno(EAGAIN);
}

}  // namespace

StagedReplacement::StagedReplacement(const std::string& path, Start start)
{
    faults::tick();
    target_ = fileBehindLinks(path);
    struct stat st {};
    bool exists = true;
    UniqueFd source;
    // Copy needs a target that can be opened and throws otherwise. Empty takes a failed stat to
    // mean that there is no file yet.
    if (start == Start::Copy) {
        source = openFd(target_, O_RDONLY);
        if (::fstat(source.get(), &st) != 0) throwErrno(errno);
    } else {
        exists = ::stat(target_.c_str(), &st) == 0;
    }
    if (exists && !S_ISREG(st.st_mode)) throwErrno(EACCES);
    if (!exists) {
        st.st_mode = creationMode();
        st.st_size = 0;
    }

    {
        // The signals stay blocked until the copy is registered; otherwise one arriving between
        // the two calls would end the process and leave the copy behind.
        SignalsHeld held;
        held_ = createStaged(parentFolder(target_), namePart(target_), copy_);
        signalSlot_ = signal_cleanup::add(copy_);
    }
    try {
        // mkostemp creates the file with mode 0600, so the target's bits must be set explicitly.
        // The mask drops the file type: 0100644 becomes 0644.
        if (::fchmod(held_.get(), st.st_mode & 07777) != 0) throwErrno(errno);
        // Only root may give a file to another owner, and a failure here does not stop the
        // replacement.
        if (exists && ::geteuid() == 0) (void)::fchown(held_.get(), st.st_uid, st.st_gid);
        if (source.valid()) copyRange(source.get(), 0, held_.get(), 0, st.st_size, true);
    } catch (...) {
        ::unlink(copy_.c_str());
        signal_cleanup::drop(signalSlot_);
        throw;
    }
}

StagedReplacement::~StagedReplacement()
{
    // Also reached when commit throws before or at the rename, so a failed commit leaves the
    // target as it was and no copy beside it.
    if (!committed_ && !copy_.empty()) ::unlink(copy_.c_str());
    signal_cleanup::drop(signalSlot_);
}

void StagedReplacement::commit(Durability durability)
{
    faults::tick();
    // The flush must come before the rename, or a power cut could leave the new name on data that
    // never reached the disk. held_ serves for it because fsync covers the whole file, whichever
    // descriptor wrote it.
    if (durability == Durability::Flushed && ::fsync(held_.get()) != 0) throwErrno(errno);
    if (::rename(copy_.c_str(), target_.c_str()) != 0) throwErrno(errno);
    committed_ = true;
    signal_cleanup::drop(signalSlot_);
    signalSlot_ = -1;
    // The lock is let go only after the rename, when no clean-up can find the file under a staged
    // name any more.
    held_.reset();
    if (durability != Durability::Flushed) return;
    // Flushing the folder makes the rename itself last. The replacement has already happened, so a
    // failure here is not reported.
    const UniqueFd folder(::open(parentFolder(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) (void)::fsync(folder.get());
}

void replaceFileAtomically(const std::string& path, std::string_view bytes, Durability durability)
{
    const std::string target = fileBehindLinks(path);
    struct stat st;
    // A rename asks only for rights on the folder, so a read-only file would be replaced without
    // this check. A missing file passes and is created.
    if (::stat(target.c_str(), &st) == 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throwErrno(errno);
    writeThroughStagedCopy(target, bytes, durability);
}

void writeThroughStagedCopy(const std::string& path, std::string_view bytes, Durability durability)
{
    StagedReplacement staged(path, StagedReplacement::Start::Empty);
    DictionaryFile file = DictionaryFile::open(staged.path());
    file.write(bytes.data(), bytes.size());
    // Closed first, as commit requires. If anything throws before the commit, the destructor of
    // staged removes the copy.
    file.close();
    staged.commit(durability);
}

namespace {

// Removes the staged copies in `folderPath` whose names `isCopy` accepts and that no live process
// holds: regular files only, links never followed.
int removeStaleIn(const std::string& folderPath, const std::function<bool(const std::string&)>& isCopy)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderPath.c_str()), ::closedir);
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        throwErrno(errno);
    }
    std::vector<std::string> candidates;
    // readdir returns null both at the end and on an error; only errno tells them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (isCopy(entry->d_name)) candidates.push_back(entry->d_name);
    }
    if (errno != 0) throwErrno(errno);

    const int folder = ::dirfd(dir.get());
    int removed = 0;
    for (const std::string& entry : candidates) {
        struct stat before, byFd;
        if (::fstatat(folder, entry.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode))
            continue;
        // O_NONBLOCK keeps the open from waiting should a FIFO have taken the name since the check
        // above, and the comparison of device and inode below then passes it over.
        UniqueFd fd(::openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid() || ::fstat(fd.get(), &byFd) != 0) continue;
        if (byFd.st_dev != before.st_dev || byFd.st_ino != before.st_ino) continue;
        try {
            if (!lockExclusive(fd.get(), false)) continue;  // a live writer's copy
        } catch (const InOutError&) {
            continue;
        }
        // Held now, the file cannot become anyone's copy; it must still be the one under the name.
        struct stat now;
        if (::fstatat(folder, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != byFd.st_dev ||
            now.st_ino != byFd.st_ino)
            continue;
        if (::unlinkat(folder, entry.c_str(), 0) == 0) ++removed;
    }
    return removed;
}

}  // namespace

int removeStaleStagedFiles(const std::string& target)
{
    faults::tick();
    const std::string file = fileBehindLinks(target);
    const std::string name = namePart(file);
    return removeStaleIn(parentFolder(file), [&](const std::string& entry) { return isStagedName(entry, name); });
}

int removeStaleStagedFilesIn(const std::string& folder)
{
    faults::tick();
    return removeStaleIn(folder, [](const std::string& entry) {
        // ".NAME.pelvanox-XXXXXX" for any NAME
        const size_t mark = entry.rfind(kStagedMark);
        // In ".a.txt.pelvanox-Ab12Cd" the mark is at 6, so the name is the 5 characters from 1,
        // "a.txt". A mark at 0 leaves no name and would make mark - 1 wrap around. The last mark
        // counts, since NAME may contain one itself.
        return entry.size() > 1 && entry[0] == '.' && mark != std::string::npos && mark > 0 &&
               isStagedName(entry, entry.substr(1, mark - 1));
    });
}

WriteAccess writeAccess(const std::string& path)
{
    faults::tick();
    WriteAccess access;
    const std::string file = fileBehindLinks(path);
    access.folderPath = parentFolder(file);
    struct stat st;
    access.exists = ::stat(file.c_str(), &st) == 0;
    access.file = access.exists && S_ISREG(st.st_mode) &&
                  ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
    // Creating an entry in a folder takes both write and search permission. AT_EACCESS asks for
    // the effective user, the one that opening a file goes by.
    access.folder = ::faccessat(AT_FDCWD, access.folderPath.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    return access;
}

}  // namespace pelvanox
