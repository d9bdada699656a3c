// GDIINFO and DEVINFO of a PDEV.
#include "graphics/gdcaps.h"
#include "platform/kernel/platform.h"
#include "ui/envversion.h"
#include "ui/uicfgvalues.h"

#include <string.h>

#define GD_TEXTCAPS                                                                             \
    (TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_ANY | TC_SF_X_YINDEP | TC_SA_DOUBLE | \
     TC_SA_INTEGER | TC_SA_CONTIN | TC_UA_ABLE | TC_SO_ABLE)
static_assert(GD_TEXTCAPS == 0x19F7);

#define GD_GRAPHICSCAPS                                                                        \
    (GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL |           \
     GCAPS_HALFTONE | GCAPS_OPAQUERECT | GCAPS_MONO_DITHER | GCAPS_DONTJOURNAL | GCAPS_ARBRUSHOPAQUE)
static_assert(GD_GRAPHICSCAPS == 0xA51F);

static_assert(sizeof(GDIINFO) == GD_GDIINFO_SIZE && sizeof(DEVINFO) == GD_DEVINFO_SIZE);

// Each step rounds to single precision, whatever precision the arithmetic is done in.
LONG GdToPixels(LONG lValue, LONG dpi)
{
    FLOAT f = (FLOAT)lValue * (FLOAT)dpi;
    f = f / 720.0f;
    return (LONG)f;
}

LONG GdToMillimetres(LONG lValue)
{
    FLOAT f = (FLOAT)lValue * 2540.0f;
    f = f / 720.0f;
    f = f + 50.0f;
    f = f / 100.0f;
    return (LONG)f;
}

// The colour description of the device.
static const COLORINFO kColorInfo = {
    {6380, 3350, 0},  // Red
    {2345, 6075, 0},  // Green
    {1410, 932, 0},   // Blue
    {2000, 2450, 0},  // Cyan
    {5210, 2100, 0},  // Magenta
    {4750, 5100, 0},  // Yellow
    {3127, 3290, 0},  // AlignmentWhite
    12500, 12500, 12500,  // gammas
    585, 120,         // magenta and yellow in cyan dye
    0, 0,             // cyan and yellow in magenta dye
    0, 10000,         // cyan and magenta in yellow dye
};

void vFillDevCaps(PDEV *pdev, ULONG cj, ULONG *pdevcaps)
{
    const PrivateDevmode *pdm = pdev->pdm;
    const PaperFormat &pf = pdev->PaperFmt;
    LONG xdpi = pdm->dmPublic.dmPrintQuality;
    LONG ydpi = pdm->dmPublic.dmYResolution;
    BOOL fColor = (pdm->wEmulation & DMEMU_COLOR) != 0;

    GDIINFO gi;
    memset(&gi, 0, sizeof gi);
    gi.ulVersion = DriverVersion();
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzSize = (ULONG)GdToMillimetres(pf.lPrintableWidth);
    gi.ulVertSize = (ULONG)GdToMillimetres(pf.lPrintableLength);
    gi.ulHorzRes = (ULONG)GdToPixels(pf.lPrintableWidth, xdpi);
    gi.ulVertRes = (ULONG)GdToPixels(pf.lPrintableLength, ydpi);
    gi.cBitsPixel = fColor ? 24 : 8;
    gi.cPlanes = 1;
    gi.ulNumColors = 8;
    gi.ulLogPixelsX = (ULONG)xdpi;
    gi.ulLogPixelsY = (ULONG)ydpi;
    gi.flTextCaps = (pdm->bOutputFlags & DMOUT_TEXT_AS_GRAPHICS) ? 0 : GD_TEXTCAPS;
    gi.ulAspectX = (ULONG)xdpi;
    gi.ulAspectY = (ULONG)ydpi;
    gi.ulAspectXY = (ULONG)xdpi * 1414u / 1000u;
    gi.xStyleStep = 1;
    gi.yStyleStep = 1;
    gi.denStyleStep = xdpi / 25;
    gi.ptlPhysOffset.x = GdToPixels(pf.lPrintableLeft, xdpi);
    gi.ptlPhysOffset.y = GdToPixels(pf.lPrintableTop, ydpi);
    gi.szlPhysSize.cx = GdToPixels(pf.lPaperWidth, xdpi);
    gi.szlPhysSize.cy = GdToPixels(pf.lPaperLength, ydpi);
    gi.ciDevice = kColorInfo;
    gi.ulPrimaryOrder = PRIMARY_ORDER_ABC;
    gi.ulHTPatternSize = fColor ? (ULONG)PickDefaultHTPatSize(xdpi, ydpi, FALSE)
                                : (ULONG)pdm->lHTPatternSize;
    gi.ulHTOutputFormat = HT_FORMAT_24BPP;
    gi.ulPanningHorzRes = gi.ulHorzRes;
    gi.ulPanningVertRes = gi.ulVertRes;

    if (pdevcaps)
        memcpy(pdevcaps, &gi, cj < sizeof gi ? cj : sizeof gi);
}

// A default font of the device: the settings' default size at the y resolution.
static void DefaultFont(LOGFONTW *plf, LONG ydpi, LONG cPoints, LPCWSTR pszFace, BYTE bPitchFamily)
{
    memset(plf, 0, sizeof *plf);
    plf->lfHeight = -(ydpi * cPoints) / 72;
    plf->lfWeight = FW_NORMAL;
    plf->lfCharSet = ANSI_CHARSET;
    plf->lfPitchAndFamily = bPitchFamily;
    lstrcpynW(plf->lfFaceName, pszFace, LF_FACESIZE);
}

BOOL FillDevInfo(PDEV *pdev, ULONG cj, DEVINFO *pdi)
{
    LONG ydpi = pdev->pdm->dmPublic.dmYResolution;
    LONG cPoints = pdev->pdm->bDefFontSize;

    DEVINFO di;
    memset(&di, 0, sizeof di);
    di.flGraphicsCaps = GD_GRAPHICSCAPS;
    DefaultFont(&di.lfDefaultFont, ydpi, cPoints, u"Courier", FIXED_PITCH | FF_MODERN);
    DefaultFont(&di.lfAnsiVarFont, ydpi, cPoints, u"CG Times", VARIABLE_PITCH | FF_ROMAN);
    di.lfAnsiFixFont = di.lfDefaultFont;
    // The engine is told of the resident fonts as a group of four or none, not their number.
    di.cFonts = (pdev->cResidentFonts >= 4 ? 4 : 0) + pdev->cExtraFonts;
    di.iDitherFormat = BMF_24BPP;

    if (pdev->hpalDefault) {
        EngDeletePalette(pdev->hpalDefault);
        pdev->hpalDefault = nullptr;
    }
    pdev->hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    if (!pdev->hpalDefault)
        return FALSE;
    di.hpalDefault = pdev->hpalDefault;

    if (pdi)
        memcpy(pdi, &di, cj < sizeof di ? cj : sizeof di);
    return TRUE;
}
