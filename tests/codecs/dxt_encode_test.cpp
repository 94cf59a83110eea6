// DXT compression: what each block may hold (DXT1's transparent index only where alpha is below
// 128, both DXT5 alpha kinds), the same bytes from every kernel and from any split into rows,
// blocks that libsquish's decoder reads as ours does, and the error each level reaches.
#include "codecs/dxt_block.h"
#include "codecs/dxt_encode.h"
#include "codecs/picture_error.h"
#include "codecs/raster_decode.h"
#include "tests/codecs/codec_fixtures.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// A texture-like picture: gradients, flat patches, hard edges, noise (or, without `noise`, a
// second gradient) and black, with alpha that is smooth in one part, only 0 and 255 in another,
// and anything at all in a third.
Bitmap mixedPicture(int width, int height, unsigned seed, bool noise = true)
{
    // The same seed gives the same picture on each run, which keeps the fixed error limits of the
    // tests meaningful.
    std::mt19937 random(seed);
    return bgraPicture(width, height, [&](int x, int y) {
        // Drawn for each pixel, also where it goes unused, so the noise in one region does not
        // depend on what the others use. Its low three bytes serve the colours and its top byte
        // the alpha.
        const auto dice = static_cast<unsigned>(random());
        // Squares of 16 pixels, each row of squares starting two kinds further on: 0, 1, 2, 3,
        // then 2, 3, 4, 5 in a picture 64 wide. As 16 is a multiple of 4, no DXT block straddles
        // two kinds. A picture of 8 x 8 has kind 0 only.
        const int region = (x / 16 + 2 * (y / 16)) % 6;
        Pixel p{};
        switch (region) {
        case 0: p = {clampByte(x * 3.9), clampByte(y * 2.1 + 40), clampByte(200 - x - y), 255}; break;
        case 1: p = {90, 140, 30, 255}; break;
        case 2: p = (x + y) % 7 < 3 ? Pixel{250, 250, 250, 255} : Pixel{10, 20, 200, 255}; break;
        case 3:
            p = noise ? Pixel{static_cast<uint8_t>(dice), static_cast<uint8_t>(dice >> 8), static_cast<uint8_t>(dice >> 16), 255}
                      : Pixel{clampByte(250 - y * 3.5), clampByte(x * 1.5), clampByte(x * 2.0 + y), 255};
            break;
        case 4: p = {0, 0, static_cast<uint8_t>(x % 4 == 0 ? 0 : 128), 255}; break;
        default: p = {clampByte(120 + 40 * std::sin(x * 0.4)), clampByte(100 + y), 60, 255}; break;
        }
        // Alpha changes on its own grid of 8-pixel squares, so the colour kinds meet different
        // alpha kinds. It replaces the 255 that the cases above put in the fourth byte.
        const int alphaRegion = (x / 8 + y / 8) % 3;
        // The middle kind is a chequer of 2 x 2 pixels: x = 2, y = 0 gives 255 and x = 2, y = 2
        // gives 0. Each 4 x 4 block there holds both values.
        p[3] = alphaRegion == 0 ? clampByte(x * 4.0 + y) : alphaRegion == 1 ? ((x ^ y) & 2 ? 255 : 0) : noise ? static_cast<uint8_t>(dice >> 24) : clampByte(255 - y * 3.0);
        return p;
    });
}

// Takes the size from the source picture, so that the result can be compared with it pixel by
// pixel.
DecodedLevel decoded(RasterFormat format, const Bitmap& picture, const std::vector<uint8_t>& bytes)
{
    return decodeRgbaLevel({format, picture.width(), picture.height(), {}, bytes});
}

constexpr RasterFormat kDxtFormats[] = {RasterFormat::Dxt1, RasterFormat::Dxt3, RasterFormat::Dxt5};
// Ordered from the coarsest to the finest; the test of each level's error uses the position as an
// index into its floors and expects no step to get worse.
constexpr DxtQuality kQualities[] = {DxtQuality::Fast, DxtQuality::Normal, DxtQuality::Best};

std::string nameOf(RasterFormat format, DxtQuality quality, bool oneBitAlpha = false)
{
    return std::string(rasterFormatName(format)) + " " + std::string(dxtQualityName(quality)) + (oneBitAlpha ? " 1-bit alpha" : "");
}

}  // namespace

