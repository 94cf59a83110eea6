// The .txd association on a freedesktop system: the MIME type application/x-txd for *.txd files,
// its document icon, a desktop entry that opens the files with this program, and the default
// application entry for the type. All pieces live in the user's own XDG folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox::association {

inline constexpr const char* kMimeType = "application/x-txd";
inline constexpr const char* kComment = "grand theft auto 3 image directory";
// File names of the pieces this program writes.
inline constexpr const char* kDesktopFile = "pelvanox-txd.desktop";
inline constexpr const char* kMimePackageFile = "pelvanox-txd.xml";
inline constexpr const char* kIconName = "application-x-txd";

struct Locations {
    std::string dataHome;    // $XDG_DATA_HOME, or ~/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, or ~/.config
    // Relative values of the variables are ignored, as the base-directory rules ask.
    static Locations fromEnvironment();
};

// The open command of a program: its path quoted by the desktop-entry rules (in double quotes,
// with ", `, $ and \ escaped by a backslash, % doubled) followed by " %f".
std::string openCommand(const std::string& programPath);

// The Exec of the desktop entry that is the type's default application, or "error" when there is
// none (no default entry, or its desktop file is missing). A piece that exists but cannot be read
// throws InOutError.
std::string readOpenCommand(const Locations& where);

// Writes the pieces in this order: the MIME package file, the document icon (the PNG bytes given),
// the desktop entry whose Exec is openCommand(programPath), the default application entry in
// mimeapps.list (other lines of that file stay); then refreshes the desktop's caches where their
// tools are installed. A piece that cannot be written throws InOutError; the pieces before it stay.
void write(const Locations& where, const std::string& programPath,
           const std::vector<uint8_t>& txdIconPng);

// Removes every piece for the type, also those another program wrote: desktop entries that list
// only this type are deleted and others lose it from their MimeType, MIME package files lose the
// type's definition (a file left with no type is deleted), the type's icons go, and so do the
// type's lines in mimeapps.list. Missing pieces are passed over silently. Refreshes the caches.
void remove(const Locations& where);

}  // namespace pelvanox::association
