// The layout state of a job and the layout mode of a page.
#include "layout/laymode.h"

#include "layout/laycover.h"
#include "layout/laydm.h"
#include "layout/layover.h"
#include "layout/laypaper.h"
#include "layout/laypsi.h"
#include "settings/cfgcacheread.h"

#include <string.h>

LONG InitLayout(LayoutState *pls, LONG cPagesPerSheet)
{
    memset(pls, 0, sizeof *pls);
    pls->pGeometry = &pls->Geometry;
    pls->lScaleBase = LAY_SCALE_BASE;
    pls->lDefaultScaleX = LAY_SCALE_BASE;
    pls->lDefaultScaleY = LAY_SCALE_BASE;
    pls->lPagesPerSheet = cPagesPerSheet < 0 ? -1 : cPagesPerSheet == 0 ? 1 : cPagesPerSheet;
    return LAY_SCALE_BASE;
}

void CopyLayout(LayoutState *pDest, const LayoutState *pSrc)
{
    memmove(pDest, pSrc, sizeof *pDest);
    pDest->pGeometry = &pDest->Geometry;
}

LONG DoJobReversalWithStapling(PrivateDevmode *pdm, LONG iOutputBin)
{
    const LONG dir = GetDstTrayStapleDir(pdm, iOutputBin);
    const LONG order = GetDstTrayStackOrder(pdm, iOutputBin);
    return (dir == order ? 1 : 0) | (dir == 0 ? 2 : 0);
}

LONG InitLayoutStructs(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo, LayoutOverrides *pov)
{
    InitOverrides(dev, pov);
    InitLayoutInfo(dev, pInfo);
    if (UpdateOverrides(dev, pov) && InitPSI(dev, psi, pov))
        UpdateLayoutInfo(dev, pInfo, pov);
    else
        pov->cPagesPerSheet = 0;
    return pov->cPagesPerSheet;
}

LONG InitLayoutMode(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo)
{
    PrivateDevmode *pdm = dev->pdm;
    LayoutState *pls = dev->pLayout;
    LayoutOverrides ov;
    // Lengths convert both ways between 1/720 inch and pixels: no layout without resolutions.
    LONG n = LayResolutionsValid(pdm) ? InitLayoutStructs(dev, psi, pInfo, &ov) : 0;
    if (!LayResolutionsValid(pdm))
        memset(&ov, 0, sizeof ov);
    if (n <= 0)
        pls->lPagesPerSheet = -1;

    if (ov.fStaplingReversal) {
        pls->dwLayout &= ~LAYOUT_REVERSAL_BITS;
        pls->dwLayout |= (DWORD)DoJobReversalWithStapling(pdm, pdm->iOutputBin) << 10;
    } else if (GetDstTrayStackOrder(pdm, pdm->iOutputBin)) {
        pls->dwLayout &= ~LAYOUT_REVERSAL_BITS;
        pls->dwLayout |= LAYOUT_REVERSE_SHEETS;
    }
    if (ov.fBackCoverAllowed) {
        pls->dwLayout &= ~LAYOUT_BACK_COVER;
        if (LayCoverCode(pdm->wBackCover))
            pls->dwLayout |= LAYOUT_BACK_COVER;
    }
    // Reordering pages that are not imposed would print them in a wrong order.
    const LONG mode = n > 0 ? ov.lLayoutMode : LAYMODE_NONE;
    pls->dwLayout = (pls->dwLayout & ~LAYOUT_MODE_MASK) | ((DWORD)mode & LAYOUT_MODE_MASK);
    pls->lReverseOverride = n > 0 ? ov.fReverseOrder : 0;
    pls->lInterleaveOverride = n > 0 ? ov.fInterleave : 0;
    if (n <= 0)
        return 0;

    if (ov.fFrontCover && !InitFrontCover(dev, psi, pInfo, &ov)) {
        pls->lPagesPerSheet = -1;
        pls->dwLayout &= ~LAYOUT_MODE_MASK;
        pls->lReverseOverride = pls->lInterleaveOverride = 0;
        return 0;
    }
    if (!FillPaperFormat(pdm, &pls->SheetFormat, psi->Input.lPaperIndex, psi->Orient.lPage, psi->Input.lCustomSlot))
        memset(&pls->SheetFormat, 0, sizeof pls->SheetFormat);
    return n;
}
