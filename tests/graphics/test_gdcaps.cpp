// GDIINFO and DEVINFO of a PDEV from its settings and paper format, the copy limits, and the
// device surface.
#include "graphics/gdcaps.h"
#include "graphics/gdhooks.h"
#include "platform/engine/plat_engtest.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_setup.h"
#include "tests/graphics/gdfixture.h"
#include "tests/support/leakcheck.h"

namespace {

struct CapsCase {
    const char *name;
    SHORT xdpi, ydpi;
    PaperFormat paper;   // 1/720 inch; the pixel fields are not read
    BOOL colour;
    BYTE outputFlags;
    LONG htPattern;      // the settings' halftone pattern size
    BOOL vista;
    // expected
    ULONG horzSize, vertSize, horzRes, vertRes;
    POINTL physOffset;
    SIZEL physSize;
    ULONG bitsPixel, htPatternSize, aspectXY, textCaps, version;
    LONG denStyleStep;
};

const CapsCase kCaps[] = {
    {"600 dpi letter, monochrome", 600, 600, {6120, 7920, 5760, 7560, 180, 180, 0, 0}, FALSE, 0, 9, FALSE,
     203, 267, 4800, 6300, {150, 150}, {5100, 6600}, 8, 9, 848, 0x19F7, 0x051F, 24},
    {"1200 by 600 dpi A4, colour, text as graphics", 1200, 600, {5953, 8419, 5713, 8179, 120, 120, 0, 0},
     TRUE, DMOUT_TEXT_AS_GRAPHICS, 9, FALSE,
     202, 289, 9521, 6815, {200, 100}, {9921, 7015}, 24, 7, 1696, 0, 0x051F, 48},
    {"300 dpi legal landscape, full bleed, paths as graphics, Vista", 300, 300,
     {10080, 6120, 10080, 6120, 0, 0, 0, 0}, FALSE, DMOUT_PATHS_AS_GRAPHICS, 5, TRUE,
     356, 216, 4200, 2550, {0, 0}, {4200, 2550}, 8, 5, 424, 0x19F7, 0x061F, 12},
    {"2400 dpi colour: the largest pattern", 2400, 2400, {6120, 7920, 5760, 7560, 180, 180, 0, 0}, TRUE, 0, 0,
     FALSE, 203, 267, 19200, 25200, {600, 600}, {20400, 26400}, 24, 15, 3393, 0x19F7, 0x051F, 96},
};

class CapsTest : public GlobalBlockTest {
protected:
    void TearDown() override
    {
        PLAT_SetSystemVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT, nullptr);
        PLAT_EngFailService(nullptr, 0);
        GlobalBlockTest::TearDown();
    }
};

DmBuilder SettingsOf(const CapsCase &c)
{
    DmBuilder s = GdSettings(c.xdpi, c.ydpi);
    s.Dm().wEmulation = c.colour ? (WORD)(DMEMU_COLOR | DMEMU_PCLXL) : (WORD)DMEMU_PCLXL;
    s.Dm().bOutputFlags = c.outputFlags;
    s.Dm().lHTPatternSize = c.htPattern;
    return s;
}