TEST(DxtEncode, EveryKernelGivesTheScalarBytes)
{
    // One generator runs through all modes and qualities, so each combination meets other blocks,
    // yet the same ones on every run.
    std::mt19937 random(3);
    for (const dxt::ColourMode mode : {dxt::ColourMode::Four, dxt::ColourMode::Opaque, dxt::ColourMode::OneBitAlpha}) {
        for (const DxtQuality quality : kQualities) {
            for (int n = 0; n < 300; ++n) {
                // Random blocks over ranges from 1 to 256 wide, as the search meets them.
                dxt::BlockPixels block;
                const unsigned spread = 1u << (n % 9);
                const auto base = static_cast<unsigned>(random());
                const auto channel = [&](unsigned v, int shift) {
                    // The base leaves room for the spread, so the sum stays within a byte: with a
                    // spread of 16 the base is at most 240 and the addition at most 15. A spread
                    // of 1 gives a flat block, and one of 256 forces the base to 0.
                    return static_cast<int16_t>(std::min(255u, (base >> shift & 255) % (257 - spread) + (v >> shift) % spread));
                };
                for (int i = 0; i < 16; ++i) {
                    const auto v = static_cast<unsigned>(random());
                    block.r[i] = channel(v, 0), block.g[i] = channel(v, 8), block.b[i] = channel(v, 16);
                    // Every third block is fully opaque; the others get random alpha, which
                    // decides the transparent pixels in the one-bit mode.
                    block.a[i] = static_cast<uint8_t>(n % 3 == 0 ? 255 : v >> 24);
                }
                uint8_t scalar[8], other[8];
                dxt::encodeColourBlock(block, mode, quality, dxt::Kernel::Scalar, scalar);
                for (const dxt::Kernel kernel : {dxt::Kernel::Sse2, dxt::Kernel::Avx2}) {
                    // A processor without the instructions skips the comparison, so a pass covers
                    // only the kernels this machine can run.
                    if (!dxt::kernelAvailable(kernel)) continue;
                    dxt::encodeColourBlock(block, mode, quality, kernel, other);
                    ASSERT_EQ(std::vector<uint8_t>(scalar, scalar + 8), std::vector<uint8_t>(other, other + 8))
                        << "kernel " << static_cast<int>(kernel) << ", block " << n;
                }
            }
        }
    }
}

TEST(DxtEncode, RowsEncodedApartGiveTheWholeLevel)
{
    const Bitmap picture = mixedPicture(40, 37, 5);  // 10 rows of blocks, the last one partly filled
    for (const RasterFormat format : kDxtFormats) {
        SCOPED_TRACE(rasterFormatName(format));
        const std::vector<uint8_t> whole = encodeDxt(format, picture);
        // The filler makes a block that no call writes differ from the whole level, unless its
        // bytes happen to be 0xAB.
        std::vector<uint8_t> parts(whole.size(), 0xAB);
        // The three calls cover block rows 0 to 2, 3, and 4 to 9, and all write into the one
        // full-size buffer. The last row of blocks has a single row of pixels, since 37 = 9 x 4 +
        // 1.
        for (const auto& [first, count] : {std::pair{0, 3}, {3, 1}, {4, 6}})
            encodeDxtRows(format, picture, {}, first, count, parts);
        EXPECT_EQ(parts, whole);
    }
}

TEST(DxtEncode, LibsquishDecodesEveryBlockAsWeDo)
{
    const Bitmap picture = mixedPicture(64, 64, 7);
    for (const RasterFormat format : kDxtFormats) {
        for (const DxtQuality quality : kQualities) {
            for (const bool oneBitAlpha : {false, true}) {
                // One-bit alpha is tried for DXT1 alone, as the other two formats store alpha in a
                // part of the block of its own.
                if (oneBitAlpha && format != RasterFormat::Dxt1) continue;
                SCOPED_TRACE(nameOf(format, quality, oneBitAlpha));
                const std::vector<uint8_t> bytes = encodeDxt(format, picture, {quality, oneBitAlpha});
                const DecodedLevel ours = decoded(format, picture, bytes);
                const int flags = format == RasterFormat::Dxt1 ? squish::kDxt1 : format == RasterFormat::Dxt3 ? squish::kDxt3 : squish::kDxt5;
                std::vector<uint8_t> rgba(4 * 64 * 64);
                squish::DecompressImage(rgba.data(), 64, 64, bytes.data(), flags);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const uint8_t* o = ours.picture.scanLine(y) + 4 * x;
                        const uint8_t* s = rgba.data() + 4 * (64 * y + x);
                        // Our rows are stored blue first and libsquish writes red first, so the
                        // first and third bytes change places. The match is exact, so the blended
                        // colours have to be rounded the same way in both decoders.
                        ASSERT_EQ((Pixel{o[2], o[1], o[0], o[3]}), (Pixel{s[0], s[1], s[2], s[3]})) << x << "," << y;
                    }
            }
        }
    }
}

