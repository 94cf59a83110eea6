// StagedReplacement: the whole-file guarantee. A command that changes a dictionary's length runs
// its write sequence on a copy made beside the file; only commit() puts the copy in the file's
// place. Until then, and whenever the command fails, the file stays byte for byte as it was.
#pragma once

#include <string>

namespace pelvanox {

class StagedReplacement {
public:
    enum class Start {
        Copy,   // the staged file starts as a copy of the file
        Empty,  // the staged file starts empty; the file need not exist yet
    };
    // Makes the staged file in the target's folder, the target being the file that `path` names
    // (a symbolic link is followed), with the target's permission bits; a target that does not
    // exist yet gets the bits a newly created file gets.
    explicit StagedReplacement(const std::string& path, Start start = Start::Copy);
    StagedReplacement(const StagedReplacement&) = delete;
    StagedReplacement& operator=(const StagedReplacement&) = delete;
    // Removes the copy unless it was committed.
    ~StagedReplacement();

    // The copy, to be opened with DictionaryFile::open.
    const std::string& path() const { return copy_; }
    // The file that commit() replaces (the link's target).
    const std::string& target() const { return target_; }

    // Flushes the copy to disk and renames it over the target. The copy must be closed.
    void commit();

private:
    std::string target_;
    std::string copy_;
    bool committed_ = false;
};

}  // namespace pelvanox
