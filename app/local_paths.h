// File names between Qt and the file system. Qt shows a name as UTF-8 text and puts U+FFFD for
// each byte that is not UTF-8, so QFile::encodeName alone cannot give such a name's bytes back.
#pragma once

#include <QString>

#include <string>

namespace pelvanox {

// The bytes of a local path that a file dialog handed over (Qt's dialogs give names only as text;
// drops carry their bytes in the URL and need none of this). A part
// of the path that shows U+FFFD is matched against its folder's entries and becomes the bytes of
// the one entry Qt shows the same way; the rest is QFile::encodeName's.
std::string localPathBytes(const QString& path);
// A local path's bytes as Qt shows them: UTF-8 text, U+FFFD for each byte that is not UTF-8.
QString shownPath(const std::string& path);
// The last part of a path (all of it without a '/'), shown as shownPath shows it.
QString shownFileName(const std::string& path);

}  // namespace pelvanox
