// Brushes: the engine has the driver realize a brush (DrvRealizeBrush) the first time a module
// asks for the realization, with the pattern, its translation and the hatch index; the memory
// belongs to the brush.
#include "tests/platform/engfixture.h"

#include <vector>

namespace {

struct RealizeCall {
    BRUSHOBJ *pbo;
    SURFOBJ *psoTarget;
    SURFOBJ *psoPattern;
    XLATEOBJ *pxlo;
    ULONG iHatch;
    ULONG patternFormat;
    LONG patternWidth;
    ULONG xlate0;
};
std::vector<RealizeCall> gRealize;
BOOL gRealizeResult = TRUE;

BOOL WINAPI TestRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *,
                             XLATEOBJ *pxlo, ULONG iHatch)
{
    gRealize.push_back(RealizeCall{pbo, psoTarget, psoPattern, pxlo, iHatch,
                                   psoPattern ? psoPattern->iBitmapFormat : 0,
                                   psoPattern ? psoPattern->sizlBitmap.cx : 0, XLATEOBJ_iXlate(pxlo, 0)});
    ULONG *rec = (ULONG *)BRUSHOBJ_pvAllocRbrush(pbo, 16);
    if (!rec)
        return FALSE;
    rec[0] = iHatch + 7;
    return gRealizeResult;
}

class EngineBrush : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRealize.clear();
        gRealizeResult = TRUE;
        live_ = PLAT_EngLiveObjects();
        dev_ = new TestDevice({{INDEX_DrvRealizeBrush, PLAT_HookPfn(&TestRealizeBrush)}});
        target_ = dev_->Surface(100, 100);
    }
    void TearDown() override
    {
        HSURF h = target_->hsurf;
        EngUnlockSurface(target_);
        EngDeleteSurface(h);
        delete dev_;
        EXPECT_EQ(PLAT_EngLiveObjects(), live_);
    }
    TestDevice *dev_ = nullptr;
    SURFOBJ *target_ = nullptr;
    LONG live_ = 0;
};

TEST_F(EngineBrush, PatternBrushIsRealizedOnceThroughTheDriver)
{
    SURFOBJ *pat = MakeBitmap(BMF_8BPP, 8, 8, FALSE);
    ULONG colors[] = {0x123456};
    HPALETTE hpal = EngCreatePalette(PAL_INDEXED, 1, colors, 0, 0, 0);
    RgbPalette rgb;
    XLATEOBJ *pxlo = PLAT_EngCreateXlate(hpal, rgb.get());
    PLAT_BRUSHDESC bd = {};
    bd.iSolidColor = 0xFFFFFFFF;
    bd.iHatch = HS_DDI_MAX;
    bd.psoPattern = pat;
    bd.pxlo = pxlo;
    bd.psoTarget = target_;
    BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
    ASSERT_NE(pbo, nullptr);
    EXPECT_EQ(pbo->iSolidColor, 0xFFFFFFFFu);
    EXPECT_EQ(pbo->pvRbrush, nullptr);

    ULONG *rec = (ULONG *)BRUSHOBJ_pvGetRbrush(pbo);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(gRealize.size(), 1u);
    EXPECT_EQ(gRealize[0].pbo, pbo);
    EXPECT_EQ(gRealize[0].psoTarget, target_);
    EXPECT_EQ(gRealize[0].psoPattern, pat);
    EXPECT_EQ(gRealize[0].pxlo, pxlo);
    EXPECT_EQ(gRealize[0].iHatch, HS_DDI_MAX) << "a pattern, never a hatch index";
    EXPECT_EQ(rec[0], HS_DDI_MAX + 7);
    EXPECT_EQ(pbo->pvRbrush, rec);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), rec);
    EXPECT_EQ(gRealize.size(), 1u) << "the realization is kept";

    EXPECT_TRUE(PLAT_EngDeleteBrush(pbo));
    PLAT_EngDeleteXlate(pxlo);
    EngDeletePalette(hpal);
    FreeBitmap(pat);
}

TEST_F(EngineBrush, HatchBrushHandsAnEightByEightMonochromePattern)
{
    PLAT_BRUSHDESC bd = {};
    bd.iSolidColor = 0xFFFFFFFF;
    bd.iHatch = HS_FDIAGONAL;
    bd.ulHatchColor = 0x0000FF;
    bd.ulBackColor = 0xFFFFFF;
    bd.psoTarget = target_;
    BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
    ASSERT_NE(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
    ASSERT_EQ(gRealize.size(), 1u);
    EXPECT_EQ(gRealize[0].iHatch, HS_FDIAGONAL);
    EXPECT_EQ(gRealize[0].patternFormat, BMF_1BPP);
    EXPECT_EQ(gRealize[0].patternWidth, 8);
    EXPECT_EQ(gRealize[0].xlate0, 0x0000FFu) << "0 bits are the hatch lines";
    EXPECT_TRUE(PLAT_EngDeleteBrush(pbo));
}

TEST_F(EngineBrush, SolidRefusedAndMissingRealizations)
{
    PLAT_BRUSHDESC bd = {};
    bd.iSolidColor = 0x00FF00;
    bd.psoTarget = target_;
    BRUSHOBJ *solid = PLAT_EngCreateBrush(&bd);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid), nullptr);
    EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(solid), 0x00FF00u);
    EXPECT_TRUE(gRealize.empty()) << "a solid brush needs no realization";
    PLAT_EngDeleteBrush(solid);

    bd.iSolidColor = 0xFFFFFFFF;
    bd.iHatch = HS_CROSS;
    BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
    gRealizeResult = FALSE;
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr) << "the driver refused";
    EXPECT_EQ(pbo->pvRbrush, nullptr) << "its memory went with the refusal";
    gRealizeResult = TRUE;
    EXPECT_NE(BRUSHOBJ_pvGetRbrush(pbo), nullptr) << "asked again";
    EXPECT_EQ(gRealize.size(), 2u);
    PLAT_EngDeleteBrush(pbo);

    PLAT_EngFailService("BRUSHOBJ_pvAllocRbrush", 1);
    pbo = PLAT_EngCreateBrush(&bd);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr) << "no memory for the realization";
    PLAT_EngDeleteBrush(pbo);

    int own = 0;
    BRUSHOBJ foreign = {0xFFFFFFFF, &own, 0};
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&foreign), &own) << "a module's own brush answers itself";
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&foreign, 16), nullptr);

    TestDevice mute({});
    SURFOBJ *other = mute.Surface(10, 10);
    bd.psoTarget = other;
    pbo = PLAT_EngCreateBrush(&bd);
    size_t before = gRealize.size();
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr) << "a driver without DrvRealizeBrush";
    EXPECT_EQ(gRealize.size(), before);
    PLAT_EngDeleteBrush(pbo);
    HSURF h = other->hsurf;
    EngUnlockSurface(other);
    EngDeleteSurface(h);
}

}  // namespace
