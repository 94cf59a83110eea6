// The two small IMG archives written apart from the program (fixtures/img beside the checkout),
// their manifest, and the SHA-256 their manifest gives of each entry.
#pragma once

#include "tests/support/txd_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox::test {

// The folder the build was given; throws std::runtime_error when it is not there.
std::string imgFixturesDir();
bool imgFixturesPresent();

#define SKIP_WITHOUT_IMG_FIXTURES()                                                                       \
    if (!::pelvanox::test::imgFixturesPresent())                                                          \
    GTEST_SKIP() << "the IMG archives of the shared fixtures are not beside this checkout (configure with " \
                    "-DPELVANOX_IMG_FIXTURES=FOLDER)"

struct ImgManifestRow {
    std::string archive;  // "small.dir+small.img" or "small_v2.img"
    int index = 0;        // 1-based place in the directory
    std::string name;
    uint32_t offsetSectors = 0;
    uint32_t sizeSectors = 0;
    int64_t contentBytes = 0;
    std::string contentSha256;  // of the content without the padding
    std::string sectorsSha256;  // of the whole sector range
};
std::vector<ImgManifestRow> readImgManifest();

// Lower-case hex of the SHA-256 of `bytes`.
std::string sha256Hex(const Bytes& bytes);

}  // namespace pelvanox::test