TEST_F(CapsTest, GdiInfoFromResolutionPaperAndColour)
{
    for (const CapsCase &c : kCaps) {
        SCOPED_TRACE(c.name);
        if (c.vista)
            PLAT_SetSystemVersion(6, 0, 6000, VER_PLATFORM_WIN32_NT, nullptr);
        TestPdev pdev(SettingsOf(c));
        pdev->PaperFmt = c.paper;
        GDIINFO gi;
        memset(&gi, 0xEE, sizeof gi);
        vFillDevCaps(pdev.get(), sizeof gi, (ULONG *)&gi);
        EXPECT_EQ(gi.ulVersion, c.version);
        EXPECT_EQ(gi.ulTechnology, DT_RASPRINTER);
        EXPECT_EQ(gi.ulHorzSize, c.horzSize);
        EXPECT_EQ(gi.ulVertSize, c.vertSize);
        EXPECT_EQ(gi.ulHorzRes, c.horzRes);
        EXPECT_EQ(gi.ulVertRes, c.vertRes);
        EXPECT_EQ(gi.cBitsPixel, c.bitsPixel);
        EXPECT_EQ(gi.cPlanes, 1u);
        EXPECT_EQ(gi.ulNumColors, 8u);
        EXPECT_EQ(gi.ulLogPixelsX, (ULONG)c.xdpi);
        EXPECT_EQ(gi.ulLogPixelsY, (ULONG)c.ydpi);
        EXPECT_EQ(gi.flTextCaps, c.textCaps);
        EXPECT_EQ(gi.ulAspectX, (ULONG)c.xdpi);
        EXPECT_EQ(gi.ulAspectY, (ULONG)c.ydpi);
        EXPECT_EQ(gi.ulAspectXY, c.aspectXY);
        EXPECT_EQ(gi.xStyleStep, 1);
        EXPECT_EQ(gi.yStyleStep, 1);
        EXPECT_EQ(gi.denStyleStep, c.denStyleStep);
        EXPECT_EQ(gi.ptlPhysOffset.x, c.physOffset.x);
        EXPECT_EQ(gi.ptlPhysOffset.y, c.physOffset.y);
        EXPECT_EQ(gi.szlPhysSize.cx, c.physSize.cx);
        EXPECT_EQ(gi.szlPhysSize.cy, c.physSize.cy);
        EXPECT_EQ(gi.ulHTPatternSize, c.htPatternSize);
        EXPECT_EQ(gi.ulHTOutputFormat, HT_FORMAT_24BPP);
        EXPECT_EQ(gi.ulPanningHorzRes, c.horzRes);
        EXPECT_EQ(gi.ulPanningVertRes, c.vertRes);
        EXPECT_EQ(gi.ciDevice.Red.x, 6380);
        EXPECT_EQ(gi.ciDevice.AlignmentWhite.y, 3290);
        EXPECT_EQ(gi.ciDevice.BlueGamma, 12500);
        EXPECT_EQ(gi.ciDevice.MagentaInCyanDye, 585);
        EXPECT_EQ(gi.ciDevice.MagentaInYellowDye, 10000);
        // Every member not named is zero.
        EXPECT_EQ(gi.flRaster, 0u);
        EXPECT_EQ(gi.ulDACRed, 0u);
        EXPECT_EQ(gi.ulNumPalReg, 0u);
        EXPECT_EQ(gi.ulDevicePelsDPI, 0u);
        EXPECT_EQ(gi.ulPrimaryOrder, PRIMARY_ORDER_ABC);
        EXPECT_EQ(gi.flHTFlags, 0u);
        EXPECT_EQ(gi.pHTPatA, nullptr);
        EXPECT_EQ(gi.ulPhysicalPixelGamma, 0u);
        PLAT_SetSystemVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT, nullptr);
    }
}

struct FontCase {
    const char *name;
    SHORT ydpi;
    BYTE points;
    DWORD cResident;
    LONG height;
    ULONG cFonts;
};

const FontCase kFonts[] = {
    {"600 dpi, 10 pt, no resident fonts", 600, 10, 0, -83, 0},
    {"600 dpi, 12 pt, 3 resident fonts", 600, 12, 3, -100, 0},
    {"300 dpi, 12 pt, 4 resident fonts", 300, 12, 4, -50, 4},
    {"1200 dpi, 11 pt, 45 resident fonts", 1200, 11, 45, -183, 4},
};

