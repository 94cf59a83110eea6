#include "platform/association.h"

#include "platform/errors.h"
#include "platform/key_file.h"
#include "platform/posix_file.h"
#include "platform/process.h"
#include "platform/staged_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelvanox::association {

namespace {

namespace fs = std::filesystem;
using keyfile::dropKey;
using keyfile::escapeValue;
using keyfile::readKey;
using keyfile::setKey;
using keyfile::splitList;
using keyfile::unescapeValue;

// Nothing the association reads is anywhere near this; a larger file is not one of its pieces.
constexpr size_t kMaxPieceSize = 16 << 20;

std::optional<std::string> readFile(const std::string& path) { return readWholeFile(path, kMaxPieceSize); }

// Replaces the file with `bytes` as a whole, so a failure never leaves a half-written piece. A
// symbolic link is followed, so a linked mimeapps.list keeps its link; missing folders are made.
void writeFile(const std::string& path, const std::string& bytes)
{
    const std::string target = fileBehindLinks(path);
    makeFolders(parentFolder(target));
    writeThroughStagedCopy(target, bytes);
}

std::string applicationsFolder(const Locations& w) { return w.dataHome + "/applications"; }
std::string mimeFolder(const Locations& w) { return w.dataHome + "/mime"; }
std::string mimeappsList(const Locations& w) { return w.configHome + "/mimeapps.list"; }

std::string mimePackage()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           kMimeType + "\">\n    <comment>" + kComment + "</comment>\n    <icon name=\"" + kIconName +
           "\"/>\n    <glob pattern=\"*.txd\"/>\n"
           "    <magic priority=\"50\">\n      <match type=\"little32\" offset=\"0\" value=\"0x16\">\n"
           "        <match type=\"little32\" offset=\"12\" value=\"0x1\"/>\n      </match>\n    </magic>\n"
           "  </mime-type>\n</mime-info>\n";
}

std::string desktopEntry(const std::string& programPath)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Pelvanox\n"
                       "Comment=Edit ") +
           kComment + " files\nIcon=pelvanox\nExec=" + escapeValue(openCommand(programPath)) +
           "\nMimeType=" + kMimeType + ";\nNoDisplay=true\nTerminal=false\n";
}

// The icon theme's size folder for a PNG ("48x48"), from its header; 48x48 when it cannot tell.
std::string iconSizeFolder(const std::vector<uint8_t>& png)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() >= 24 && std::equal(signature, signature + 8, png.begin())) {
        auto be32 = [&](size_t at) {
            return (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) |
                   (uint32_t(png[at + 2]) << 8) | uint32_t(png[at + 3]);
        };
        uint32_t w = be32(16), h = be32(20);
        if (w == h && w > 0 && w <= 1024) return std::to_string(w) + "x" + std::to_string(w);
    }
    return "48x48";
}

// The value of attribute `name` inside the tag text, or "".
std::string attribute(const std::string& tag, const std::string& name)
{
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        size_t close = tag.find(tag[p], p + 1);
        if (close == std::string::npos) return "";
        return tag.substr(p + 1, close - p - 1);
    }
    return "";
}

struct PackageCut {
    std::string text;
    bool changed = false;
    bool anyTypeLeft = false;
};

// Cuts the <mime-type> elements of our type out of a MIME package file.
PackageCut cutTypeFromPackage(const std::string& xml)
{
    PackageCut r;
    size_t at = 0;
    while (at < xml.size()) {
        size_t open = xml.find("<mime-type", at);
        if (open == std::string::npos) {
            r.text += xml.substr(at);
            break;
        }
        size_t tagEnd = xml.find('>', open);
        if (tagEnd == std::string::npos) {
            r.text += xml.substr(at);
            break;
        }
        const std::string tag = xml.substr(open, tagEnd - open + 1);
        const char after = open + 10 < xml.size() ? xml[open + 10] : '>';
        if (!std::isspace(static_cast<unsigned char>(after)) && after != '>' && after != '/') {
            r.text += xml.substr(at, open + 10 - at);
            at = open + 10;
            continue;
        }
        size_t end;
        if (tag.size() >= 2 && tag[tag.size() - 2] == '/') {
            end = tagEnd + 1;
        } else {
            size_t close = xml.find("</mime-type>", tagEnd);
            end = close == std::string::npos ? xml.size() : close + 12;
        }
        if (attribute(tag, "type") == kMimeType) {
            // Drop the element with the indentation before it and the line break after it.
            size_t lineStart = open;
            while (lineStart > at && (xml[lineStart - 1] == ' ' || xml[lineStart - 1] == '\t'))
                --lineStart;
            r.text += xml.substr(at, lineStart - at);
            if (end < xml.size() && xml[end] == '\n') ++end;
            r.changed = true;
        } else {
            r.text += xml.substr(at, end - at);
            r.anyTypeLeft = true;
        }
        at = end;
    }
    return r;
}

std::optional<std::string> findTool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        size_t colon = dirs.find(':', at);
        if (colon == std::string::npos) colon = dirs.size();
        std::string dir = dirs.substr(at, colon - at);
        at = colon + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// The caches are conveniences of the desktop: a tool that fails leaves the pieces valid, and the
// desktop reads them again at the next login, so its exit status is not an error of ours.
void refreshCaches(const Locations& w)
{
    if (isFolder(mimeFolder(w)))
        if (auto tool = findTool("update-mime-database")) runProcess({*tool, mimeFolder(w)});
    if (isFolder(applicationsFolder(w)))
        if (auto tool = findTool("update-desktop-database"))
            runProcess({*tool, "-q", applicationsFolder(w)});
    // A theme cache that exists would hide the new icon until rebuilt; none is created here.
    const std::string hicolor = w.dataHome + "/icons/hicolor";
    struct stat st;
    if (::stat((hicolor + "/icon-theme.cache").c_str(), &st) == 0)
        if (auto tool = findTool("gtk-update-icon-cache"))
            runProcess({*tool, "-q", "-f", "-t", hicolor});
}

