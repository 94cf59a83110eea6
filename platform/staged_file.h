// StagedReplacement: the whole-file guarantee. A command that changes a dictionary's length, or
// an export that replaces a picture, writes into a copy made beside the file; only commit() puts
// the copy in the file's place. Until then, and whenever the writer fails, the file stays byte for
// byte as it was.
//
// Staged copies are named ".NAME.pelvanox-XXXXXX" beside the file NAME and hold an flock on
// themselves while they live, so one that matches the pattern and that nobody holds is the
// left-over of a process that was killed (removeStaleStagedFiles). While a copy lives, SIGINT,
// SIGTERM and SIGHUP remove it before the process ends (platform/signal_cleanup.h).
//
// Hard links: the rename gives the path a new file; the file's other names keep the old content.
// That is intended (nothing here writes in place into a file with several names).
#pragma once

#include "platform/posix_file.h"

#include <string>
#include <string_view>

namespace pelvanox {

// Whether a replacement is flushed to the disk before its rename. A dictionary always is, so that
// a power cut leaves the old file or the new one; an exported picture, which can be made again, is
// kept whole against an interrupted program by the rename alone.
enum class Durability { Flushed, RenameOnly };

class StagedReplacement {
public:
    enum class Start {
        Copy,   // the staged file starts as a copy of the file
        Empty,  // the staged file starts empty; the file need not exist yet
    };
    // Makes the staged file in the target's folder, the target being the file that `path` names
    // (symbolic links followed; a link to a missing file makes that file the target, so the link
    // stays), with the target's permission bits; a target that does not exist yet gets the bits
    // a newly created file gets. A folder that takes no new file throws "cannot write into the
    // folder F: File access denied".
    explicit StagedReplacement(const std::string& path, Start start = Start::Copy);
    StagedReplacement(const StagedReplacement&) = delete;
    StagedReplacement& operator=(const StagedReplacement&) = delete;
    // Removes the copy unless it was committed.
    ~StagedReplacement();

    // The copy, to be opened with DictionaryFile::open.
    const std::string& path() const { return copy_; }
    // The file that commit() replaces (the link's target).
    const std::string& target() const { return target_; }

    // Flushes the copy to disk (unless `durability` says the rename alone will do) and renames it
    // over the target. The copy must be closed.
    void commit(Durability durability = Durability::Flushed);

private:
    std::string target_;
    std::string copy_;
    UniqueFd held_;  // the copy's own descriptor, holding its flock
    int signalSlot_ = -1;
    bool committed_ = false;
};

// Writes `bytes` as the whole new content of the file `path` names, through a staged copy: the
// file is either what it was or all of `bytes`. A file the user may not write is refused with
// "File access denied", as opening it for writing would be. A missing file is created (never
// written in place: the staged copy covers new files too).
void replaceFileAtomically(const std::string& path, std::string_view bytes,
                           Durability durability = Durability::Flushed);
// The same without the check of the file's own permission bits: only its folder decides, as for
// any rename (a desktop's settings file is replaced whatever its mode).
void writeThroughStagedCopy(const std::string& path, std::string_view bytes,
                            Durability durability = Durability::Flushed);

// Removes the left-over staged copies of `target` (the file it names, links followed): regular
// files beside it whose name is the target's staged pattern and that no live process holds. Links
// are never followed and other names never touched. Returns how many were removed; one that cannot
// be removed is passed over.
int removeStaleStagedFiles(const std::string& target);
// The same for the staged copies of every file of a folder (an export folder, cleared once for all
// the files an export writes into it).
int removeStaleStagedFilesIn(const std::string& folder);

// Whether the file `path` names may be changed: in place (`file`, the file exists and may be
// written) and by a staged copy (`folder`, its folder takes a new file). `folderPath` names that
// folder, for the message that says which folder is read-only.
struct WriteAccess {
    bool exists = false;
    bool file = false;
    bool folder = false;
    std::string folderPath;
};
WriteAccess writeAccess(const std::string& path);

}  // namespace pelvanox
