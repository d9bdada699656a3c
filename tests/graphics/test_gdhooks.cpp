// The hook table and the PDEV check at every hook.
#include "graphics/gdhooks.h"
#include "tests/graphics/gdfixture.h"

#include <functional>

namespace {

struct Row {
    ULONG index;
    PFN pfn;
    const char *hook;
};

TEST(HookTable, TwentyNineRowsInOrderWithTheirIndices)
{
    const Row rows[GD_HOOK_COUNT] = {
        {INDEX_DrvEnablePDEV, PLAT_HookPfn(DrvEnablePDEV), "DrvEnablePDEV"},
        {INDEX_DrvResetPDEV, PLAT_HookPfn(DrvResetPDEV), "DrvResetPDEV"},
        {INDEX_DrvCompletePDEV, PLAT_HookPfn(DrvCompletePDEV), "DrvCompletePDEV"},
        {INDEX_DrvDisablePDEV, PLAT_HookPfn(DrvDisablePDEV), "DrvDisablePDEV"},
        {INDEX_DrvEnableSurface, PLAT_HookPfn(DrvEnableSurface), "DrvEnableSurface"},
        {INDEX_DrvDisableSurface, PLAT_HookPfn(DrvDisableSurface), "DrvDisableSurface"},
        {INDEX_DrvDisableDriver, PLAT_HookPfn(DrvDisableDriver), "DrvDisableDriver"},
        {INDEX_DrvStartDoc, PLAT_HookPfn(DrvStartDoc), "DrvStartDoc"},
        {INDEX_DrvEndDoc, PLAT_HookPfn(DrvEndDoc), "DrvEndDoc"},
        {INDEX_DrvStartPage, PLAT_HookPfn(DrvStartPage), "DrvStartPage"},
        {INDEX_DrvSendPage, PLAT_HookPfn(DrvSendPage), "DrvSendPage"},
        {INDEX_DrvStartBanding, PLAT_HookPfn(DrvStartBanding), "DrvStartBanding"},
        {INDEX_DrvNextBand, PLAT_HookPfn(DrvNextBand), "DrvNextBand"},
        {INDEX_DrvBitBlt, PLAT_HookPfn(DrvBitBlt), "DrvBitBlt"},
        {INDEX_DrvStretchBltROP, PLAT_HookPfn(DrvStretchBltROP), "DrvStretchBltROP"},
        {INDEX_DrvStretchBlt, PLAT_HookPfn(DrvStretchBlt), "DrvStretchBlt"},
        {INDEX_DrvCopyBits, PLAT_HookPfn(DrvCopyBits), "DrvCopyBits"},
        {INDEX_DrvTextOut, PLAT_HookPfn(DrvTextOut), "DrvTextOut"},
        {INDEX_DrvGetGlyphMode, PLAT_HookPfn(DrvGetGlyphMode), "DrvGetGlyphMode"},
        {INDEX_DrvQueryFont, PLAT_HookPfn(DrvQueryFont), "DrvQueryFont"},
        {INDEX_DrvQueryFontTree, PLAT_HookPfn(DrvQueryFontTree), "DrvQueryFontTree"},
        {INDEX_DrvQueryFontData, PLAT_HookPfn(DrvQueryFontData), "DrvQueryFontData"},
        {INDEX_DrvFontManagement, PLAT_HookPfn(DrvFontManagement), "DrvFontManagement"},
        {INDEX_DrvQueryAdvanceWidths, PLAT_HookPfn(DrvQueryAdvanceWidths), "DrvQueryAdvanceWidths"},
        {INDEX_DrvStrokePath, PLAT_HookPfn(DrvStrokePath), "DrvStrokePath"},
        {INDEX_DrvFillPath, PLAT_HookPfn(DrvFillPath), "DrvFillPath"},
        {INDEX_DrvStrokeAndFillPath, PLAT_HookPfn(DrvStrokeAndFillPath), "DrvStrokeAndFillPath"},
        {INDEX_DrvRealizeBrush, PLAT_HookPfn(DrvRealizeBrush), "DrvRealizeBrush"},
        {INDEX_DrvEscape, PLAT_HookPfn(DrvEscape), "DrvEscape"},
    };
    // The published interface numbers, written out: a wrong constant would not hide here.
    const ULONG published[GD_HOOK_COUNT] = {0,  7,  1,  2,  3,  4,  8,  35, 34, 33, 32, 57, 58, 18, 69,
                                            20, 19, 23, 37, 26, 27, 28, 47, 53, 14, 15, 16, 12, 24};
    for (int i = 0; i < GD_HOOK_COUNT; i++) {
        SCOPED_TRACE(std::to_string(i) + " " + rows[i].hook);
        EXPECT_EQ(gadrvfn[i].iFunc, rows[i].index);
        EXPECT_EQ(gadrvfn[i].iFunc, published[i]);
        EXPECT_EQ(gadrvfn[i].pfn, rows[i].pfn);
    }
}

// A hook called with a PDEV (through a surface where it takes one); its result as a number.
struct HookCase {
    const char *hook;
    std::function<ULONG_PTR(PDEV *, SURFOBJ *)> call;
    ULONG_PTR refused;  // what it returns when it refuses
};

std::vector<HookCase> ValidatingHooks()
{
    return {
        {"DrvResetPDEV",
         [](PDEV *p, SURFOBJ *) { return (ULONG_PTR)DrvResetPDEV((DHPDEV)p, (DHPDEV)p); }, 0},
        {"DrvCompletePDEV",
         [](PDEV *p, SURFOBJ *) {
             DrvCompletePDEV((DHPDEV)p, (HDEV)0x44);
             return (ULONG_PTR)0;
         },
         0},
        {"DrvDisablePDEV", [](PDEV *p, SURFOBJ *) { DrvDisablePDEV((DHPDEV)p); return (ULONG_PTR)0; }, 0},
        {"DrvEnableSurface", [](PDEV *p, SURFOBJ *) { return (ULONG_PTR)DrvEnableSurface((DHPDEV)p); }, 0},
        {"DrvDisableSurface",
         [](PDEV *p, SURFOBJ *) {
             DrvDisableSurface((DHPDEV)p);
             return (ULONG_PTR)0;
         },
         0},
        {"DrvStartDoc", [](PDEV *, SURFOBJ *s) { return (ULONG_PTR)DrvStartDoc(s, nullptr, 1); }, 0},
        {"DrvEndDoc", [](PDEV *, SURFOBJ *s) { return (ULONG_PTR)DrvEndDoc(s, 0); }, 0},
        {"DrvStartPage", [](PDEV *, SURFOBJ *s) { return (ULONG_PTR)DrvStartPage(s); }, 0},
        {"DrvSendPage", [](PDEV *, SURFOBJ *s) { return (ULONG_PTR)DrvSendPage(s); }, 0},
        {"DrvStartBanding",
         [](PDEV *, SURFOBJ *s) {
             POINTL o;
             return (ULONG_PTR)DrvStartBanding(s, &o);
         },
         0},
        {"DrvNextBand",
         [](PDEV *, SURFOBJ *s) {
             POINTL o;
             return (ULONG_PTR)DrvNextBand(s, &o);
         },
         0},
        {"DrvBitBlt",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvBitBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, 0xCCCC);
         },
         0},
        {"DrvStretchBltROP",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvStretchBltROP(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, 0, nullptr, 0xCCCC);
         },
         0},
        {"DrvStretchBlt",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvStretchBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, 0);
         },
         0},
        {"DrvCopyBits",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvCopyBits(s, nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         0},
        {"DrvTextOut",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvTextOut(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 0);
         },
         0},
        {"DrvQueryFont",
         [](PDEV *p, SURFOBJ *) { return (ULONG_PTR)DrvQueryFont((DHPDEV)p, 0, 1, nullptr); }, 0},
        {"DrvQueryFontTree",
         [](PDEV *p, SURFOBJ *) { return (ULONG_PTR)DrvQueryFontTree((DHPDEV)p, 0, 1, 3, nullptr); }, 0},
        {"DrvQueryFontData",
         [](PDEV *p, SURFOBJ *) {
             return (ULONG_PTR)DrvQueryFontData((DHPDEV)p, nullptr, 1, 0, nullptr, nullptr, 0);
         },
         (ULONG_PTR)DDI_ERROR},
        {"DrvFontManagement",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvFontManagement(s, nullptr, 256, 0, nullptr, 0, nullptr);
         },
         0},
        {"DrvQueryAdvanceWidths",
         [](PDEV *p, SURFOBJ *) {
             return (ULONG_PTR)DrvQueryAdvanceWidths((DHPDEV)p, nullptr, 0, nullptr, nullptr, 0);
         },
         0},
        {"DrvStrokePath",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvStrokePath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
         },
         0},
        {"DrvFillPath",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvFillPath(s, nullptr, nullptr, nullptr, nullptr, 0, 0);
         },
         0},
        {"DrvStrokeAndFillPath",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvStrokeAndFillPath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, 0, 0);
         },
         0},
        {"DrvRealizeBrush",
         [](PDEV *, SURFOBJ *s) {
             return (ULONG_PTR)DrvRealizeBrush(nullptr, s, nullptr, nullptr, nullptr, 0);
         },
         0},
        {"DrvEscape",
         [](PDEV *, SURFOBJ *s) { return (ULONG_PTR)DrvEscape(s, PASSTHROUGH, 0, nullptr, 0, nullptr); }, 0},
    };
}

