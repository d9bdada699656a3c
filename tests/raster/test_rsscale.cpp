// Scaling 1-bit glyph bitmaps for N-up pages.
#include "raster/rsscale.h"
#include "settings/drvlib.h"
#include "tests/support/leakcheck.h"

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

class GlyphScale : public GlobalBlockTest {};

bool Bit(const BYTE *bits, LONG rowBytes, LONG x, LONG y)
{
    return (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

TEST_F(GlyphScale, HalfSizeSamplesEveryOtherPixel)
{
    // 10 x 10: pixel (x, y) set when x + 2y is a multiple of 3.
    Bytes src(20, 0);
    for (LONG y = 0; y < 10; y++)
        for (LONG x = 0; x < 10; x++)
            if ((x + 2 * y) % 3 == 0)
                src[y * 2 + x / 8] |= (BYTE)(0x80 >> (x % 8));
    BYTE *out = RsScaleBits(src.data(), 10, 10, 5, 5);
    ASSERT_NE(out, nullptr);
    for (LONG y = 0; y < 5; y++)
        for (LONG x = 0; x < 5; x++)
            EXPECT_EQ(Bit(out, 1, x, y), (2 * x + 4 * y) % 3 == 0) << x << "," << y;
    DRVLIB_FreeBlock(out);

    // Enlarged 3 x 2 to 7 x 5: each output pixel from source (3000 / 7 x / 1000, 400 y / 1000).
    Bytes small = {0xA0, 0x40};
    out = RsScaleBits(small.data(), 3, 2, 7, 5);
    ASSERT_NE(out, nullptr);
    const char *want[5] = {"1110011", "1110011", "1110011", "0001100", "0001100"};
    for (LONG y = 0; y < 5; y++)
        for (LONG x = 0; x < 7; x++)
            EXPECT_EQ(Bit(out, 1, x, y), want[y][x] == '1') << x << "," << y;
    DRVLIB_FreeBlock(out);
}

TEST_F(GlyphScale, EmptyAndRefused)
{
    BYTE one = 0x80;
    EXPECT_EQ(RsScaleBits(&one, 0, 1, 1, 1), nullptr);
    EXPECT_EQ(RsScaleBits(&one, 1, 1, 0, 1), nullptr);
    EXPECT_EQ(RsScaleBits(nullptr, 1, 1, 1, 1), nullptr);
    LONG w = 1, h = 1;
    BYTE *out = ScaleBitmap(nullptr, &one, &w, &h);
    ASSERT_NE(out, nullptr) << "without N-up the glyph keeps its size";
    EXPECT_EQ(w, 1);
    EXPECT_EQ(out[0], 0x80);
    DRVLIB_FreeBlock(out);
}

}  // namespace