// Every regular file (or link to one) below the folder, links to folders not followed.
std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (it->is_regular_file(sec)) out.push_back(it->path().string());
    }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Locations Locations::fromEnvironment()
{
    auto absolute = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && v[0] == '/' ? std::string(v) : std::string();
    };
    std::string home = absolute("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    Locations w;
    w.dataHome = absolute("XDG_DATA_HOME");
    if (w.dataHome.empty()) w.dataHome = home + "/.local/share";
    w.configHome = absolute("XDG_CONFIG_HOME");
    if (w.configHome.empty()) w.configHome = home + "/.config";
    return w;
}

std::string openCommand(const std::string& programPath)
{
    std::string out = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\" %f";
}

std::string readOpenCommand(const Locations& where)
{
    const auto list = readFile(mimeappsList(where));
    if (!list) return "error";
    const auto value = readKey(*list, "Default Applications", kMimeType);
    if (!value) return "error";
    for (const auto& id : splitList(*value)) {
        if (id.find('/') != std::string::npos || id == "." || id == "..") continue;
        const auto entry = readFile(applicationsFolder(where) + "/" + id);
        if (!entry) continue;
        const auto exec = readKey(*entry, "Desktop Entry", "Exec");
        return exec ? unescapeValue(*exec) : std::string("error");
    }
    return "error";
}

void write(const Locations& where, const std::string& programPath,
           const std::vector<uint8_t>& txdIconPng)
{
    writeFile(mimeFolder(where) + "/packages/" + kMimePackageFile, mimePackage());
    writeFile(where.dataHome + "/icons/hicolor/" + iconSizeFolder(txdIconPng) + "/mimetypes/" + kIconName +
                  ".png",
              std::string(txdIconPng.begin(), txdIconPng.end()));
    writeFile(applicationsFolder(where) + "/" + kDesktopFile, desktopEntry(programPath));
    const auto list = readFile(mimeappsList(where));
    writeFile(mimeappsList(where),
              setKey(list.value_or(""), "Default Applications", kMimeType, kDesktopFile));
    try {
        refreshCaches(where);
    } catch (const InOutError&) {
        // Every piece is written; a cache tool that cannot be started only delays the desktop.
    }
}

void remove(const Locations& where)
{
    // Every piece is tried; the first one that exists but cannot be removed is reported at the end,
    // so the caller never says "removed" about an association that is still there.
    int firstError = 0;
    auto note = [&](int err) {
        if (err != 0 && firstError == 0) firstError = err;
    };
    auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (const InOutError& e) {
            note(e.code() != 0 ? e.code() : EIO);
        }
    };

    // Desktop entries that handle the type.
    for (const auto& path : filesBelow(applicationsFolder(where))) {
        if (!endsWith(path, ".desktop")) continue;
        attempt([&] {
            const auto entry = readFile(path);
            if (!entry) return;
            const auto types = readKey(*entry, "Desktop Entry", "MimeType");
            if (!types) return;
            std::vector<std::string> kept;
            bool listed = false;
            for (const auto& t : splitList(*types)) {
                if (t == kMimeType)
                    listed = true;
                else
                    kept.push_back(t);
            }
            if (!listed) return;
            if (kept.empty()) {
                note(removeFile(path));
                return;
            }
            std::string joined;
            for (const auto& t : kept) joined += t + ";";
            ::unlink(path.c_str());  // a link to another program's file becomes a file of our own
            writeFile(path, setKey(*entry, "Desktop Entry", "MimeType", joined));
        });
    }

    // MIME package files that define the type, and the database file generated from them.
    for (const auto& path : filesBelow(mimeFolder(where) + "/packages")) {
        if (!endsWith(path, ".xml")) continue;
        attempt([&] {
            const auto xml = readFile(path);
            if (!xml) return;
            const PackageCut cut = cutTypeFromPackage(*xml);
            if (!cut.changed) return;
            if (cut.anyTypeLeft)
                writeFile(path, cut.text);
            else
                note(removeFile(path));
        });
    }
    note(removeFile(mimeFolder(where) + "/" + kMimeType + ".xml"));

    // The type's icons, in any theme and size.
    for (const auto& path : filesBelow(where.dataHome + "/icons")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        for (const char* ext : {".png", ".svg", ".svgz", ".xpm"})
            if (name == std::string(kIconName) + ext) note(removeFile(path));
    }

    // The type's lines in the application lists, our own and the older or desktop-specific ones.
    std::vector<std::string> lists = {applicationsFolder(where) + "/mimeapps.list",
                                      applicationsFolder(where) + "/defaults.list",
                                      applicationsFolder(where) + "/mimeinfo.cache"};
    std::error_code ec;
    for (fs::directory_iterator it(where.configHome, ec), end; !ec && it != end; it.increment(ec))
        if (endsWith(it->path().filename().string(), "mimeapps.list")) lists.push_back(it->path().string());
    for (const auto& path : lists) {
        attempt([&] {
            const auto text = readFile(path);
            if (!text) return;
            if (auto dropped = dropKey(*text, kMimeType)) writeFile(path, *dropped);
        });
    }

    try {
        refreshCaches(where);
    } catch (const InOutError&) {
        // A tool that cannot be started leaves only a cache behind, which the desktop rebuilds.
    }
    if (firstError != 0) throwErrno(firstError);
}

}  // namespace pelvanox::association
