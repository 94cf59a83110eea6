/*
 * Reads a tab-separated manifest from a folder fixed at build time, and hashes bytes for
 * comparison with it. The presence of manifest.tsv stands for the whole folder: readImgManifest
 * gets its path through imgFixturesDir, which throws when that file is missing.
 */
#include "tests/support/img_fixtures.h"

#include <nettle/sha2.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef PELVANOX_IMG_FIXTURES
#error "PELVANOX_IMG_FIXTURES must name the folder of the IMG fixtures"
#endif

namespace pelvanox::test {

bool imgFixturesPresent() { return std::filesystem::is_regular_file(std::string(PELVANOX_IMG_FIXTURES) + "/manifest.tsv"); }

std::string imgFixturesDir()
{
    if (!imgFixturesPresent())
        throw std::runtime_error(std::string("the IMG fixtures are not at ") + PELVANOX_IMG_FIXTURES);
    return PELVANOX_IMG_FIXTURES;
}

std::vector<ImgManifestRow> readImgManifest()
{
    std::ifstream in(imgFixturesDir() + "/manifest.tsv");
    std::string line;
    std::getline(in, line);  // column names
    std::vector<ImgManifestRow> rows;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        // getline yields no empty field after a final tab, so a row ending in one counts a field
        // short and throws. Fields 4, 6 and 10, counted from 0, are checked for presence but not
        // kept.
        if (f.size() != 11) throw std::runtime_error("img manifest: expected 11 fields in: " + line);
        rows.push_back({f[0], std::stoi(f[1]), f[2], static_cast<uint32_t>(std::stoul(f[3])),
                        static_cast<uint32_t>(std::stoul(f[5])), std::stoll(f[7]), f[8], f[9]});
    }
    return rows;
}

std::string sha256Hex(const Bytes& bytes)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), bytes.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        // High half first: 0xA5 gives "a5".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace pelvanox::test
