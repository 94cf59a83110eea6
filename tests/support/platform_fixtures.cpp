/*
 * Finds the folder of platform fixtures and reads its manifest.tsv into PlatformManifestRow
 * values. The path comes through platformFixturesDir, which throws when the manifest is absent,
 * and a malformed row throws too, so a reader gets the complete list or an exception.
 */
#include "tests/support/platform_fixtures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef PELVANOX_PLATFORM_FIXTURES
#error "PELVANOX_PLATFORM_FIXTURES must name the console and D3D9 fixtures folder"
#endif

namespace pelvanox::test {

bool platformFixturesPresent()
{
    return std::filesystem::is_regular_file(std::string(PELVANOX_PLATFORM_FIXTURES) + "/manifest.tsv");
}

std::string platformFixturesDir()
{
    if (!platformFixturesPresent())
        throw std::runtime_error(std::string("the platform fixtures are not at ") + PELVANOX_PLATFORM_FIXTURES);
    return PELVANOX_PLATFORM_FIXTURES;
}

std::vector<PlatformManifestRow> readPlatformManifest()
{
    const std::string path = platformFixturesDir() + "/manifest.tsv";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    std::getline(in, line);  // column names
    std::vector<PlatformManifestRow> rows;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::string field;
        std::istringstream fields(line);
        while (std::getline(fields, field, '\t')) f.push_back(field);
        // getline gives no field for an empty last column, so such a row counts 9 and is refused;
        // a texture without a level 0 file has "-" there.
        if (f.size() != 10) throw std::runtime_error("manifest: expected 10 fields in: " + line);
        PlatformManifestRow r;
        try {
            // stoi throws on text without a leading number or out of int's range; the catch
            // replaces that with an error showing the line.
            r = {f[0], std::stoi(f[1]), f[2], f[3], f[4], f[5], std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8]), f[9]};
        } catch (const std::exception&) {
            throw std::runtime_error("manifest: bad number in: " + line);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace pelvanox::test