TEST_F(CapsTest, DevInfoFromResolutionFontSizeAndResidentFonts)
{
    for (const FontCase &c : kFonts) {
        SCOPED_TRACE(c.name);
        DmBuilder s = GdSettings(600, c.ydpi);
        s.Dm().bDefFontSize = c.points;
        TestPdev pdev(s);
        pdev->cResidentFonts = c.cResident;
        DEVINFO di;
        memset(&di, 0xEE, sizeof di);
        ASSERT_TRUE(FillDevInfo(pdev.get(), sizeof di, &di));
        EXPECT_EQ(di.flGraphicsCaps, 0xA51Fu);
        EXPECT_EQ(di.cFonts, c.cFonts);
        EXPECT_EQ(di.iDitherFormat, BMF_24BPP);
        EXPECT_EQ(di.cxDither, 0);
        EXPECT_EQ(di.cyDither, 0);
        EXPECT_EQ(di.flGraphicsCaps2, 0u);
        EXPECT_NE(di.hpalDefault, nullptr);
        EXPECT_EQ(di.hpalDefault, pdev->hpalDefault) << "the PDEV keeps the palette";
        struct {
            const LOGFONTW *lf;
            const char16_t *face;
            BYTE pitch;
        } fonts[] = {{&di.lfDefaultFont, u"Courier", 0x31},
                     {&di.lfAnsiVarFont, u"CG Times", 0x12},
                     {&di.lfAnsiFixFont, u"Courier", 0x31}};
        for (const auto &f : fonts) {
            EXPECT_EQ(f.lf->lfHeight, c.height);
            EXPECT_EQ(f.lf->lfWidth, 0);
            EXPECT_EQ(f.lf->lfWeight, 400);
            EXPECT_EQ(f.lf->lfCharSet, 0);
            EXPECT_EQ(f.lf->lfPitchAndFamily, f.pitch);
            EXPECT_EQ(std::u16string(f.lf->lfFaceName), f.face);
        }
    }
}

// Only the first min(size given, record size) bytes are written.
TEST_F(CapsTest, CopiesStopAtTheSizeGivenOrTheRecord)
{
    const ULONG gdiSizes[] = {0, 200, 304, 400};
    for (ULONG cj : gdiSizes) {
        SCOPED_TRACE("GDIINFO " + std::to_string(cj));
        TestPdev pdev;
        pdev->PaperFmt = kCaps[0].paper;
        std::vector<BYTE> buf(500, 0xEE);
        vFillDevCaps(pdev.get(), cj, (ULONG *)buf.data());
        size_t copied = cj < 304 ? cj : 304;
        for (size_t i = copied; i < buf.size(); i++)
            ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
        if (copied) {
            EXPECT_NE(buf[0], 0xEE) << "the copy starts at the record's start";
        }
    }
    const ULONG devSizes[] = {0, 100, 300, 400};
    for (ULONG cj : devSizes) {
        SCOPED_TRACE("DEVINFO " + std::to_string(cj));
        TestPdev pdev;
        std::vector<BYTE> buf(500, 0xEE);
        ASSERT_TRUE(FillDevInfo(pdev.get(), cj, (DEVINFO *)buf.data()));
        size_t copied = cj < 300 ? cj : 300;
        for (size_t i = copied; i < buf.size(); i++)
            ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
    }
    TestPdev pdev;
    vFillDevCaps(pdev.get(), 304, nullptr);
    EXPECT_TRUE(FillDevInfo(pdev.get(), 300, nullptr)) << "no buffer, nothing copied";
}

TEST_F(CapsTest, ThePaletteIsMadeAfreshAndTheOldOneDeleted)
{
    TestPdev pdev;
    DEVINFO di;
    LONG live = PLAT_EngLiveObjects();
    ASSERT_TRUE(FillDevInfo(pdev.get(), sizeof di, &di));
    EXPECT_EQ(PLAT_EngLiveObjects(), live + 1);
    PLAT_ENGCALL call;
    ASSERT_TRUE(PLAT_EngLastCall("EngCreatePalette", &call));
    EXPECT_EQ(call.aArg[0], PAL_RGB);
    EXPECT_EQ(call.aArg[1], 0u) << "no colours";
    ASSERT_TRUE(FillDevInfo(pdev.get(), sizeof di, &di));
    EXPECT_EQ(PLAT_EngLiveObjects(), live + 1) << "the first palette was deleted";
    EXPECT_EQ(di.hpalDefault, pdev->hpalDefault);

    PLAT_EngFailService("EngCreatePalette", 1);
    EXPECT_FALSE(FillDevInfo(pdev.get(), sizeof di, &di)) << "no palette, no device";
    EXPECT_EQ(pdev->hpalDefault, nullptr);
    EXPECT_EQ(PLAT_EngLiveObjects(), live) << "the old one is gone all the same";
}