TEST(DxtEncode, Dxt1TransparentIndexOnlyBelowHalfAlpha)
{
    const Bitmap picture = mixedPicture(64, 64, 9);
    for (const DxtQuality quality : kQualities) {
        for (const bool oneBitAlpha : {false, true}) {
            SCOPED_TRACE(nameOf(RasterFormat::Dxt1, quality, oneBitAlpha));
            const DecodedLevel level = decoded(RasterFormat::Dxt1, picture, encodeDxt(RasterFormat::Dxt1, picture, {quality, oneBitAlpha}));
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const int alpha = picture.scanLine(y)[4 * x + 3];
                    // With one-bit alpha, 127 comes back as 0 and 128 as 255. Without it every
                    // pixel has to come back opaque, even in a block of the three-colour kind,
                    // whose fourth index means transparent.
                    const int want = !oneBitAlpha || alpha >= 128 ? 255 : 0;
                    ASSERT_EQ(level.picture.scanLine(y)[4 * x + 3], want) << x << "," << y;
                }
        }
    }
}

TEST(DxtEncode, OpaqueDxt1TakesThreeColoursWhereTheyFitBetter)
{
    // Black, white and the grey half-way: three colours hold the grey, four only come near it.
    const Bitmap picture = bgraPicture(4, 4, [](int x, int) {
        // The columns are 0, 127, 127, 255. Three colours between black and white include (0 +
        // 255) / 2 = 127, while four give 85 and 170, which are 42 and 43 away from the grey.
        const uint8_t v = x == 0 ? 0 : x == 3 ? 255 : 127;
        return Pixel{v, v, v, 255};
    });
    for (const DxtQuality quality : {DxtQuality::Normal, DxtQuality::Best}) {
        SCOPED_TRACE(dxtQualityName(quality));
        const std::vector<uint8_t> bytes = encodeDxt(RasterFormat::Dxt1, picture, {quality});
        // The ends are 16-bit numbers stored low byte first, and their order selects the kind of
        // block: a first end not above the second means three colours.
        EXPECT_LE(bytes[0] | bytes[1] << 8, bytes[2] | bytes[3] << 8);  // the first end not above the second
        const SquaredErrors errors = squaredErrors(picture, decoded(RasterFormat::Dxt1, picture, bytes).picture);
        // Eight grey pixels may each be off by one in three channels, which is 24 in squared
        // error; the black and white columns have to be exact for that.
        EXPECT_LE(errors.colour, 8u * 3);
        EXPECT_EQ(errors.alpha, 0u);
    }
}

TEST(DxtEncode, SingleColourBlocksComeWithinOneOfTheirColour)
{
    // Blends of two ends reach every 8-bit value within 1 in 5 and 6 bits alike.
    for (int v = 0; v < 256; ++v) {
        const Bitmap picture = bgraPicture(4, 4, [v](int, int) {
            // The channels take different values at once, for instance 200, 55 and 120 for v =
            // 200. As 7 is odd, v * 7 modulo 256 also passes through every value once, so each
            // channel is tried over its full range.
            return Pixel{static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>((v * 7) % 256), 255};
        });
        for (const RasterFormat format : kDxtFormats) {
            const DecodedLevel level = decoded(format, picture, encodeDxt(format, picture, {DxtQuality::Fast}));
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(level.picture.scanLine(2)[4 + c] - picture.scanLine(2)[4 + c]), 1)
                    << rasterFormatName(format) << " value " << v << " channel " << c;
        }
    }
}

