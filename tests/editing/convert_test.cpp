// Converting a texture to another PC format in place: every format into every other with the file
// well-formed and the other textures as they were, the header fields the new format takes, the
// alpha rules, round trips within the formats' own rounding, and another writer's textures.
#include "codecs/mipmaps.h"
#include "editing/transform.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/editing/transform_fixtures.h"
#include "tests/support/independent_fixtures.h"

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

// The program's format of the same name.
RasterFormat formatNamed(PcFormat f)
{
    const std::optional<RasterFormat> format = rasterFormatNamed(pcFormatInfo(f).name);
    EXPECT_TRUE(format) << pcFormatInfo(f).name;
    return format.value_or(RasterFormat::Unknown);
}

}  // namespace

// 8 x 8 textures of every format with a full chain of 4 levels, into every other format: the
// file reads strictly, the other two textures are byte for byte what they were, the texture is in
// the new format with a full chain of its level shapes, and into 8888 it shows what it showed.
TEST(Convert, EveryFormatIntoEveryOther)
{
    for (const PcFormat from : kPcFormats) {
        for (const PcFormat to : kPcFormats) {
            if (from == to) continue;
            SCOPED_TRACE(std::string(pcFormatInfo(from).name) + " to " + std::string(pcFormatInfo(to).name));
            DictionarySpec spec;
            spec.textures = {pcTexture(PcFormat::R565, "before", 4, 4), pcTexture(from, "it", 8, 8, 4, 3),
                             pcTexture(PcFormat::Pal8, "after", 8, 8, 2)};
            spec.textures[1].rasterFormat = *spec.textures[1].rasterFormat | 0x1000;
            TempDir dir;
            writeFile(dir.file("t.txd"), buildDictionary(spec));
            const StrictDictionary before = readStrict(readFile(dir.file("t.txd")));
            Document d = openedDocument(dir.file("t.txd"));
            const Bitmap shownBefore = shownPicture(d, 1);
            d.convertTexture(1, formatNamed(to));

            const StrictDictionary after = readStrict(readFile(dir.file("t.txd")));
            ASSERT_EQ(after.textures.size(), 3u);
            EXPECT_EQ(othersOf(after, 1), othersOf(before, 1));
            EXPECT_EQ(after.textures[1].extension, before.textures[1].extension);
            const StrictTexture& it = after.textures[1];
            EXPECT_EQ(it.format, to);
            EXPECT_EQ(it.depth, pcFormatInfo(to).depth);
            EXPECT_EQ(rasterFormatField(it) & 0xF000 & ~0x6000u, 0x9000u);  // the mip flags stay
            expectLevelShapes(it, to, 8, 8, 4);
            EXPECT_EQ(it.header[85], 4);  // mip_count
            // the source formats with an alpha carry it into the formats that hold one (DXT1 one bit)
            const bool alphaKept = pcFormatInfo(from).alpha && (pcFormatInfo(to).alpha || to == PcFormat::Dxt1);
            EXPECT_EQ(hasAlphaField(it), alphaKept ? 1u : 0u);
            if (to == PcFormat::R8888) {
                Bitmap expected = shownBefore;
                if (!pcFormatInfo(from).alpha)
                    for (size_t p = 3; p < expected.byteCount(); p += 4) expected.bits()[p] = 255;
                EXPECT_EQ(differenceOf(shownPicture(d, 1), expected).worst, 0);
            }
        }
    }
}

