#include "codecs/pixel_rows.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

using namespace pelvanox;
using namespace pelvanox::test;

namespace {

Bytes patterned(size_t n, unsigned seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((seed * 29 + i * 13) ^ (i >> 4));
    return b;
}

// Lengths around the vector steps of every loop (16 bytes, 4 and 16 pixels).
const size_t kLengths[] = {0, 1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 65};

}  // namespace

TEST(PixelRows, MeanOfEveryPathIsTheRoundedDownMean)
{
    for (auto [wa, wb] : {std::pair{50u, 50u}, std::pair{2u, 0u}, std::pair{0u, 7u}, std::pair{3u, 254u}, std::pair{99u, 1u}})
        for (size_t n : kLengths)
            for (Path path : {Path::Best, Path::Plain}) {
                SCOPED_TRACE(testing::Message() << wa << ":" << wb << " n " << n << (path == Path::Plain ? " plain" : ""));
                const auto mean = byteMean(wa, wb);
                ASSERT_TRUE(mean);
                const Bytes a = patterned(n, 1), b = patterned(n, 2);
                Bytes out(n + 1, 0xEE);
                meanRow(*mean, a.data(), b.data(), out.data(), n, path);
                for (size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], (wa * a[i] + wb * b[i]) / (wa + wb)) << i;
                EXPECT_EQ(out[n], 0xEE);
            }
    // Against each pixel's fourth byte, at weights on both sides of those a multiply-add of signed
    // bytes takes.
    for (auto [wc, wa] : {std::pair{50u, 50u}, std::pair{127u, 1u}, std::pair{128u, 0u}, std::pair{0u, 128u}, std::pair{100u, 29u}})
        for (size_t pixels : kLengths)
            for (Path path : {Path::Best, Path::Plain}) {
                SCOPED_TRACE(testing::Message() << wc << ":" << wa << " fourth byte, " << pixels << (path == Path::Plain ? " plain" : ""));
                const auto mean = byteMean(wc, wa);
                ASSERT_TRUE(mean);
                const Bytes in = patterned(4 * pixels, 5);
                Bytes out(3 * pixels + 1, 0xEE), want;
                for (size_t x = 0; x < pixels; ++x)
                    for (size_t k = 0; k < 3; ++k) want.push_back(static_cast<uint8_t>((wc * in[4 * x + k] + wa * in[4 * x + 3]) / (wc + wa)));
                want.push_back(0xEE);
                meanWithFourthByte(*mean, in.data(), out.data(), pixels, path);
                EXPECT_EQ(out, want);
            }
    // Where a weighted sum outgrows 16 bits, or a total of 1 would need a 17-bit multiplier, the
    // blend divides instead.
    EXPECT_FALSE(byteMean(200, 58));
    EXPECT_FALSE(byteMean(1, 0));
    EXPECT_FALSE(byteMean(0, 0));
}

TEST(PixelRows, PackGreyAndOpaqueOfEveryPathMatchThePixelLoop)
{
    for (size_t pixels : kLengths)
        for (Path path : {Path::Best, Path::Plain}) {
            SCOPED_TRACE(testing::Message() << pixels << (path == Path::Plain ? " plain" : ""));
            const Bytes in = patterned(4 * pixels, 3);
            Bytes packed(3 * pixels + 1, 0xEE), wantPacked;
            Bytes grey = in, wantGrey, opaque = in, wantOpaque = in;
            for (size_t x = 0; x < pixels; ++x) {
                wantPacked.insert(wantPacked.end(), in.begin() + 4 * x, in.begin() + 4 * x + 3);
                wantGrey.insert(wantGrey.end(), {in[4 * x + 3], in[4 * x + 3], in[4 * x + 3], 255});
                wantOpaque[4 * x + 3] = 255;
            }
            wantPacked.push_back(0xEE);
            pack32To24(in.data(), packed.data(), pixels, path);
            greyOfAlpha(grey.data(), pixels, path);
            opaqueAlpha(opaque.data(), pixels, path);
            EXPECT_EQ(packed, wantPacked);
            EXPECT_EQ(grey, wantGrey);
            EXPECT_EQ(opaque, wantOpaque);
        }
}
