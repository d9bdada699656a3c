// Surfaces: engine bitmaps top-down and bottom-up, device surfaces without pixels, the
// surface a device is associated with, erasing, the call record, and glyph sets.
#include "tests/platform/engfixture.h"
#include "platform/kernel/plat_test.h"

#include <string.h>

#include <vector>

namespace {

// The capability words a printer module reports are sums of these flags.
static_assert((HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_COPYBITS | HOOK_STRETCHBLTROP | HOOK_TEXTOUT | HOOK_STROKEPATH |
               HOOK_FILLPATH | HOOK_STROKEANDFILLPATH) == 0x24EB);
static_assert((HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_COPYBITS | HOOK_STRETCHBLTROP) == 0x2403);
static_assert((GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE |
               GCAPS_OPAQUERECT | GCAPS_MONO_DITHER | GCAPS_DONTJOURNAL | GCAPS_ARBRUSHOPAQUE) == 0xA51F);
static_assert((TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_ANY | TC_SF_X_YINDEP | TC_SA_DOUBLE |
               TC_SA_INTEGER | TC_SA_CONTIN | TC_UA_ABLE | TC_SO_ABLE) == 0x19F7);

TEST(EngineSurface, BottomUpBitmapsHaveScan0AtTheTopAndANegativeDelta)
{
    struct Case {
        const char *name;
        ULONG iFormat;
        LONG cx;
        LONG stride;
    };
    const Case cases[] = {
        {"1 bit, 33 wide", BMF_1BPP, 33, 8},   {"4 bits, 9 wide", BMF_4BPP, 9, 8},
        {"8 bits, 5 wide", BMF_8BPP, 5, 8},    {"16 bits, 3 wide", BMF_16BPP, 3, 8},
        {"24 bits, 3 wide", BMF_24BPP, 3, 12}, {"32 bits, 3 wide", BMF_32BPP, 3, 12},
    };
    for (const Case &c : cases) {
        SURFOBJ *up = MakeBitmap(c.iFormat, c.cx, 3, FALSE);
        SURFOBJ *down = MakeBitmap(c.iFormat, c.cx, 3, TRUE);
        ASSERT_TRUE(up && down) << c.name;
        EXPECT_EQ(up->iType, STYPE_BITMAP);
        EXPECT_EQ(up->cjBits, (ULONG)(3 * c.stride)) << c.name;
        EXPECT_EQ(up->lDelta, -c.stride) << c.name;
        EXPECT_EQ((BYTE *)up->pvScan0, (BYTE *)up->pvBits + 2 * c.stride) << c.name << ": top row last";
        EXPECT_EQ(up->fjBitmap & BMF_TOPDOWN, 0) << c.name;
        EXPECT_EQ(down->lDelta, c.stride) << c.name;
        EXPECT_EQ(down->pvScan0, down->pvBits) << c.name;
        EXPECT_EQ(down->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN) << c.name;
        FreeBitmap(up);
        FreeBitmap(down);
    }
}

TEST(EngineSurface, EraseFillsTheVisualRowsOfABottomUpBitmap)
{
    SURFOBJ *pso = MakeBitmap(BMF_8BPP, 4, 3, FALSE);
    RECTL top = {1, 0, 3, 1};
    ASSERT_TRUE(EngEraseSurface(pso, &top, 0xFFFFFFFF));
    const BYTE *bits = (const BYTE *)pso->pvBits;
    EXPECT_EQ(bits[2 * 4 + 1], 0xFF) << "the top row is the last in memory";
    EXPECT_EQ(bits[2 * 4 + 0], 0x00);
    EXPECT_EQ(bits[1], 0x00) << "the bottom row is untouched";
    RECTL beyond = {-5, -5, 50, 50};
    ASSERT_TRUE(EngEraseSurface(pso, &beyond, 7)) << "clipped to the bitmap";
    EXPECT_EQ(Pixel(pso, 3, 2), 7u);
    FreeBitmap(pso);
}

TEST(EngineSurface, CallerMemoryAndBadSizes)
{
    std::vector<BYTE> mem(2 * 16, 0xAB);
    HBITMAP h = EngCreateBitmap(SIZEL{4, 2}, 16, BMF_8BPP, BMF_TOPDOWN, mem.data());
    ASSERT_NE(h, nullptr);
    SURFOBJ *pso = EngLockSurface((HSURF)h);
    EXPECT_EQ(pso->pvBits, mem.data());
    EXPECT_EQ(pso->lDelta, 16);
    EXPECT_EQ(Pixel(pso, 0, 1), 0xABu) << "the caller's bits are kept";
    FreeBitmap(pso);
    EXPECT_EQ(EngCreateBitmap(SIZEL{5, 2}, 4, BMF_8BPP, 0, nullptr), nullptr) << "stride too small";
    EXPECT_EQ(EngCreateBitmap(SIZEL{0, 2}, 0, BMF_8BPP, 0, nullptr), nullptr);
    EXPECT_EQ(EngCreateBitmap(SIZEL{2, 2}, 0, BMF_8RLE, 0, nullptr), nullptr) << "run-length has its own maker";
    EXPECT_EQ(EngCreateBitmap(SIZEL{0x10000, 0x10000}, 0, BMF_32BPP, 0, nullptr), nullptr) << "too big";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(EngineSurface, DeviceSurfacesHoldNoPixelsAndRecordTheirAssociation)
{
    LONG live = PLAT_EngLiveObjects();
    PLAT_EngResetCalls();
    TestDevice dev({}, (DHPDEV)0x5000);
    HSURF h = EngCreateDeviceSurface((DHSURF)0x5000, SIZEL{4800, 6600}, BMF_24BPP);
    ASSERT_NE(h, nullptr);
    PLAT_SURFINFO info;
    ASSERT_TRUE(PLAT_EngGetSurfaceInfo(h, &info));
    EXPECT_FALSE(info.fAssociated);
    EXPECT_FALSE(info.fBanding);
    EXPECT_TRUE(EngMarkBandingSurface(h));
    EXPECT_TRUE(EngAssociateSurface(h, dev.hdev(), 0x24EB));
    ASSERT_TRUE(PLAT_EngGetSurfaceInfo(h, &info));
    EXPECT_EQ(info.iType, STYPE_DEVICE);
    EXPECT_EQ(info.flHooks, 0x24EBu);
    EXPECT_TRUE(info.fBanding);
    EXPECT_EQ(info.hdev, dev.hdev());

    SURFOBJ *pso = EngLockSurface(h);
    ASSERT_NE(pso, nullptr);
    EXPECT_EQ(pso->iType, STYPE_DEVICE);
    EXPECT_EQ(pso->dhpdev, (DHPDEV)0x5000) << "the PDEV of the device it is associated with";
    EXPECT_EQ(pso->dhsurf, (DHSURF)0x5000);
    EXPECT_EQ(pso->iBitmapFormat, BMF_24BPP);
    EXPECT_EQ(pso->sizlBitmap.cx, 4800);
    EXPECT_EQ(pso->pvBits, nullptr);
    EXPECT_EQ(pso->pvScan0, nullptr);
    RECTL r = {0, 0, 10, 10};
    EXPECT_FALSE(EngEraseSurface(pso, &r, 0)) << "no pixels to erase";
    EngUnlockSurface(pso);

    PLAT_ENGCALL call;
    ASSERT_TRUE(PLAT_EngLastCall("EngAssociateSurface", &call));
    EXPECT_EQ(call.aArg[0], (ULONG_PTR)h);
    EXPECT_EQ(call.aArg[1], (ULONG_PTR)dev.hdev());
    EXPECT_EQ(call.aArg[2], 0x24EBu);
    EXPECT_EQ(call.ulResult, 1u);
    ASSERT_TRUE(PLAT_EngLastCall("EngCreateDeviceSurface", &call));
    EXPECT_EQ(call.aArg[1], 4800u);
    EXPECT_EQ(call.ulResult, (ULONG_PTR)h);
    EXPECT_EQ(PLAT_EngCountCalls("EngMarkBandingSurface"), 1u);

    EXPECT_FALSE(EngAssociateSurface(h, (HDEV)0x1234, 0)) << "not a device";
    EXPECT_TRUE(EngDeleteSurface(h));
    EXPECT_FALSE(EngDeleteSurface(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{0, 10}, BMF_24BPP), nullptr);
    PLAT_EngFailService("EngCreateDeviceSurface", -1);
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP), nullptr);
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP), nullptr);
    PLAT_EngFailService(nullptr, 0);
    h = EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP);
    EXPECT_NE(h, nullptr);
    EngDeleteSurface(h);
    EXPECT_EQ(PLAT_EngLiveObjects(), live + 1) << "only the device is left";
}

