// The engine's own rendering: ROPs with source, brush and mask into engine bitmaps, colour
// translation, clipping, stretching and flipping, run-length sources, and drawing onto a
// device surface through the driver's DrvCopyBits.
#include "tests/platform/engfixture.h"

#include <string>
#include <vector>

namespace {

// A bitmap filled from rows of pixel values (top row first).
SURFOBJ *Filled(ULONG iFormat, const std::vector<std::vector<ULONG>> &rows, BOOL fTopDown)
{
    SURFOBJ *pso = MakeBitmap(iFormat, (LONG)rows[0].size(), (LONG)rows.size(), fTopDown);
    for (size_t y = 0; y < rows.size(); y++)
        for (size_t x = 0; x < rows[y].size(); x++)
            SetPixel(pso, (LONG)x, (LONG)y, rows[y][x]);
    return pso;
}

std::vector<std::vector<ULONG>> Rows(const SURFOBJ *pso)
{
    std::vector<std::vector<ULONG>> out((size_t)pso->sizlBitmap.cy);
    for (LONG y = 0; y < pso->sizlBitmap.cy; y++)
        for (LONG x = 0; x < pso->sizlBitmap.cx; x++)
            out[(size_t)y].push_back(Pixel(pso, x, y));
    return out;
}

TEST(EngineBlt, SourceCopyTranslatesIntoABottomUpBitmapWithoutFlipping)
{
    ULONG colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    HPALETTE src = EngCreatePalette(PAL_INDEXED, 4, colors, 0, 0, 0);
    RgbPalette dev;
    XLATEOBJ *pxlo = PLAT_EngCreateXlate(src, dev.get());
    SURFOBJ *s = Filled(BMF_8BPP, {{0, 1, 2, 3}, {3, 2, 1, 0}}, TRUE);
    SURFOBJ *t = MakeBitmap(BMF_24BPP, 4, 2, FALSE);
    RECTL r = {0, 0, 4, 2};
    POINTL p = {0, 0};
    ASSERT_TRUE(EngBitBlt(t, s, nullptr, nullptr, pxlo, &r, &p, nullptr, nullptr, nullptr, 0xCCCC));
    EXPECT_EQ(Rows(t), (std::vector<std::vector<ULONG>>{{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF},
                                                        {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF}}));
    // The same from a bottom-up source to a top-down target.
    SURFOBJ *s2 = Filled(BMF_8BPP, {{0, 1, 2, 3}, {3, 2, 1, 0}}, FALSE);
    SURFOBJ *t2 = MakeBitmap(BMF_8BPP, 4, 2, TRUE);
    ASSERT_TRUE(EngBitBlt(t2, s2, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xCCCC));
    EXPECT_EQ(Rows(t2), Rows(s2));
    FreeBitmap(s);
    FreeBitmap(t);
    FreeBitmap(s2);
    FreeBitmap(t2);
    PLAT_EngDeleteXlate(pxlo);
    EngDeletePalette(src);
}

TEST(EngineBlt, RopsCombinePatternSourceAndTarget)
{
    struct Case {
        const char *name;
        ROP4 rop4;
        ULONG want;  // P = 0xF0, S = 0xCC, D = 0xAA
    };
    const Case cases[] = {
        {"source copy", 0xCCCC, 0xCC}, {"source invert", 0x6666, 0xCC ^ 0xAA},
        {"source and", 0x8888, 0xCC & 0xAA}, {"merge copy", 0xC0C0, 0xF0 & 0xCC},
        {"pattern copy", 0xF0F0, 0xF0}, {"pattern invert", 0x5A5A, 0xF0 ^ 0xAA},
        {"target invert", 0x5555, 0x55}, {"blackness", 0x0000, 0x00},
        {"whiteness", 0xFFFF, 0xFF}, {"no op", 0xAAAA, 0xAA},
    };
    for (const Case &c : cases) {
        SURFOBJ *s = Filled(BMF_8BPP, {{0xCC}}, TRUE);
        SURFOBJ *t = Filled(BMF_8BPP, {{0xAA}}, TRUE);
        PLAT_BRUSHDESC bd = {};
        bd.iSolidColor = 0xF0;
        BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
        RECTL r = {0, 0, 1, 1};
        POINTL p = {0, 0};
        ASSERT_TRUE(EngBitBlt(t, s, nullptr, nullptr, nullptr, &r, &p, nullptr, pbo, &p, c.rop4)) << c.name;
        EXPECT_EQ(Pixel(t, 0, 0), c.want) << c.name;
        PLAT_EngDeleteBrush(pbo);
        FreeBitmap(s);
        FreeBitmap(t);
    }
}

TEST(EngineBlt, ComplexClipAndMaskDecideWhichPixelsChange)
{
    SURFOBJ *t = MakeBitmap(BMF_8BPP, 4, 4, TRUE);
    CLIPOBJ *pco = EngCreateClip();
    const RECTL parts[] = {{0, 0, 2, 2}, {2, 2, 4, 4}};
    PLAT_EngClipSetRects(pco, 2, parts);
    BRUSHOBJ solid = {7, nullptr, 0};  // a brush the caller made itself
    RECTL r = {0, 0, 4, 4};
    ASSERT_TRUE(EngBitBlt(t, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, &solid, nullptr, 0xF0F0));
    EXPECT_EQ(Rows(t), (std::vector<std::vector<ULONG>>{{7, 7, 0, 0}, {7, 7, 0, 0}, {0, 0, 7, 7}, {0, 0, 7, 7}}));

    // Where the mask is 1 the low ROP3 (source copy), elsewhere the high one (no change).
    SURFOBJ *s = Filled(BMF_8BPP, {{1, 2, 3, 4}}, TRUE);
    SURFOBJ *m = Filled(BMF_1BPP, {{0, 0, 1, 0, 1, 1}}, TRUE);
    SURFOBJ *t2 = Filled(BMF_8BPP, {{9, 9, 9, 9}}, TRUE);
    RECTL r2 = {0, 0, 4, 1};
    POINTL ps = {0, 0}, pm = {2, 0};
    ASSERT_TRUE(EngBitBlt(t2, s, m, nullptr, nullptr, &r2, &ps, &pm, nullptr, nullptr, 0xAACC));
    EXPECT_EQ(Rows(t2), (std::vector<std::vector<ULONG>>{{1, 9, 3, 4}}));
    EXPECT_FALSE(EngBitBlt(t2, s, nullptr, nullptr, nullptr, &r2, &ps, nullptr, nullptr, nullptr, 0xAACC))
        << "a ROP4 that needs a mask, without one";
    EXPECT_FALSE(EngBitBlt(t2, nullptr, nullptr, nullptr, nullptr, &r2, &ps, nullptr, nullptr, nullptr, 0xCCCC))
        << "a ROP that needs a source, without one";
    EngDeleteClip(pco);
    FreeBitmap(t);
    FreeBitmap(s);
    FreeBitmap(m);
    FreeBitmap(t2);
}

TEST(EngineBlt, HatchBrushesFollowTheBrushOrigin)
{
    SURFOBJ *t = MakeBitmap(BMF_8BPP, 8, 8, TRUE);
    PLAT_BRUSHDESC bd = {};
    bd.iSolidColor = 0xFFFFFFFF;
    bd.iHatch = HS_HORIZONTAL;
    bd.ulHatchColor = 5;
    bd.ulBackColor = 1;
    BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
    RECTL r = {0, 0, 8, 8};
    POINTL org = {0, 2};
    ASSERT_TRUE(EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, &org, 0xF0F0));
    for (LONG y = 0; y < 8; y++)
        EXPECT_EQ(Pixel(t, 3, y), y == 5 ? 5u : 1u) << "row " << y << ": the line moves with the origin";
    PLAT_EngDeleteBrush(pbo);
    FreeBitmap(t);
}