TEST(DxtEncode, Dxt5TakesTheAlphaKindThatFits)
{
    struct Case {
        const char* name;
        std::function<uint8_t(int)> alpha;  // of pixel i
        bool sixValues;                      // first end not above the second
        uint32_t maxError;
    };
    // The limits are sums of squared alpha errors over 16 pixels. The ramp from 40 to 175 needs
    // the eight blended values. The second case has 0 and 255 beside values from 103 to 142, so
    // the kind with fixed 0 and 255 can spend its ends on the narrow range. A single 77 makes both
    // ends equal, which counts as that kind too, and has to be exact.
    const Case cases[] = {
        {"a ramp", [](int i) { return static_cast<uint8_t>(40 + 9 * i); }, false, 16 * 30},
        {"holes in a ramp", [](int i) { return static_cast<uint8_t>(i % 4 == 0 ? 0 : i % 4 == 3 ? 255 : 100 + 3 * i); }, true, 16 * 4},
        {"one value", [](int) { return uint8_t{77}; }, true, 0},
    };
    for (const Case& c : cases) {
        for (const DxtQuality quality : kQualities) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(dxtQualityName(quality)));
            const Bitmap picture = bgraPicture(4, 4, [&](int x, int y) { return Pixel{50, 60, 70, c.alpha(4 * y + x)}; });
            const std::vector<uint8_t> bytes = encodeDxt(RasterFormat::Dxt5, picture, {quality});
            // The first two bytes of a DXT5 block are the alpha ends, and their order tells the
            // decoder which kind it is.
            EXPECT_EQ(bytes[0] <= bytes[1], c.sixValues);
            EXPECT_LE(squaredErrors(picture, decoded(RasterFormat::Dxt5, picture, bytes).picture).alpha, c.maxError);
        }
    }
}

TEST(DxtEncode, EachLevelReachesItsError)
{
    // PSNR floors on a picture without noise (red, green, blue for DXT1, all four channels
    // otherwise), and each level at least as near as the one below it.
    const Bitmap picture = mixedPicture(96, 64, 11, false);
    struct Case {
        RasterFormat format;
        double floor[3];
    };
    const Case cases[] = {
        {RasterFormat::Dxt1, {42.0, 42.3, 43.2}},
        {RasterFormat::Dxt3, {40.0, 40.2, 40.3}},
        {RasterFormat::Dxt5, {43.2, 43.5, 43.6}},
    };
    for (const Case& c : cases) {
        // Starts again for each format, so levels are compared only within one format.
        double previous = 0;
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(nameOf(c.format, kQualities[level]));
            const DecodedLevel out = decoded(c.format, picture, encodeDxt(c.format, picture, {kQualities[level]}));
            const SquaredErrors e = squaredErrors(picture, out.picture);
            // The second argument counts the samples behind the error sum. DXT1 leaves alpha out
            // because it is encoded here without one-bit alpha and comes back opaque, so the
            // picture's varied alpha would swamp the colour error.
            const double value = c.format == RasterFormat::Dxt1 ? psnr(e.colour, 3 * e.pixels) : psnr(e.colour + e.alpha, 4 * e.pixels);
            EXPECT_GE(value, c.floor[level]);
            EXPECT_GE(value, previous);
            previous = value;
        }
    }
}

TEST(DxtEncode, WrongInputsAreRefused)
{
    const Bitmap picture = mixedPicture(8, 8, 1);
    // 8 x 8 pixels are four blocks of 8 bytes in DXT1, so 32 bytes; DXT5 takes 16 bytes a block
    // and needs 64.
    std::vector<uint8_t> level(levelBytes(RasterFormat::Dxt1, 8, 8));
    EXPECT_THROW(encodeDxt(RasterFormat::Rgb565, picture), std::invalid_argument);
    EXPECT_THROW(encodeDxt(RasterFormat::Dxt5, Bitmap(PixelFormat::Bits24, 8, 8)), std::invalid_argument);
    EXPECT_THROW(encodeDxtRows(RasterFormat::Dxt5, picture, {}, 0, 2, level), std::invalid_argument);  // half the bytes
    // The level has block rows 0 and 1, so two rows starting at row 1 run past its end although
    // the buffer has the right size.
    EXPECT_THROW(encodeDxtRows(RasterFormat::Dxt1, picture, {}, 1, 2, level), std::invalid_argument);
    EXPECT_THROW(encodeDxtRows(RasterFormat::Dxt1, picture, {}, -1, 1, level), std::invalid_argument);
    EXPECT_EQ(dxtQualityFromName("best"), DxtQuality::Best);
    // Names are matched by exact case, and an unknown one gives an empty result, not an exception.
    EXPECT_EQ(dxtQualityFromName("Best"), std::nullopt);
}
