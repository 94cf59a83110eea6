// The dictionaries written by an independent RenderWare library, read where they lie, and their
// manifest: an outside anchor beside the project's own fixture writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox::test {

// The fixtures folder the build was given; throws std::runtime_error when it is not there, so that a
// test using it fails instead of passing on nothing.
std::string independentFixturesDir();
// Whether the folder is there: a checkout without the shared folder beside it (a copy made
// elsewhere) skips the tests that read it, saying so, rather than failing them.
bool independentFixturesPresent();

#define SKIP_WITHOUT_INDEPENDENT_FIXTURES()                                                                   \
    if (!::pelvanox::test::independentFixturesPresent())                                                      \
    GTEST_SKIP() << "the dictionaries of the independent library are not beside this checkout (configure with " \
                    "-DPELVANOX_INDEPENDENT_FIXTURES=FOLDER)"

// One row of manifest.tsv: a texture of one of the files.
struct ManifestRow {
    std::string file;
    int row = 0;  // 1-based place of the texture in its file
    std::string name;
    std::string mask;
    std::string format;  // "8888", "PAL4", "DXT1" ...
    int depth = 0;
    int width = 0;
    int height = 0;
    int levels = 0;
    int extensionBytes = 0;
    uint32_t stamp = 0;
    std::string level0;  // file of level 0 decoded to RGBA, rows from the top
};

// The rows of the manifest in file order; throws std::runtime_error on a row it cannot read.
std::vector<ManifestRow> readManifest();

}  // namespace pelvanox::test