struct SurfaceCase {
    const char *name;
    BYTE outputFlags;
    DWORD options;
    FLONG hooks;
    BOOL banding;
};

const SurfaceCase kSurfaces[] = {
    {"everything hooked", 0, 0, 0x24EB, FALSE},
    {"text as graphics", DMOUT_TEXT_AS_GRAPHICS, 0, 0x24E3, FALSE},
    {"paths as graphics", DMOUT_PATHS_AS_GRAPHICS, 0, 0x240B, FALSE},
    {"both as graphics", DMOUT_TEXT_AS_GRAPHICS | DMOUT_PATHS_AS_GRAPHICS, 0, 0x2403, FALSE},
    {"poster printing bands", 0, DMF_POSTER, 0x24EB, TRUE},
    {"other options do not band", 0, ~DMF_POSTER, 0x24EB, FALSE},
};

TEST_F(CapsTest, TheSurfaceIsThePrintableAreaWithTheHooksTheSettingsLeave)
{
    DRVENABLEDATA ded = {DDI_DRIVER_VERSION_NT4, GD_HOOK_COUNT, gadrvfn};
    HDEV hdev = PLAT_EngCreateDevice(&ded);
    ASSERT_NE(hdev, nullptr);
    for (const SurfaceCase &c : kSurfaces) {
        SCOPED_TRACE(c.name);
        DmBuilder s = GdSettings(600, 300);
        s.Dm().bOutputFlags = c.outputFlags;
        s.Dm().dwFlags = c.options;
        TestPdev pdev(s);
        pdev->PaperFmt = kCaps[0].paper;
        pdev->hdev = hdev;
        PLAT_EngSetDevicePdev(hdev, pdev.dhpdev());
        HSURF hsurf = DrvEnableSurface(pdev.dhpdev());
        ASSERT_NE(hsurf, nullptr);
        EXPECT_EQ(pdev->hsurf, hsurf);
        PLAT_SURFINFO info;
        ASSERT_TRUE(PLAT_EngGetSurfaceInfo(hsurf, &info));
        EXPECT_EQ(info.iType, STYPE_DEVICE);
        EXPECT_EQ(info.iFormat, BMF_24BPP);
        EXPECT_EQ(info.sizl.cx, 4800);
        EXPECT_EQ(info.sizl.cy, 3150);
        EXPECT_EQ(info.dhsurf, (DHSURF)pdev.get());
        EXPECT_TRUE(info.fAssociated);
        EXPECT_EQ(info.hdev, hdev);
        EXPECT_EQ(info.flHooks, c.hooks);
        EXPECT_EQ(info.fBanding, c.banding);
        LONG live = PLAT_EngLiveObjects();
        DrvDisableSurface(pdev.dhpdev());
        EXPECT_EQ(pdev->hsurf, nullptr);
        EXPECT_EQ(PLAT_EngLiveObjects(), live - 1);
        DrvDisableSurface(pdev.dhpdev());  // nothing more to delete
        EXPECT_EQ(PLAT_EngLiveObjects(), live - 1);
    }
    PLAT_EngDeleteDevice(hdev);
}

TEST_F(CapsTest, ASurfaceThatCannotBeHadOrAssociatedIsNone)
{
    const char *services[] = {"EngCreateDeviceSurface", "EngAssociateSurface"};
    for (const char *service : services) {
        SCOPED_TRACE(service);
        TestPdev pdev;
        DRVENABLEDATA ded = {DDI_DRIVER_VERSION_NT4, GD_HOOK_COUNT, gadrvfn};
        pdev->hdev = PLAT_EngCreateDevice(&ded);
        LONG live = PLAT_EngLiveObjects();
        PLAT_EngFailService(service, 1);
        EXPECT_EQ(DrvEnableSurface(pdev.dhpdev()), nullptr);
        EXPECT_EQ(pdev->hsurf, nullptr);
        EXPECT_EQ(PLAT_EngLiveObjects(), live) << "a surface made and not associated is deleted";
        PLAT_EngFailService(nullptr, 0);
        PLAT_EngDeleteDevice(pdev->hdev);
    }
}

}  // namespace
