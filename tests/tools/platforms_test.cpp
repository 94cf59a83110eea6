// txdtool on San Andreas and console dictionaries: list names their formats as it names PC ones,
// export says why a texture it can't read has nothing to export, header shows a PS2 texture's
// raster header.
#include "tests/support/console_natives.h"
#include "tests/tools/txdtool_runner.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace pelvanox::test;

// Builds one dictionary with two PS2 textures, an Xbox one and a Direct3D 9 one, then runs list,
// export and header against that same file. The commands address rows counted from 1 in the order
// of spec.textures, so reordering the textures means changing both the expected rows and the row
// arguments. The last texture has its raster header altered before the file is built, which is
// what makes it listable but not exportable.
TEST(TxdtoolPlatforms, ConsoleTexturesListExportAndShowTheirHeader)
{
    TempDir dir;
    DictionarySpec spec;
    spec.version = kSaStamp;
    ConsoleTexture unknown = ps2Texture({.texels = Ps2Texels::Rgba8888, .width = 8, .height = 8, .name = "odd"});
    unknown.native.nativeChildren->at(ps2RasterHeaderAt(unknown.native) + 8) = 24;  // a depth no PS2 texture has
    spec.textures = {ps2Texture({.texels = Ps2Texels::Pal4, .width = 32, .height = 16, .levels = 2, .name = "sign",
                                 .mask = "signm"})
                         .native,
                     xboxTexture(PcFormat::Dxt3, "crate", 8, 8).native, d3d9Texture(D3d9Format::A8L8, "halo", 4, 4),
                     unknown.native};
    writeFile(dir.file("t.txd"), buildDictionary(spec));

    const ProcessResult list = txdtool({"list", "--long", dir.file("t.txd")});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream lines(list.out);
    std::string line;
    // Drops the heading line, so rows holds textures alone.
    std::getline(lines, line);
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
        // name, alpha name, bpp, width, height, and the last three columns
        size_t at = line.size();
        // Steps back one tab at a time, so at ends on the tab before the third column from the
        // end. The substring taken from there brings its own separator.
        for (int k = 0; k < 3; ++k) at = line.rfind('\t', at - 1);
        size_t fifth = 0;
        // Finds the fifth tab. An empty alpha name still counts as a column, because the search
        // resumes one past the previous tab and finds the adjacent one.
        for (int k = 0; k < 5; ++k) fifth = line.find('\t', fifth + 1);
        rows.push_back(line.substr(0, fifth) + line.substr(at));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"sign\tsignm\t4\t32\t16\tPAL4\t2\tPS2", "crate\t\t16\t8\t8\tDXT3\t1\tXbox",
                                              "halo\t\t16\t4\t4\tA8L8\t1\tD3D9", "odd\t\t24\t8\t8\t0x0504\t1\tPS2"}));

    for (const char* row : {"1", "2", "3"}) {
        const ProcessResult r = txdtool({"export", dir.file("t.txd"), row, dir.file(std::string(row) + ".png")});
        EXPECT_EQ(r.exitCode, 0) << row << ": " << r.err;
    }
    const ProcessResult odd = txdtool({"export", dir.file("t.txd"), "4", dir.file("4.png")});
    EXPECT_EQ(odd.exitCode, 1);
    EXPECT_EQ(odd.err, "nothing to export: PS2 texture of an unknown layout\n");

    const ProcessResult header = txdtool({"header", dir.file("t.txd"), "1"});
    ASSERT_EQ(header.exitCode, 0) << header.err;
    // Compares just the lines before the first TEX0, leaving the later header lines out of this
    // check.
    EXPECT_EQ(header.out.substr(0, header.out.find("TEX0")),
              "width\t32\nheight\t16\ndepth\t4\nraster format\t0xC504\nlayout version\t2\n");
    const ProcessResult d3d9 = txdtool({"header", dir.file("t.txd"), "3"});
    EXPECT_NE(d3d9.out.find("D3D format\t51\n"), std::string::npos) << d3d9.out;
    EXPECT_NE(d3d9.out.find("D3D flags\t9\n"), std::string::npos) << d3d9.out;
}
