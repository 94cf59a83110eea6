// Key files as desktop entries and mimeapps.list use them: "[Group]" lines, "key=value" lines,
// '#' comments. The functions work on the file's text and keep every line they do not change,
// so another program's comments, groups and keys survive an edit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelvanox::keyfile {

// The raw (still escaped) value of the key in the group, or nullopt when it is not there.
std::optional<std::string> readKey(const std::string& text, const std::string& group, const std::string& key);

// Sets key=value in the group, replacing the key's lines there, or adds the group at the end.
std::string setKey(const std::string& text, const std::string& group, const std::string& key,
                   const std::string& value);

// Drops every line of the key, in any group; nullopt when there was none.
std::optional<std::string> dropKey(const std::string& text, const std::string& key);

// The items of a ';'-separated list value, trimmed, empty ones left out.
std::vector<std::string> splitList(const std::string& value);

// Key-file string escaping of a value (\\, \n, \t, \r, \s) and its inverse.
std::string escapeValue(const std::string& text);
std::string unescapeValue(const std::string& text);

}  // namespace pelvanox::keyfile
