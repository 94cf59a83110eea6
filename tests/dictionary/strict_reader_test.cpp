// The strict reader of the test support against files another RenderWare library wrote, against the
// fixture writer's dictionaries, and against broken streams it must refuse with the place and the reason.
#include "tests/support/independent_fixtures.h"
#include "tests/support/strict_reader.h"
#include "tests/support/txd_builder.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace pelvanox::test;

namespace {

// Assembles four bytes with the lowest first, so {1, 0, 2, 0} reads as 0x00020001. The top byte is
// widened to unsigned before its shift, because a byte of 0x80 or more shifted by 24 would reach
// the sign bit of an int. There is no bounds check: at + 4 must not exceed the size of b.
uint32_t get32(const Bytes& b, int64_t at)
{
    const auto i = static_cast<size_t>(at);
    return static_cast<uint32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<uint32_t>(b[i + 3]) << 24);
}
// Counterpart of get32 with the same byte order. It overwrites four existing bytes and never grows
// the buffer, so the caller sizes it first, as u32Bytes does.
void put32(Bytes& b, int64_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[static_cast<size_t>(at) + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}
Bytes u32Bytes(uint32_t v)
{
    Bytes b(4);
    put32(b, 0, v);
    return b;
}

// Turns the reader's exception into a string that the case table can search. An empty result means
// the stream was accepted, and it then fails both searches of the table. Only std::runtime_error
// is caught, so an exception of another kind escapes and fails the test by itself.
std::string refusalOf(const Bytes& bytes)
{
    try {
        readStrict(bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Runs in two stages: first the folder and the manifest must name the same files, then each file
// is read and compared with its manifest rows, field by field.
TEST(StrictReader, AcceptsEveryIndependentFileAsItsManifestDescribesIt)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    const std::string dir = independentFixturesDir();
    std::map<std::string, std::vector<ManifestRow>> rowsByFile;
    // Grouping keeps the manifest's order within a file. The later checks use the first row's
    // stamp for the whole dictionary and every row's own stamp for its texture.
    for (const ManifestRow& r : readManifest()) rowsByFile[r.file].push_back(r);
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".txd") files.insert(e.path().filename().string());
    std::set<std::string> listed;
    for (const auto& [file, rows] : rowsByFile) listed.insert(file);
    // Without this, an empty folder beside an empty manifest would compare equal and the loop
    // below would check nothing.
    ASSERT_FALSE(files.empty());
    // Comparing the sets catches both directions: a file on disk that has no rows, and rows whose
    // file is gone.
    EXPECT_EQ(files, listed);

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Declared outside the try block so that the result outlives it.
        StrictDictionary d;
        try {
            d = readStrict(readFile(dir + "/" + file));
        } catch (const std::runtime_error& e) {
            // A refusal is recorded and the loop goes on, so one bad file does not hide the
            // results of the others.
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        const std::vector<ManifestRow>& rows = rowsByFile[file];
        ASSERT_EQ(d.textures.size(), rows.size());
        const uint32_t stamp = rows.front().stamp;
        EXPECT_EQ(d.version, stamp);
        EXPECT_EQ(d.structVersion, stamp);
        EXPECT_EQ(d.extensionVersion, stamp);
        EXPECT_EQ(d.deviceId, 0);
        EXPECT_TRUE(d.extension.empty());
        for (const ManifestRow& r : rows) {
            SCOPED_TRACE(r.name);
            // Manifest rows count from 1 and the vector from 0, so row 1 is textures[0].
            const StrictTexture& t = d.textures[static_cast<size_t>(r.row - 1)];
            EXPECT_EQ(t.platformId, 8u);
            EXPECT_EQ(t.name, r.name);
            EXPECT_EQ(t.maskName, r.mask);
            // Has to be an ASSERT: the lines below dereference the optional format.
            ASSERT_TRUE(t.format);
            EXPECT_EQ(pcFormatInfo(*t.format).name, r.format);
            EXPECT_EQ(t.depth, r.depth);
            EXPECT_EQ(t.width, r.width);
            EXPECT_EQ(t.height, r.height);
            EXPECT_EQ(static_cast<int>(t.levels.size()), r.levels);
            EXPECT_EQ(static_cast<int>(t.extension.size()), r.extensionBytes);
            EXPECT_EQ(t.palette.size(), pcFormatInfo(*t.format).paletteBytes);
            EXPECT_EQ(t.nativeVersion, r.stamp);
            EXPECT_EQ(t.structVersion, r.stamp);
            EXPECT_EQ(t.extensionVersion, r.stamp);
        }
    }
}

// Compares the reader's result with the specification the bytes were built from. One dictionary
// covers twelve PC formats, a non-PC texture, plugin data at both levels and differing version
// stamps.
TEST(StrictReader, ReadsBackWhatTheBuilderWrote)
{
    DictionarySpec spec{.deviceId = 2, .version = 0x00000310, .extension = chunkBytes(0x0253F2FE, {9, 8, 7, 6})};
    // The list positions matter: the overrides below and the size checks at the end address
    // textures by index, for example 7 for PAL8, 8 for PAL4 and 9 for DXT1. Append new textures
    // rather than inserting them.
    spec.textures = {pcTexture(PcFormat::R8888, "sign", 16, 8, 5, 1), pcTexture(PcFormat::R888, "brick", 3, 5),
                     pcTexture(PcFormat::R1555, "fence", 8, 4), pcTexture(PcFormat::R565, "sky", 4, 8, 4, 4),
                     pcTexture(PcFormat::R4444, "glass", 2, 2), pcTexture(PcFormat::R555, "tile", 1, 1),
                     pcTexture(PcFormat::Lum8, "shade", 5, 3), pcTexture(PcFormat::Pal8, "grass", 16, 8, 5, 8),
                     pcTexture(PcFormat::Pal4, "font", 8, 4, 1, 9), pcTexture(PcFormat::Dxt1, "car", 5, 9, 4, 10),
                     pcTexture(PcFormat::Dxt3, "leaf", 8, 8, 3, 11), pcTexture(PcFormat::Dxt5, "smoke", 12, 4, 1, 12)};
    spec.textures[0].extension = chunkBytes(0x0110, {0xC0, 0x0F, 0, 0});
    spec.textures[0].alphaName = "signa";
    // Three different stamps on one texture show that the reader keeps the version of each chunk
    // apart. A reader that copied one chunk's stamp to another would pass on the textures where
    // all three fall back to the dictionary's version.
    spec.textures[2].nativeVersion = 0x1803FFFF;
    spec.textures[2].structVersion = 0x0C02FFFF;
    spec.textures[2].extensionVersion = 0x0800FFFF;
    spec.textures[9].rasterFormat = 0x0100;  // DXT1 with alpha
    // Platform 6 is not the PC's 8, so this texture takes the raw struct branch in the loop below.
    spec.textures.push_back({.name = "ps2", .raster = Bytes(40, 0x5A), .platformId = 6});

    const Bytes bytes = buildDictionary(spec);
    const StrictDictionary d = readStrict(bytes);
    EXPECT_EQ(d.version, 0x00000310u);
    EXPECT_EQ(d.structVersion, 0x00000310u);
    EXPECT_EQ(d.deviceId, 2);
    // Offset 24 lies behind two 12-byte chunk headers. The texture count fills the low 16 bits and
    // the device id the high 16: 13 textures and device 2 give 0x0002000D.
    EXPECT_EQ(get32(bytes, 24), spec.textures.size() | 2u << 16);
    EXPECT_EQ(d.extension, spec.extension);
    ASSERT_EQ(d.textures.size(), spec.textures.size());
    for (size_t i = 0; i < spec.textures.size(); ++i) {
        const TextureSpec& s = spec.textures[i];
        const StrictTexture& t = d.textures[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(t.nativeOffset, nativeOffset(spec, i));
        // An unset stamp falls back to the dictionary's version, here 0x310, and the same holds
        // for the two lines below.
        EXPECT_EQ(t.nativeVersion, s.nativeVersion.value_or(spec.version));
        EXPECT_EQ(t.structVersion, s.structVersion.value_or(spec.version));
        EXPECT_EQ(t.extensionVersion, s.extensionVersion.value_or(spec.version));
        EXPECT_EQ(t.extension, s.extension);
        EXPECT_EQ(t.platformId, s.platformId);
        if (s.platformId != 8) {
            // For another platform the struct is handed over undivided. The check covers the
            // platform id in the first 4 bytes, the raster from byte 88 and the total length, here
            // 88 + 40 = 128. The 84 bytes between come from the reading itself and so compare
            // equal whatever they hold.
            EXPECT_EQ(t.structData, cat({u32Bytes(6), Bytes(t.structData.begin() + 4, t.structData.begin() + 88), s.raster}));
            continue;
        }
        const auto start = static_cast<size_t>(rasterStart(spec, i));
        // rasterStart points just behind the 88-byte header, so the header is cut from the file by
        // stepping back from there.
        EXPECT_EQ(t.header, Bytes(bytes.begin() + static_cast<long>(start) - 88, bytes.begin() + static_cast<long>(start)));
        EXPECT_EQ(t.name, s.name);
        EXPECT_EQ(t.maskName, s.alphaName);
        // The dereference relies on pcTexture having set a raster format. The ps2 texture, whose
        // entry sets none, has already left through the continue above.
        EXPECT_EQ(t.rasterFormat, *s.rasterFormat);
        EXPECT_EQ(t.palette, s.palette);
        ASSERT_EQ(t.levels.size(), s.levels.size());
        for (size_t n = 0; n < s.levels.size(); ++n) EXPECT_EQ(t.levels[n], s.levels[n].bytes) << "level " << n;
    }
    EXPECT_EQ(d.textures[7].palette.size(), 1024u);
    EXPECT_EQ(d.textures[8].palette.size(), 128u);
    EXPECT_EQ(d.textures[9].levels[0].size(), 2u * 3u * 8u);  // 5 x 9 in whole 4 x 4 blocks
    // The sizes halve and stop at 1: 5 x 9, 2 x 4, 1 x 2, 1 x 1.
    EXPECT_EQ(d.textures[9].levels[3].size(), 8u);            // 1 x 1 still takes a block
}

TEST(StrictReader, AcceptsTheModelledRastersOfTheBuilder)
{
    // The builder's defaults for depths 8 and 32 are real PC rasters: PAL8 and 8888/888, one level.
    const DictionarySpec spec{.textures = {{.name = "pal", .depth = 8, .width = 3, .height = 2},
                                           {.name = "rgba", .depth = 32, .width = 2, .height = 5, .seed = 4},
                                           {.name = "rgb", .depth = 32, .hasAlpha = 0}}};
    const Bytes bytes = buildDictionary(spec);
    const StrictDictionary d = readStrict(bytes);
    ASSERT_EQ(d.textures.size(), 3u);
    EXPECT_EQ(d.textures[0].format, PcFormat::Pal8);
    EXPECT_EQ(d.textures[1].format, PcFormat::R8888);
    EXPECT_EQ(d.textures[2].format, PcFormat::R888);
    // The arguments must match what the builder uses for the first texture, whose entry leaves its
    // seed at the default.
    const Bytes pal = patternRaster(8, 3, 2, 1);
    EXPECT_EQ(d.textures[0].palette, Bytes(pal.begin(), pal.begin() + 1024));
    // The raster is 1024 bytes of palette, a 4-byte level size and then the pixels, which
    // therefore start at 1028.
    EXPECT_EQ(d.textures[0].levels, std::vector<Bytes>{Bytes(pal.begin() + 1028, pal.end())});
    // 112 is the native chunk's header of 12, the struct's header of 12 and the 88-byte texture
    // header.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rasterStart(spec, i), nativeOffset(spec, i) + 112);
}

// Each case damages a stream that is known to be accepted and names the offset and a part of the
// message expected. The offsets are computed from the layout of the intact file, so changing the
// base textures moves them and can change sizes quoted in the messages.
TEST(StrictReader, RefusesBrokenStreamsWithThePlaceAndTheReason)
{
    // A PAL8 texture with two levels and a 565 one whose extension holds a plugin chunk.
    DictionarySpec base;
    base.textures = {pcTexture(PcFormat::Pal8, "a", 4, 4, 2, 1), pcTexture(PcFormat::R565, "b", 4, 2, 1, 2)};
    base.textures[1].extension = chunkBytes(0x0110, {1, 2, 3, 4});
    const Bytes good = buildDictionary(base);
    ASSERT_NO_THROW(readStrict(good));
    const auto size = static_cast<int64_t>(good.size());
    // In numbers: native0 is 28, struct0 40, ext0 1192, native1 1204, struct1 1216, ext1 1336,
    // dictExt 1364 and the whole file 1376 bytes.
    const int64_t native0 = nativeOffset(base, 0), native1 = nativeOffset(base, 1);
    const int64_t struct0 = native0 + 12, struct1 = native1 + 12;
    // Texture 0 has no plugin data, so its extension is a bare 12-byte header right before
    // native1. Texture 1's takes 28 bytes: its own header, the plugin chunk's header and 4 bytes
    // of data.
    const int64_t ext0 = native1 - 12, ext1 = size - 12 - 28, dictExt = size - 12;
    // Skips the palette and lands on level 0's byte count. Level 1's count follows 20 bytes later,
    // after 4 bytes of count and 16 of pixels.
    const int64_t levels0 = rasterStart(base, 0) + 1024;
    // Extension chunks have type 3. These two checks stop the test early if the offsets worked out
    // by hand no longer fit the builder's layout.
    ASSERT_EQ(get32(good, ext1), 3u);
    ASSERT_EQ(get32(good, dictExt), 3u);

    // Damages a copy of the finished bytes and leaves everything else as it was, so a changed size
    // disagrees with its surroundings. The patch is captured by value because the parameter is
    // gone by the time the case runs; good is captured by reference and outlives the table.
    auto patched = [&](std::function<void(Bytes&)> patch) {
        return [&good, patch] {
            Bytes b = good;
            patch(b);
            return b;
        };
    };
    auto add32 = [](int64_t at, int32_t delta) {
        // A negative delta works through unsigned wrap-around: adding 0xFFFFFFFF lowers the stored
        // value by one.
        return [=](Bytes& b) { put32(b, at, get32(b, at) + static_cast<uint32_t>(delta)); };
    };
    // Changes the specification and builds anew, for faults inside a texture or in the count that
    // should sit in chunks whose sizes still fit. Each run starts from a fresh copy of base, so
    // cases do not affect one another.
    auto built = [&](std::function<void(DictionarySpec&)> change) {
        return [&base, change] {
            DictionarySpec spec = base;
            change(spec);
            return buildDictionary(spec);
        };
    };
    // A dictionary of one texture put together chunk by chunk.
    auto oneTexture = [](const Bytes& structData, const Bytes& nativeTail) {
        // The tail goes inside the native chunk, behind its empty extension, and the chunk's size
        // includes it. The struct's data always begins at offset 52: 28 for the native chunk plus
        // two headers of 12.
        const Bytes native = chunkBytes(0x15, cat({chunkBytes(1, structData), chunkBytes(3, {}), nativeTail}));
        return chunkBytes(0x16, cat({chunkBytes(1, u32Bytes(1)), native, chunkBytes(3, {})}));
    };
    // The smallest PC texture used here: an 88-byte header with the raster format at 72, the 1 x 1
    // size at 80, depth 32 at 84 and one level at 85, then a byte count of 4 and one pixel. That
    // makes 96 bytes.
    const Bytes pcStruct = cat({u32Bytes(8), Bytes(68, 0), u32Bytes(0x0500), u32Bytes(1), {1, 0, 1, 0, 32, 1, 4, 0},
                                u32Bytes(4), Bytes(4, 7)});
    // Proves the hand-made texture acceptable, so the cases built from it fail for their own
    // change alone.
    ASSERT_NO_THROW(readStrict(oneTexture(pcStruct, {})));

    struct Case {
        std::string what;
        std::function<Bytes()> make;
        int64_t offset;
        std::string reason;
    };
    // Offsets name the spot where reading goes wrong, which need not be the patched field. With
    // native0's size one too large, the chunk ends at 1205 while its extension ends at 1204, so
    // the leftover byte is reported at 1204. With struct0's size one too large, the next header is
    // looked for at 1193 instead of 1192.
    const std::vector<Case> cases = {
        {"empty file", [] { return Bytes{}; }, 0, "the dictionary chunk missing"},
        {"not a dictionary", [] { return chunkBytes(0x10, {}); }, 0, "has type 0x10 where type 0x16 belongs"},
        {"dictionary size one more", patched(add32(4, 1)), 0, "runs 1 byte past the end of the file"},
        {"dictionary size one less", patched(add32(4, -1)), size - 1, "1 byte after the dictionary chunk"},
        {"a trailing byte", built([](DictionarySpec& s) { s.trailing = {0}; }), size, "1 byte after the dictionary chunk"},
        {"dictionary struct of 5 bytes", patched(add32(16, 1)), 16, "struct chunk holds 5 bytes where 4 belong"},
        {"native size one more", patched(add32(native0 + 4, 1)), native1,
         "1 byte in texture 0's native chunk after its extension chunk"},
        {"native size one less", patched(add32(native0 + 4, -1)), ext0,
         "texture 0's extension chunk needs a 12-byte header, texture 0's native chunk has 11 bytes left"},
        {"struct size one more", patched(add32(struct0 + 4, 1)), ext0 + 1, "texture 0's extension chunk needs a 12-byte header"},
        {"struct size one less", patched(add32(struct0 + 4, -1)), ext0 - 1, "texture 0's extension chunk has type"},
        {"extension size one more", patched(add32(ext1 + 4, 1)), ext1, "texture 1's extension chunk size 17 runs 1 byte past"},
        {"plugin chunk size one more", patched(add32(ext1 + 16, 1)), ext1 + 12,
         "plugin chunk of texture 1's extension chunk size 5"},
        {"missing closing extension",
         [&] {
             Bytes b(good.begin(), good.end() - 12);
             // The dictionary's size shrinks along with the file. Otherwise the dictionary would
             // run 12 bytes past the end of the file, and that would be a different fault from the
             // missing extension.
             put32(b, 4, get32(b, 4) - 12);
             return b;
         },
         dictExt, "the dictionary's extension chunk missing"},
        {"closing bytes left off",
         built([&](DictionarySpec& s) {
             s.closingBytes = false;
             // A chunk size leaves out the chunk's own 12-byte header, so this value ends the
             // dictionary at ext1, 1336. Texture 1's native chunk reaches 1204 + 12 + 148 = 1364,
             // which is the 28 bytes in the message.
             s.dictSizeOverride = static_cast<uint32_t>(ext1 - 12);
         }),
         native1, "texture 1's native chunk size 148 runs 28 bytes past the end of the dictionary chunk"},
        {"count one more", built([](DictionarySpec& s) { s.countOverride = 3; }), dictExt,
         "texture 2's native chunk has type 0x3 where type 0x15 belongs (the count says 3 textures)"},
        {"count one less", built([](DictionarySpec& s) { s.countOverride = 1; }), native1,
         "a texture native chunk after the 1 textures the count says"},
        {"level byte count one less", built([](DictionarySpec& s) { s.textures[0].levels[0].byteCount = 15; }), levels0,
         "texture 0's level 0 of 2 says 15 bytes where PAL8 4 x 4 takes 16"},
        {"second level's count off", built([](DictionarySpec& s) { s.textures[0].levels[1].byteCount = 16; }), levels0 + 20,
         "level 1 of 2 says 16 bytes where PAL8 2 x 2 takes 4"},
        {"mip count above the levels", built([](DictionarySpec& s) { s.textures[0].mipCount = 3; }), ext0,
         "texture 0's level 2 of 3: its byte count runs past the end of the struct"},
        {"mip count below the levels", built([](DictionarySpec& s) { s.textures[0].mipCount = 1; }), levels0 + 20,
         "8 bytes left in texture 0's struct after its 1 levels"},
        {"PAL8 without its palette", built([](DictionarySpec& s) { s.textures[0].palette.clear(); }), struct0 + 12 + 88,
         "texture 0's palette of 1024 bytes runs past the end of its struct"},
        {"depth that is not the format's", built([](DictionarySpec& s) { s.textures[1].depth = 32; }), struct1 + 12 + 84,
         "texture 1: depth 32 where 565 has 16"},
        {"unknown raster format", built([](DictionarySpec& s) { s.textures[1].rasterFormat = 0x0700; }), struct1 + 12 + 72,
         "raster format 0x700 with compression 0 names no PC format"},
        {"palette flag on a compressed raster",
         built([](DictionarySpec& s) {
             s.textures[1].compression = 1;
             // Two fields change, but the refusal is expected at the raster format, 72 bytes into
             // the struct.
             s.textures[1].rasterFormat = 0x2200;
         }),
         struct1 + 12 + 72, "names no PC format"},
        {"PC struct under 88 bytes", [&] { return oneTexture(Bytes(pcStruct.begin(), pcStruct.begin() + 87), {}); }, 52,
         "texture 0's struct holds 87 bytes, a PC texture needs at least 88"},
        {"a third chunk in a native chunk", [&] { return oneTexture(pcStruct, chunkBytes(3, {})); }, 28 + 12 + 12 + 96 + 12,
         "12 bytes in texture 0's native chunk after its extension chunk"},
        {"a struct too short for a platform id", [&] { return oneTexture({8, 0}, {}); }, 52, "too few for a platform id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refusal = refusalOf(c.make());
        // The colon and space end the number, so an expected offset of 52 does not match a message
        // that says 520.
        EXPECT_NE(refusal.find("at offset " + std::to_string(c.offset) + ": "), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    }
}
