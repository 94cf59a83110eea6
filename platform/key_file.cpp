/*
 * Edits key files line by line: the text is split, each line is classed as a group header, a key
 * line or something else, and the lines to keep are joined again as they stood. Reading and
 * setting follow the current group while walking down the text; dropping a key ignores groups.
 * Values go in and out raw, so a value with a line break has to pass through escapeValue before
 * setKey, or it would become two lines.
 */
#include "platform/key_file.h"

namespace pelvanox::keyfile {

namespace {

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A final line break adds no empty line: "a\nb\n" and "a\nb" both give two lines, and joinLines
// ends either with a line break. A '\r' stays on its line, so CRLF files keep their endings.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// "[Group]" gives "Group"; other lines nullopt.
std::optional<std::string> groupOf(const std::string& line)
{
    std::string t = trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return t.substr(1, t.size() - 2);
    return std::nullopt;
}

// The key of a "key=value" line, or "" for comments and other lines.
std::string keyOf(const std::string& line)
{
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') return "";
    size_t eq = t.find('=');
    return eq == std::string::npos ? "" : trim(t.substr(0, eq));
}

// Expects a line that holds '='. Leading blanks and one final '\r' go, but trailing blanks belong
// to the value: "Name=  a b \r" gives "a b ".
std::string valueOf(const std::string& line)
{
    size_t eq = line.find('=');
    std::string v = line.substr(eq + 1);
    size_t b = v.find_first_not_of(" \t");
    v = b == std::string::npos ? "" : v.substr(b);
    if (!v.empty() && v.back() == '\r') v.pop_back();
    return v;
}

}  // namespace

std::optional<std::string> readKey(const std::string& text, const std::string& group,
                                   const std::string& key)
{
    std::string current;
    for (const auto& line : splitLines(text)) {
        if (auto g = groupOf(line)) {
            current = *g;
            continue;
        }
        // The first match wins; a group that appears twice is searched in both places.
        if (current == group && keyOf(line) == key) return valueOf(line);
    }
    return std::nullopt;
}

std::vector<std::string> splitList(const std::string& value)
{
    std::vector<std::string> items;
    std::string item;
    // The extra ';' closes the last item, so "a; b" and "a; b;" both give "a" and "b".
    for (char c : value + ";") {
        if (c == ';') {
            if (!trim(item).empty()) items.push_back(trim(item));
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

std::string setKey(const std::string& text, const std::string& group, const std::string& key,
                   const std::string& value)
{
    std::vector<std::string> out;
    std::string current;
    bool seenGroup = false, placed = false;
    for (const auto& line : splitLines(text)) {
        if (auto g = groupOf(line)) {
            current = *g;
            out.push_back(line);
            // The new line goes directly under the first header of the group, wherever the old one
            // stood. A repeated header gets no second copy.
            if (current == group && !seenGroup) {
                seenGroup = true;
                out.push_back(key + "=" + value);
                placed = true;
            }
            continue;
        }
        // Old lines of the key are left out in each section of the group, so earlier duplicates
        // shrink to the one line placed above.
        if (current == group && keyOf(line) == key) continue;
        out.push_back(line);
    }
    if (!placed) {
        // A blank line sets the new group apart, unless the text is empty or already ends with
        // one.
        if (!out.empty() && !trim(out.back()).empty()) out.push_back("");
        out.push_back("[" + group + "]");
        out.push_back(key + "=" + value);
    }
    return joinLines(out);
}

std::optional<std::string> dropKey(const std::string& text, const std::string& key)
{
    std::vector<std::string> out;
    bool dropped = false;
    for (const auto& line : splitLines(text)) {
        // Headers are tested first because "[a=b]" would otherwise pass for a line with the key
        // "[a".
        if (!groupOf(line) && keyOf(line) == key) {
            dropped = true;
            continue;
        }
        out.push_back(line);
    }
    if (!dropped) return std::nullopt;
    return joinLines(out);
}

std::string escapeValue(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only a leading space needs the escape, since valueOf strips blanks at the front and
        // keeps later ones.
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeValue(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char n = text[++i];
        switch (n) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 's': out += ' '; break;
        // Unknown escapes keep their backslash, so "a\;b" comes back unchanged.
        default: out += '\\'; out += n;
        }
    }
    return out;
}

}  // namespace pelvanox::keyfile
