// The texture doctor's checks: what in a dictionary makes the game draw it wrong, found from the
// stored bytes (level sizes, alpha bytes, palette alphas, DXT block modes), never from full decodes.
#pragma once

#include "dictionary/opening.h"
#include "platform/dictionary_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox {

struct Finding {
    std::optional<size_t> row;  // 0-based; none for a finding about the whole dictionary
    std::string texture;        // the texture's name bytes; empty with no row
    std::string code;           // "short-mips", "alpha-unused", ...
    std::string message;        // what the game does with it
    bool operator==(const Finding&) const = default;
};

// The findings of a dictionary walked from `file`, ordered by row (whole-dictionary findings
// first), then by code.
std::vector<Finding> checkDictionary(DictionaryFile& file, const OpenResult& walk);

// The findings of the dictionary `name` names (a path or ARCHIVE:NAME). One that can't be opened
// is the single finding `unreadable`.
std::vector<Finding> checkNamed(const std::string& name);

// The findings of what `path` names, under the names they are shown with: an IMG archive's every
// dictionary (its entries named .txd in any case, in directory order, each as ARCHIVE:NAME), else
// the one dictionary under `path` itself.
struct NamedFindings {
    std::string path;
    std::vector<Finding> findings;
};
std::vector<NamedFindings> checkPath(const std::string& path);

}  // namespace pelvanox