TEST(EngineBlt, StretchEnlargesAndFlipsByRectangleOrder)
{
    SURFOBJ *s = Filled(BMF_8BPP, {{1, 2}, {3, 4}}, FALSE);
    struct Case {
        const char *name;
        RECTL dest;
        std::vector<std::vector<ULONG>> want;
    };
    const Case cases[] = {
        {"enlarge", {0, 0, 4, 4}, {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}},
        {"bottom above top flips", {0, 4, 4, 0}, {{3, 3, 4, 4}, {3, 3, 4, 4}, {1, 1, 2, 2}, {1, 1, 2, 2}}},
        {"right left of left mirrors", {4, 0, 0, 4}, {{2, 2, 1, 1}, {2, 2, 1, 1}, {4, 4, 3, 3}, {4, 4, 3, 3}}},
        {"reduce", {0, 0, 1, 1}, {{4}}},
    };
    for (const Case &c : cases) {
        LONG w = c.dest.right > c.dest.left ? c.dest.right - c.dest.left : c.dest.left - c.dest.right;
        LONG h = c.dest.bottom > c.dest.top ? c.dest.bottom - c.dest.top : c.dest.top - c.dest.bottom;
        SURFOBJ *t = MakeBitmap(BMF_8BPP, w, h, TRUE);
        RECTL src = {0, 0, 2, 2}, dst = c.dest;
        ASSERT_TRUE(EngStretchBlt(t, s, nullptr, nullptr, nullptr, nullptr, nullptr, &dst, &src, nullptr,
                                  COLORONCOLOR))
            << c.name;
        EXPECT_EQ(Rows(t), c.want) << c.name;
        FreeBitmap(t);
    }
    // With a ROP and a brush: the source is inverted against the pattern.
    SURFOBJ *t = MakeBitmap(BMF_8BPP, 2, 2, TRUE);
    BRUSHOBJ solid = {0x0F, nullptr, 0};
    RECTL src = {0, 0, 2, 2}, dst = {0, 0, 2, 2};
    ASSERT_TRUE(EngStretchBltROP(t, s, nullptr, nullptr, nullptr, nullptr, nullptr, &dst, &src, nullptr,
                                 COLORONCOLOR, &solid, 0x3C3C));
    EXPECT_EQ(Rows(t), (std::vector<std::vector<ULONG>>{{1 ^ 0x0F, 2 ^ 0x0F}, {3 ^ 0x0F, 4 ^ 0x0F}}));
    FreeBitmap(t);
    FreeBitmap(s);
}

