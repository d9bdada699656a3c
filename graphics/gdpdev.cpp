// The PDEV: its check, its job and device resets, and the PCL XL writer's view of it (the
// writer's device context in this module is the PDEV, with its command block and byte sink).
#include "graphics/gdpdev.h"
#include "graphics/gdrastblk.h"
#include "graphics/gdgstate.h"
#include "graphics/gdraster.h"
#include "graphics/gdsink.h"
#include "layout/laymode.h"
#include "pclxl/xlpage.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

BOOL bValidatePDEV(const PDEV *pdev)
{
    return pdev && pdev->dwSignature == PDEV_SIGNATURE && pdev->dwSignature2 == PDEV_SIGNATURE;
}

PDEV *PdevOfSurface(const SURFOBJ *pso)
{
    return pso ? (PDEV *)pso->dhpdev : nullptr;
}

void ClearJobState(PDEV *pdev, BOOL bReinitLayout)
{
    PCL6InitializeJobGS(pdev);
    pdev->lLastFontUniq = -1;
    pdev->lJobFontId = -1;
    pdev->dwSymbolSet = 0;
    pdev->dwUnused148 = 0;
    pdev->sReset274 = -1;
    pdev->wRasterRows = 0;
    pdev->pDashArray = nullptr;
    pdev->dwRasterCursor = 0;
    pdev->dwRasterBuffer = 0;
    pdev->dwRasterFill = 0;
    pdev->dwRasterCapacity = 0;
    pdev->wRaster344 = 0;
    pdev->wRaster346 = 0;
    pdev->bReset516 = 0;
    pdev->bReset525 = 0;
    pdev->flGState = 0;
    for (size_t i = 0; i < sizeof pdev->alReset536 / sizeof pdev->alReset536[0]; i++)
        pdev->alReset536[i] = -1;
    pdev->lPenWidth = -1;
    pdev->sReset556 = -1;
    pdev->lPenStyle = -1;
    pdev->bRop3 = 255;
    pdev->bSourceTx = 255;
    pdev->bPaintTx = 255;
    pdev->bStretchState = 255;
    pdev->bLineCap = 1;
    pdev->bLineJoin = 0;
    pdev->bMiterLimit = 5;
    if (bReinitLayout && pdev->pdm)
        InitLayout(&pdev->Layout, pdev->pdm->bNup & DMNUP_PAGES);
}

void DefaultDevice(PDEV *pdev, BOOL bReinitLayout)
{
    ClearJobState(pdev, bReinitLayout);
    pdev->pStretcher = nullptr;
    memset(pdev->awRasterKey2676, 0, sizeof pdev->awRasterKey2676);
    pdev->dwRasterKey2688 = 0;
    pdev->wRasterKey2696 = 0;
    pdev->bRasterKey2698 = 0;
    memset(pdev->awRasterKey2700, 0, sizeof pdev->awRasterKey2700);
    pdev->dwStretchWord = 0;
    GdFreeScanBuffers(pdev);
    DRVLIB_FreeBlock(pdev->pStretchInfo);
    pdev->pStretchInfo = nullptr;
    pdev->hJobFonts = nullptr;
    pdev->pJobFonts = nullptr;
}

// ---- the writer's device context

static PDEV *Pdev(PXLDEV dev)
{
    return static_cast<PDEV *>(dev);
}

XLCommandBuffer XL_GetCommandBuffer(PXLDEV dev)
{
    return XLCommandBuffer{Pdev(dev)->pCmdBuf, &Pdev(dev)->cbCmdBuf};
}

// The PDEV is a global block (8-aligned) and the class level lies at a multiple of 4, so the
// field is a properly aligned LONG although the structure is packed.
static_assert(offsetof(PDEV, XLClassLevel) % alignof(LONG) == 0);
LONG *XL_GetClassLevel(PXLDEV dev)
{
    return reinterpret_cast<LONG *>(reinterpret_cast<BYTE *>(dev) + offsetof(PDEV, XLClassLevel));
}

BOOL XL_DevWrite(PXLDEV dev, LPCVOID pv, DWORD cb)
{
    if (cb > 0x7FFFFFFFu)  // DevWrite takes counts as positive LONGs
        return FALSE;
    return DevWrite(Pdev(dev), pv, (LONG)cb);
}

XLGraphicsStateCache XL_GetGraphicsStateCache(PXLDEV dev)
{
    PDEV *p = Pdev(dev);
    return XLGraphicsStateCache{&p->Char,     &p->FillClip,    &p->lCharAngle, &p->Color,
                                &p->flGState, &p->bObjectType, &p->Pattern,    FALSE};
}

XLRasterBlock XL_GetRasterBlock(PXLDEV dev)
{
    return GdRasterBlock(dev);
}

CHAR *XL_GetFontNameBuffer(PXLDEV dev)
{
    return Pdev(dev)->szFontName;
}

// The drawing state the module keeps per page starts every page empty: the image block
// state (counts 0; image output frees its block buffer at the end of every image, so none is
// left to free here), the text state (no font selected, no job font name recorded), the user
// line dash (its copy and pending array freed, so that the first dashed line of the page
// selects its pattern again), the palette store of the raster path and the per-object palette
// flags of colour correction.
void XL_ResetPageDrawingState(PXLDEV dev)
{
    PDEV *p = Pdev(dev);
    p->wRasterRows = 0;
    p->dwRasterBytes = 0;
    p->dwRasterCursor = 0;
    p->dwRasterBuffer = 0;
    p->dwRasterFill = 0;
    p->dwRasterCapacity = 0;
    p->wRaster344 = 0;
    p->wRaster346 = 0;

    p->lLastFontUniq = -1;
    p->lJobFontId = -1;
    p->szJobFontName[0] = 0;
    p->adwSetFontCache[0] = 0;  // no resident font set: the next resident text sets its own
    p->adwSetFontCache[1] = 0;
    for (int i = 2; i < 5; i++)
        p->adwSetFontCache[i] = (DWORD)-1;

    GdFreeUserLineStyle(p);
    p->dwUserStyleBuilt = 0;

    memset(&p->wPaletteFlags, 0, offsetof(PDEV, reserved2668) - offsetof(PDEV, wPaletteFlags));
    memset(p->abPaletteFlags, 0, sizeof p->abPaletteFlags);
}
