/*
 * Converts paths between Qt's text and the file system's bytes. Showing a path is a plain decode,
 * while the way back rebuilds the bytes part by part and reads a folder only for a part holding
 * U+FFFD.
 */
#include "app/local_paths.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace pelvanox {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The entry of `folder` (bytes) that Qt shows as `shown`, when there is exactly one.
std::string entryShownAs(const std::string& folder, const QString& shown)
{
    // With the error code an unreadable or missing folder ends the loop instead of throwing.
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? std::string(".") : folder, error);
    std::string found;
    int matches = 0;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().native();
        if (shownPath(name) != shown) continue;
        found = name;
        ++matches;
    }
    // Bytes E8 and E9 alone both show as U+FFFD, so two names can match; an empty result then
    // means no certain answer.
    return matches == 1 ? found : std::string();
}

}  // namespace

std::string localPathBytes(const QString& path)
{
    if (!path.contains(QChar(kReplacement))) return QFile::encodeName(path).toStdString();
    const QStringList parts = path.split('/');
    std::string bytes;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) bytes += '/';
        const QString& part = parts[i];
        std::string partBytes;
        if (part.contains(QChar(kReplacement))) partBytes = entryShownAs(bytes, part);
        bytes += partBytes.empty() ? QFile::encodeName(part).toStdString() : partBytes;
    }
    return bytes;
}

QString shownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString shownFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return shownPath(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace pelvanox