TEST(EngineBlt, RunLengthSourcesAreDecodedBottomUp)
{
    // Two lines of four pixels, the bottom line first: "5 5 5 5", then literal "1 2 3 4".
    const BYTE rle[] = {4, 5, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1};
    HBITMAP h = PLAT_EngCreateRleBitmap(SIZEL{4, 2}, BMF_8RLE, rle, sizeof rle);
    ASSERT_NE(h, nullptr);
    SURFOBJ *s = EngLockSurface((HSURF)h);
    SURFOBJ *t = MakeBitmap(BMF_8BPP, 4, 2, TRUE);
    RECTL r = {0, 0, 4, 2};
    POINTL p = {0, 0};
    ASSERT_TRUE(EngBitBlt(t, s, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xCCCC));
    EXPECT_EQ(Rows(t), (std::vector<std::vector<ULONG>>{{1, 2, 3, 4}, {5, 5, 5, 5}}));
    const BYTE broken[] = {0, 9, 1};  // a literal run longer than the data
    HBITMAP hb = PLAT_EngCreateRleBitmap(SIZEL{4, 2}, BMF_8RLE, broken, sizeof broken);
    SURFOBJ *sb = EngLockSurface((HSURF)hb);
    EXPECT_TRUE(EngBitBlt(t, sb, nullptr, nullptr, nullptr, &r, &p, nullptr, nullptr, nullptr, 0xCCCC))
        << "damaged data stops decoding, no overrun";
    FreeBitmap(s);
    FreeBitmap(sb);
    FreeBitmap(t);
}

// A device whose DrvCopyBits keeps what it is handed and answers reads with a set colour.
struct CopyLog {
    std::vector<std::string> calls;
    std::vector<std::vector<ULONG>> lastBits;
    ULONG readColor = 0x000000;
};
CopyLog gCopy;

BOOL WINAPI TestCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *, XLATEOBJ *, RECTL *prcl, POINTL *pptl)
{
    std::string what = psoDest->iType == STYPE_DEVICE ? "write " : "read ";
    what += std::to_string(prcl->left) + "," + std::to_string(prcl->top) + "," + std::to_string(prcl->right) +
            "," + std::to_string(prcl->bottom) + " from " + std::to_string(pptl->x) + "," +
            std::to_string(pptl->y);
    gCopy.calls.push_back(what);
    if (psoDest->iType == STYPE_DEVICE) {
        gCopy.lastBits = Rows(psoSrc);
        return TRUE;
    }
    return EngEraseSurface(psoDest, prcl, gCopy.readColor);
}

