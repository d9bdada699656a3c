// Scaling 1-bit glyph bitmaps for N-up pages.
#include "layout/laymode.h"
#include "raster/rsscale.h"
#include "settings/drvlib.h"
#include "tests/graphics/gdfixture.h"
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
    TestPdev pdev;
    InitLayout(&pdev->Layout, -1);
    LONG w = 1, h = 1;
    BYTE *out = ScaleBitmap(pdev.get(), &one, &w, &h);
    ASSERT_NE(out, nullptr) << "without N-up the glyph keeps its size";
    EXPECT_EQ(w, 1);
    EXPECT_EQ(out[0], 0x80);
    DRVLIB_FreeBlock(out);
}

// Under N-up the glyph takes the sub-page's scales, never below one pixel; N-up off, or the
// scaling left to the printer, keeps its size.
TEST_F(GlyphScale, GlyphsTakeTheSubPageScales)
{
    const struct {
        const char *name;
        LONG pages;  // per sheet, -1 for N-up off
        BOOL driverScales;
        LONG scaleX, scaleY, w, h, wantW, wantH;
    } rows[] = {
        {"half wide, a quarter high", 4, TRUE, 500, 250, 16, 8, 8, 2},
        {"at least one pixel", 4, TRUE, 500, 250, 1, 1, 1, 1},
        {"enlarged", 1, TRUE, 1500, 2000, 4, 3, 6, 6},
        {"N-up off", -1, TRUE, 500, 250, 16, 8, 16, 8},
        {"printer scales", 4, FALSE, 500, 250, 16, 8, 16, 8},
    };
    for (const auto &r : rows) {
        DmBuilder s = GdSettings();
        if (r.driverScales)
            s.Dm().dwFlags |= DMF_DEVICE_SCALING;
        else
            s.Dm().dwFlags &= ~DMF_DEVICE_SCALING;
        TestPdev pdev(s);
        InitLayout(&pdev->Layout, r.pages);
        pdev->Layout.Geometry.lScaleX = r.scaleX;
        pdev->Layout.Geometry.lScaleY = r.scaleY;
        Bytes src((size_t)((r.w + 7) / 8 * r.h), 0xFF);
        LONG w = r.w, h = r.h;
        BYTE *out = ScaleBitmap(pdev.get(), src.data(), &w, &h);
        ASSERT_NE(out, nullptr) << r.name;
        EXPECT_EQ(w, r.wantW) << r.name;
        EXPECT_EQ(h, r.wantH) << r.name;
        const LONG rowBytes = (w + 7) / 8;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++)
                EXPECT_TRUE(Bit(out, rowBytes, x, y)) << r.name << " " << x << "," << y;
        DRVLIB_FreeBlock(out);
    }
}

}  // namespace