TEST(EngineSurface, GlyphSetOfTheAnsiCodePageIsAFixedBlockTheCallerFrees)
{
    LONG blocks = PLAT_GlobalLiveBlocks();
    FD_GLYPHSET *pgs = EngComputeGlyphSet(0, 0, 256);
    ASSERT_NE(pgs, nullptr);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks + 1);
    EXPECT_EQ(GlobalSize(GlobalHandle(pgs)), pgs->cjThis);
    EXPECT_EQ(pgs->flAccel, GS_8BIT_HANDLES);
    // Every code maps back from its Unicode value through the runs.
    ULONG seen = 0;
    WCHAR last = 0;
    for (ULONG r = 0; r < pgs->cRuns; r++) {
        const WCRUN &run = pgs->awcrun[r];
        EXPECT_TRUE(r == 0 || run.wcLow > last + 1) << "runs are sorted and not adjacent";
        ASSERT_GE((BYTE *)run.phg, (BYTE *)pgs);
        ASSERT_LE((BYTE *)(run.phg + run.cGlyphs), (BYTE *)pgs + pgs->cjThis) << "inside the block";
        for (USHORT k = 0; k < run.cGlyphs; k++) {
            CHAR ch = (CHAR)run.phg[k];
            WCHAR wc = 0;
            ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wc, 1), 1);
            EXPECT_EQ(wc, (WCHAR)(run.wcLow + k)) << "code " << run.phg[k];
        }
        seen += run.cGlyphs;
        last = (WCHAR)(run.wcLow + run.cGlyphs - 1);
    }
    EXPECT_EQ(seen, pgs->cGlyphsSupported);
    EXPECT_EQ(pgs->awcrun[0].wcLow, 0) << "code 0 is U+0000";
    EXPECT_GE(pgs->awcrun[0].cGlyphs, 128) << "ASCII is one run";
    EXPECT_EQ(GlobalFree(pgs), nullptr) << "the module frees the pointer itself";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks);

    PLAT_FailAllocation(1);
    EXPECT_EQ(EngComputeGlyphSet(0, 0, 256), nullptr);
    PLAT_FailAllocation(0);
    EXPECT_EQ(EngComputeGlyphSet(0, 200, 100), nullptr) << "past code 255";
    EXPECT_EQ(EngComputeGlyphSet(0, 1, 0x7FFFFFFF), nullptr) << "a count whose end overflows";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks);
}

}  // namespace
