// The dictionaries of D3D9, Xbox and PS2 natives another RenderWare library wrote, read where they
// lie, and their manifest.
#pragma once

#include <string>
#include <vector>

namespace pelvanox::test {

// The folder the build was given; throws std::runtime_error when it is not there.
std::string platformFixturesDir();
bool platformFixturesPresent();

#define SKIP_WITHOUT_PLATFORM_FIXTURES()                                                                       \
    if (!::pelvanox::test::platformFixturesPresent())                                                          \
    GTEST_SKIP() << "the console and D3D9 dictionaries are not beside this checkout (configure with "          \
                    "-DPELVANOX_PLATFORM_FIXTURES=FOLDER)"

// One row of manifest.tsv.
struct PlatformManifestRow {
    std::string file;
    int row = 0;  // 1-based
    std::string name;
    std::string mask;
    std::string platform;  // "D3D9", "D3D8", "PS2", "XBOX"
    std::string format;    // "A8R8G8B8", "DXT1+alpha", "PAL4" ...
    int width = 0;
    int height = 0;
    int levels = 0;
    std::string level0;    // the RGBA file of level 0, or "-"
};

std::vector<PlatformManifestRow> readPlatformManifest();

}  // namespace pelvanox::test