TEST(EngineBlt, OntoADeviceSurfaceThroughDrvCopyBits)
{
    gCopy = CopyLog{};
    TestDevice dev({{INDEX_DrvCopyBits, PLAT_HookPfn(&TestCopyBits)}});
    SURFOBJ *pso = dev.Surface(100, 100);
    PLAT_BRUSHDESC bd = {};
    bd.iSolidColor = 0x0000FF;
    BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
    RECTL r = {98, 10, 102, 12};  // runs off the surface's right edge
    ASSERT_TRUE(EngBitBlt(pso, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0xF0F0));
    EXPECT_EQ(gCopy.calls, (std::vector<std::string>{"write 98,10,100,12 from 0,0"}))
        << "a pattern copy needs nothing of the device's pixels";
    EXPECT_EQ(gCopy.lastBits, (std::vector<std::vector<ULONG>>{{0xFF, 0xFF}, {0xFF, 0xFF}}));

    gCopy = CopyLog{};
    gCopy.readColor = 0xFFFFFF;
    ASSERT_TRUE(EngBitBlt(pso, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo, nullptr, 0x5A5A));
    EXPECT_EQ(gCopy.calls, (std::vector<std::string>{"read 0,0,2,2 from 98,10", "write 98,10,100,12 from 0,0"}));
    EXPECT_EQ(gCopy.lastBits[0][0], 0xFFFF00u) << "the pattern inverted against what was read";
    PLAT_EngDeleteBrush(pbo);
    HSURF h = pso->hsurf;
    EngUnlockSurface(pso);
    EngDeleteSurface(h);

    TestDevice mute({});
    pso = mute.Surface(10, 10);
    RECTL small = {0, 0, 2, 2};
    BRUSHOBJ solid = {1, nullptr, 0};
    EXPECT_FALSE(EngBitBlt(pso, nullptr, nullptr, nullptr, nullptr, &small, nullptr, nullptr, &solid, nullptr,
                           0xF0F0))
        << "a device that cannot take bits";
    h = pso->hsurf;
    EngUnlockSurface(pso);
    EngDeleteSurface(h);
}

TEST(EngineBlt, HugeRectanglesVisitOnlyTheTarget)
{
    SURFOBJ *t = MakeBitmap(BMF_8BPP, 4, 4, TRUE);
    SURFOBJ *s = Filled(BMF_8BPP, {{1, 2}, {3, 4}}, TRUE);
    BRUSHOBJ solid = {9, nullptr, 0};
    RECTL huge = {-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
    ASSERT_TRUE(EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &huge, nullptr, nullptr, &solid, nullptr, 0xF0F0));
    EXPECT_EQ(Pixel(t, 3, 3), 9u);
    RECTL src = {0, 0, 2, 2};
    ASSERT_TRUE(EngStretchBlt(t, s, nullptr, nullptr, nullptr, nullptr, nullptr, &huge, &src, nullptr, COLORONCOLOR));
    EXPECT_EQ(Pixel(t, 0, 0), 4u) << "the middle of an enormous enlargement";
    RECTL beyond = {-0x7FFFFFFF, 0, 0x7FFFFFFF, 1};
    EXPECT_FALSE(EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &beyond, nullptr, nullptr, &solid, nullptr, 0xF0F0))
        << "wider than can be counted";
    FreeBitmap(s);
    FreeBitmap(t);
}

TEST(EngineBlt, FailureSwitchAndRecord)
{
    SURFOBJ *t = MakeBitmap(BMF_8BPP, 2, 2, TRUE);
    BRUSHOBJ solid = {1, nullptr, 0};
    RECTL r = {0, 0, 2, 2};
    PLAT_EngResetCalls();
    PLAT_EngFailService("EngBitBlt", 1);
    EXPECT_FALSE(EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &solid, nullptr, 0xF0F0));
    EXPECT_EQ(Pixel(t, 0, 0), 0u) << "a failed call draws nothing";
    EXPECT_TRUE(EngBitBlt(t, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &solid, nullptr, 0xF0F0));
    PLAT_ENGCALL c;
    ASSERT_TRUE(PLAT_EngLastCall("EngBitBlt", &c));
    EXPECT_EQ(c.aArg[0], (ULONG_PTR)t);
    EXPECT_EQ(c.aArg[3], 0xF0F0u);
    EXPECT_EQ(c.ulResult, 1u);
    EXPECT_EQ(PLAT_EngCountCalls("EngBitBlt"), 2u);
    FreeBitmap(t);
}

}  // namespace
