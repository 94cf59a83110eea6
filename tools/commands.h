// txdtool: the command-line face of the document. Each command opens the dictionary as a
// Document and runs the command the window runs. Exit codes: 0 success; 1 failure, the system's
// message alone on one line on standard error; 2 usage error, a usage line on standard error.
#pragma once

#include "editing/document.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace pelvanox::tool {

using Args = std::vector<std::string>;  // the arguments after the command name
using Command = int (*)(const Args&);

// A usage error: the command line itself is wrong. Its text is the usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// FILE opened as a document (no trailing-bytes offer) and the 0-based row ROW names. Throws when
// FILE cannot be opened. When the walk stopped early and ROW lies beyond the rows it read, the
// walk's error is reported rather than the usage. A command that changes FILE opens it for the
// change: under the writers' lock from before its rows are read.
struct SelectedRow {
    Document document;
    std::exception_ptr walkError;
    size_t row = 0;
};
SelectedRow selectRow(const std::string& path, const std::string& rowText, const std::string& usage,
                      Document::OpenFor purpose = Document::OpenFor::Reading);

// Decimal digits, at most nine (so the value fits an int); anything else is a usage error.
int parseDigits(const std::string& text, const std::string& usage);

// FILE ROW on|off: runs `set` with the row and the switch.
int onOffCommand(const Args& args, const std::string& usage, void (Document::*set)(size_t, bool));

// The arguments split into exactly `count` plain ones and the flags among `flags` that are given;
// any other argument starting with "--" is a usage error.
struct SplitArgs {
    std::vector<std::string> plain;
    std::vector<std::string> given;
    bool has(const std::string& flag) const;
};
SplitArgs splitArgs(const Args& args, size_t count, const std::vector<std::string>& flags, const std::string& usage);

// The import mode the flags name: --alpha or --with-alpha, not both (a usage error).
ImportMode importModeOf(const SplitArgs& split, const std::string& usage);

// Tells on standard error why the dictionary is damaged and what else its reading found.
void tellDamage(const Document& document);

// Shows a long command's progress as a one-line counter on standard error when it is a terminal.
Progress terminalProgress(const std::string& what);
// `progress`, which from now on also says stop once the process has been sent SIGINT (Ctrl+C),
// so that the command cancels and writes nothing.
Progress interruptible(Progress progress);

// A name as list prints it: bytes below 0x20, the backslash and bytes 0x7F and above as \xHH.
std::string escapeName(const std::string& name);

int cmdList(const Args& args);
int cmdTrim(const Args& args);
// cmd_export.cpp
int cmdExport(const Args& args);
int cmdExportAll(const Args& args);
// cmd_edit.cpp
int cmdImport(const Args& args);
int cmdAlphaUsed(const Args& args);
int cmdRename(const Args& args);
int cmdRenameAlpha(const Args& args);
int cmdDelete(const Args& args);
int cmdDuplicate(const Args& args);
int cmdNewImage(const Args& args);
int cmdNew(const Args& args);
int cmdHeader(const Args& args);
// cmd_batch.cpp
int cmdImportAll(const Args& args);
int cmdBuild(const Args& args);
// cmd_transform.cpp
int cmdConvert(const Args& args);
int cmdMips(const Args& args);
int cmdResize(const Args& args);
// cmd_img.cpp
int cmdImg(const Args& args);
// cmd_check.cpp
int cmdCheck(const Args& args);

}  // namespace pelvanox::tool
