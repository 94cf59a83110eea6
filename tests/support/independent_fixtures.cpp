/*
 * Turns the tab-separated manifest.tsv in the configured folder into ManifestRow values.
 * readManifest takes its path through independentFixturesDir, so an absent manifest throws before
 * any parsing starts. Each line after the heading is split by fieldsOf, and its numeric columns go
 * through number, whose error carries the whole line.
 */
#include "tests/support/independent_fixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef PELVANOX_INDEPENDENT_FIXTURES
#error "PELVANOX_INDEPENDENT_FIXTURES must name the independent fixtures folder"
#endif

namespace pelvanox::test {

namespace {

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    // getline gives no field after a final tab: "a\tb\t" would split into 2 fields instead of 3,
    // and a row with an empty last column would fail the count of 12.
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

uint32_t number(const std::string& text, const std::string& line, int base = 10)
{
    size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, base);
    } catch (const std::exception&) {
        used = 0;
    }
    // Text must be consumed whole: "12x" stops with used at 2 of 3 characters, and a conversion
    // that threw left used at 0.
    if (used == 0 || used != text.size()) throw std::runtime_error("manifest: bad number '" + text + "' in: " + line);
    return static_cast<uint32_t>(value);
}

}  // namespace

bool independentFixturesPresent()
{
    return std::filesystem::is_regular_file(std::string(PELVANOX_INDEPENDENT_FIXTURES) + "/manifest.tsv");
}

std::string independentFixturesDir()
{
    const std::string dir = PELVANOX_INDEPENDENT_FIXTURES;
    if (!std::filesystem::is_regular_file(dir + "/manifest.tsv"))
        throw std::runtime_error("the independent fixtures are not at " + dir +
                                 " (set PELVANOX_INDEPENDENT_FIXTURES when configuring)");
    return dir;
}

std::vector<ManifestRow> readManifest()
{
    const std::string path = independentFixturesDir() + "/manifest.tsv";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    std::getline(in, line);  // column names
    std::vector<ManifestRow> rows;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::vector<std::string> f = fieldsOf(line);
        // The count is checked before f is indexed, so f[11] below exists.
        if (f.size() != 12) throw std::runtime_error("manifest: expected 12 fields in: " + line);
        ManifestRow r;
        r.file = f[0];
        r.row = static_cast<int>(number(f[1], line));
        r.name = f[2];
        r.mask = f[3];
        r.format = f[4];
        r.depth = static_cast<int>(number(f[5], line));
        r.width = static_cast<int>(number(f[6], line));
        r.height = static_cast<int>(number(f[7], line));
        r.levels = static_cast<int>(number(f[8], line));
        r.extensionBytes = static_cast<int>(number(f[9], line));
        // This column alone is hexadecimal; "1F" reads as 31.
        r.stamp = number(f[10], line, 16);
        r.level0 = f[11];
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace pelvanox::test