class HookCheckTest : public GlobalBlockTest {};

// A PDEV that fails the check is refused by every hook that checks it, with
// ERROR_INVALID_PARAMETER, and nothing of it is touched.
TEST_F(HookCheckTest, EveryCheckingHookRefusesABadPdev)
{
    struct Damage {
        const char *name;
        std::function<void(PDEV *)> apply;
    } damages[] = {
        {"second signature", [](PDEV *p) { p->dwSignature2 ^= 0x100; }},
        {"first signature", [](PDEV *p) { p->dwSignature = 0; }},
    };
    for (const Damage &d : damages) {
        for (const HookCase &h : ValidatingHooks()) {
            SCOPED_TRACE(std::string(h.hook) + ", " + d.name);
            TestPdev pdev;
            d.apply(pdev.get());
            std::vector<BYTE> image(pdev.Bytes(), pdev.Bytes() + sizeof(PDEV));
            SetLastError(0);
            EXPECT_EQ(h.call(pdev.get(), pdev.Surface()), h.refused);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
            EXPECT_EQ(0, memcmp(pdev.Bytes(), image.data(), sizeof(PDEV)));
        }
    }
    for (const HookCase &h : ValidatingHooks()) {
        // Font management without a surface needs no PDEV (HookDispatch.FontQueries).
        if (strcmp(h.hook, "DrvFontManagement") == 0)
            continue;
        SCOPED_TRACE(std::string(h.hook) + ", no PDEV");
        SetLastError(0);
        EXPECT_EQ(h.call(nullptr, nullptr), h.refused);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

// The new PDEV of a reset is checked as well as the old one.
TEST_F(HookCheckTest, ResetChecksBothPdevs)
{
    TestPdev good, bad;
    bad->dwSignature2 = 0;
    SetLastError(0);
    EXPECT_FALSE(DrvResetPDEV(good.dhpdev(), bad.dhpdev()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DrvResetPDEV(bad.dhpdev(), good.dhpdev()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The glyph mode is always bitmaps, without a check.
TEST_F(HookCheckTest, GlyphModeNeedsNoPdev)
{
    EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), FO_GLYPHBITS);
}

TEST_F(HookCheckTest, CompleteKeepsTheDeviceHandle)
{
    TestPdev pdev;
    DrvCompletePDEV(pdev.dhpdev(), (HDEV)0x4321);
    EXPECT_EQ(pdev->hdev, (HDEV)0x4321);
}

TEST(PdevCheck, BothSignaturesAndAPointer)
{
    TestPdev pdev;
    EXPECT_TRUE(bValidatePDEV(pdev.get()));
    EXPECT_FALSE(bValidatePDEV(nullptr));
    EXPECT_EQ(0, memcmp(pdev.Bytes(), "XLCP", 4)) << "the signature's bytes in memory";
    EXPECT_EQ(0, memcmp(pdev.Bytes() + 2748, "XLCP", 4));
    pdev->dwSignature2 = 0x50434C59;
    EXPECT_FALSE(bValidatePDEV(pdev.get()));
}

}  // namespace