// The header fields a conversion writes, by the source's alpha and flags.
TEST(Convert, HeaderFieldsFollowTheNewFormat)
{
    TextureSpec translucent = pictureTexture("it", smoothPicture(8, 8), 1, 4);
    translucent.rasterFormat = 0x9500;  // a chain the game made itself
    const TextureSpec opaque = pictureTexture("it", smoothPicture(8, 8, true), 0);
    TextureSpec oddBits = pictureTexture("it", smoothPicture(8, 8), 1);
    oddBits.rasterFormat = 0x0580;
    TextureSpec flagged565 = pcTexture(PcFormat::R565, "it", 8, 8);
    flagged565.hasAlpha = 1;  // 565 holds no alpha to use
    TextureSpec dxt1Alpha = pcTexture(PcFormat::Dxt1, "it", 8, 8);
    dxt1Alpha.rasterFormat = 0x0100;
    dxt1Alpha.hasAlpha = 1;
    const struct {
        const char* what;
        TextureSpec source;
        RasterFormat to;
        uint32_t rasterFormat, hasAlpha;
        uint8_t depth, compression;
    } cases[] = {
        {"translucent into DXT1", translucent, RasterFormat::Dxt1, 0x9100, 1, 16, 1},
        {"opaque into DXT1", opaque, RasterFormat::Dxt1, 0x0200, 0, 16, 1},
        {"translucent into 565", translucent, RasterFormat::Rgb565, 0x9200, 0, 16, 0},
        {"translucent into PAL8", translucent, RasterFormat::Palette8, 0xB500, 1, 8, 0},
        {"opaque into PAL8", opaque, RasterFormat::Palette8, 0x2600, 0, 8, 0},
        {"opaque into PAL4", opaque, RasterFormat::Palette4, 0x4600, 0, 4, 0},
        {"opaque into 8888", pcTexture(PcFormat::R888, "it", 8, 8), RasterFormat::Rgba8888, 0x0500, 0, 32, 0},
        {"other bits stay", oddBits, RasterFormat::Rgba1555, 0x0180, 1, 16, 0},
        {"565 has no alpha to carry", flagged565, RasterFormat::Rgba8888, 0x0500, 0, 32, 0},
        {"DXT1 with alpha into DXT5", dxt1Alpha, RasterFormat::Dxt5, 0x0300, 1, 16, 5},
        {"4444 into LUM8", pcTexture(PcFormat::R4444, "it", 8, 8), RasterFormat::Luminance8, 0x0400, 0, 8, 0},
        {"PAL8 into 555", pcTexture(PcFormat::Pal8, "it", 8, 8), RasterFormat::Rgb555, 0x0A00, 0, 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {c.source};
        TempDir dir;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        Document d = openedDocument(dir.file("t.txd"));
        d.convertTexture(0, c.to);
        const StrictTexture it = readStrict(readFile(dir.file("t.txd"))).textures.at(0);
        EXPECT_EQ(rasterFormatField(it), c.rasterFormat);
        EXPECT_EQ(hasAlphaField(it), c.hasAlpha);
        EXPECT_EQ(it.depth, c.depth);
        EXPECT_EQ(it.header[87], c.compression);
        EXPECT_EQ(d.row(0).header.raster_format, c.rasterFormat);
    }
}

TEST(Convert, WhichConversionsLoseAnAlpha)
{
    Bitmap binary = smoothPicture(8, 8);
    for (size_t p = 3; p < binary.byteCount(); p += 4) binary.bits()[p] = binary.bits()[p] >= 160 ? 255 : 0;
    TextureSpec noAlphaFlag565 = pcTexture(PcFormat::R565, "it", 8, 8);
    noAlphaFlag565.hasAlpha = 1;
    using F = RasterFormat;
    const struct {
        const char* what;
        TextureSpec source;
        std::vector<F> loses, keeps;
    } cases[] = {
        {"translucent", pictureTexture("it", smoothPicture(8, 8), 1),
         {F::Rgb565, F::Rgb888, F::Rgb555, F::Luminance8, F::Dxt1, F::Rgba1555},
         {F::Rgba4444, F::Dxt3, F::Dxt5, F::Palette8, F::Palette4, F::Rgba8888}},
        {"translucent though has_alpha says not", pictureTexture("it", smoothPicture(8, 8), 0), {F::Rgb565}, {F::Dxt5}},
        {"alpha of 0 and 255 only", pictureTexture("it", binary, 1), {F::Rgb565, F::Luminance8},
         {F::Dxt1, F::Rgba1555, F::Rgba4444}},
        {"opaque, alpha said used", pictureTexture("it", smoothPicture(8, 8, true), 1), {F::Rgb888}, {F::Dxt1}},
        {"opaque", pictureTexture("it", smoothPicture(8, 8, true), 0), {}, {F::Rgb565, F::Luminance8, F::Dxt1}},
        {"a format without alpha", noAlphaFlag565, {}, {F::Rgb888, F::Luminance8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {c.source};
        TempDir dir;
        const Bytes original = buildDictionary(spec);
        writeFile(dir.file("t.txd"), original);
        const Document d = openedDocument(dir.file("t.txd"));
        for (const F f : c.loses) EXPECT_TRUE(d.conversionLosesAlpha(0, f)) << rasterFormatName(f);
        for (const F f : c.keeps) EXPECT_FALSE(d.conversionLosesAlpha(0, f)) << rasterFormatName(f);
        EXPECT_EQ(readFile(dir.file("t.txd")), original);
    }
}

// From 8888 into a format and, where asked, back: what shows lies within the format's rounding.
TEST(Convert, RoundTripsStayWithinTheFormatsRounding)
{
    using F = RasterFormat;
    Bitmap grey = smoothPicture(16, 16, true);
    for (size_t p = 0; p < grey.byteCount(); p += 4) grey.bits()[p] = grey.bits()[p + 2] = grey.bits()[p + 1];
    // Cut-outs: opaque, or transparent black as DXT1 shows its transparent pixels.
    Bitmap binary = smoothPicture(16, 16);
    for (size_t p = 0; p < binary.byteCount(); p += 4)
        if (binary.bits()[p + 3] >= 160) binary.bits()[p + 3] = 255;
        else std::fill_n(binary.bits() + p, 4, 0);
    const struct {
        const char* what;
        Bitmap picture;
        std::vector<F> through;  // converted into each in turn
        bool alpha;              // the alpha compared too
        int worst;
        double mean;
    } cases[] = {
        {"565 and back", smoothPicture(16, 16), {F::Rgb565, F::Rgba8888}, false, 4, 2},
        {"1555", binary, {F::Rgba1555}, true, 4, 2},
        {"4444", smoothPicture(16, 16), {F::Rgba4444}, true, 8, 5},
        {"888", smoothPicture(16, 16, true), {F::Rgb888}, true, 0, 0},
        {"grey into LUM8", grey, {F::Luminance8}, true, 0, 0},
        {"DXT1 of a smooth picture", smoothPicture(64, 64, true), {F::Dxt1}, true, 12, 6},
        {"DXT1 keeps one bit of alpha", binary, {F::Dxt1}, true, 16, 6},
        {"DXT5", smoothPicture(64, 64), {F::Dxt5}, true, 12, 6},
        {"PAL8 of 256 colours", fewColours(32, 32, 256), {F::Palette8, F::Rgba8888}, true, 0, 0},
        {"PAL4 of 16 colours", fewColours(16, 8, 16), {F::Palette4}, true, 0, 0},
        {"PAL8 of thousands of colours", smoothPicture(64, 64), {F::Palette8}, true, 12, 2},
        {"PAL4 of thousands of colours", smoothPicture(64, 64), {F::Palette4}, true, 40, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {pictureTexture("it", c.picture)};
        TempDir dir;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        Document d = openedDocument(dir.file("t.txd"));
        for (const F f : c.through) d.convertTexture(0, f);
        readStrict(readFile(dir.file("t.txd")));
        const Difference diff = differenceOf(shownPicture(d, 0), c.picture, c.alpha);
        EXPECT_LE(diff.worst, c.worst);
        EXPECT_LE(diff.mean, c.mean);
    }
}

// The chain is made again from the new level 0, by the count rule of import.
TEST(Convert, TheChainIsMadeAgainFromTheNewLevelZero)
{
    const Bitmap picture = smoothPicture(16, 16, true);
    const struct {
        const char* what;
        uint8_t levels;
        bool positional;
        size_t expected;
    } cases[] = {{"a full chain stays full", 5, false, 5}, {"a shorter one keeps its count", 3, false, 3},
                 {"one level stays one", 1, false, 1}, {"a row of the positional walk holds one", 1, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DictionarySpec spec;
        spec.textures = {pictureTexture("it", picture, 0, c.levels)};
        if (c.positional) spec.textures = {TextureSpec{.name = "it", .depth = 32, .width = 16, .height = 16,
                                                       .raster = concat({0, 4, 0, 0}, Bytes(picture.bits(), picture.bits() + 1024))}};
        spec.closingBytes = !c.positional;
        TempDir dir;
        writeFile(dir.file("t.txd"), buildDictionary(spec));
        Document d = openedDocument(dir.file("t.txd"));
        ASSERT_EQ(d.stream().has_value(), !c.positional);
        d.convertTexture(0, RasterFormat::Rgb565);
        const StrictTexture it = readStrict(readFile(dir.file("t.txd"))).textures.at(0);
        expectLevelShapes(it, PcFormat::R565, 16, 16, c.expected);
        if (c.expected < 2) continue;
        // level 1: the 2 x 2 means of level 0, within 565's rounding
        const Bitmap next = nextMipLevel(picture);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const unsigned v = it.levels[1][2 * (8 * y + x)] | it.levels[1][2 * (8 * y + x) + 1] << 8;
                const uint8_t* want = next.scanLine(y) + 4 * x;
                EXPECT_NEAR(int(v & 31) * 255 / 31, want[0], 5);
                EXPECT_NEAR(int(v >> 11) * 255 / 31, want[2], 5);
            }
    }
}

TEST(Convert, TheSameFormatWritesNothing)
{
    DictionarySpec spec;
    spec.textures = {pcTexture(PcFormat::Dxt1, "it", 8, 8, 4)};
    TempDir dir;
    const Bytes original = buildDictionary(spec);
    writeFile(dir.file("t.txd"), original);
    Document d = openedDocument(dir.file("t.txd"));
    d.convertTexture(0, RasterFormat::Dxt1);
    EXPECT_EQ(readFile(dir.file("t.txd")), original);
}

// Another writer's dictionary: each texture in turn into 8888 shows that writer's pixels, and
// the others stay as they were at every step.
TEST(Convert, IndependentTexturesIntoEightBitsAChannel)
{
    SKIP_WITHOUT_INDEPENDENT_FIXTURES();
    TempDir dir;
    const std::string path = dir.file("mix.txd");
    writeFile(path, readFile(independentFixturesDir() + "/mix.txd"));
    std::vector<ManifestRow> rows;
    for (const ManifestRow& m : readManifest())
        if (m.file == "mix.txd") rows.push_back(m);
    ASSERT_EQ(rows.size(), 14u);
    Document d = openedDocument(path);
    for (const ManifestRow& m : rows) {
        SCOPED_TRACE(m.name + " " + m.format);
        const size_t row = static_cast<size_t>(m.row - 1);
        const StrictDictionary before = readStrict(readFile(path));
        d.convertTexture(row, RasterFormat::Rgba8888);
        const StrictDictionary after = readStrict(readFile(path));
        EXPECT_EQ(othersOf(after, row), othersOf(before, row));
        const StrictTexture& it = after.textures.at(row);
        EXPECT_EQ(it.format, PcFormat::R8888);
        expectLevelShapes(it, PcFormat::R8888, static_cast<uint32_t>(m.width), static_cast<uint32_t>(m.height),
                          static_cast<size_t>(m.levels));
        const Bytes want = readFile(independentFixturesDir() + "/" + m.level0);
        ASSERT_EQ(it.levels[0].size(), want.size());
        int worst = 0;
        for (size_t p = 0; p < want.size(); p += 4) {
            // the file holds blue, green, red, alpha; the manifest's pictures red, green, blue, alpha
            const size_t order[4] = {2, 1, 0, 3};
            for (size_t k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(int{it.levels[0][p + order[k]]} - int{want[p + k]}));
        }
        EXPECT_LE(worst, m.format.rfind("DXT", 0) == 0 ? 2 : 0);
    }
}

// A batch of conversions the progress cancels, whether before the first window of textures or
// after it, leaves the file byte for byte; let run, it converts every row in one write.
TEST(Convert, ABatchCancelledWritesNothing)
{
    DictionarySpec spec;
    for (int i = 0; i < 6; ++i)
        spec.textures.push_back(pcTexture(PcFormat::R8888, "t" + std::to_string(i), 8, 8, 1, static_cast<uint8_t>(i)));
    for (const size_t stopAt : {size_t{0}, size_t{2}, size_t{99}}) {
        SCOPED_TRACE(stopAt);
        TempDir dir;
        const std::string path = dir.file("t.txd");
        const Bytes original = buildDictionary(spec);
        writeFile(path, original);
        Document d;
        ASSERT_FALSE(d.open(path));
        const ConvertReport report = d.convertRows({0, 1, 2, 3, 4, 5}, RasterFormat::Dxt5, {.jobs = 2},
                                                   [&](size_t done, size_t) { return done < stopAt; });
        EXPECT_EQ(report.cancelled, stopAt != 99);
        EXPECT_EQ(report.written, stopAt == 99);
        if (report.written) {
            EXPECT_EQ(report.converted.size(), 6u);
            for (const TextureRecord& row : rowsOf(path)) EXPECT_EQ(transformableFormat(row), RasterFormat::Dxt5);
        } else {
            EXPECT_EQ(readFile(path), original);
            EXPECT_TRUE(report.converted.empty());
        }
    }
}
