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
    pls->lDefScaleX = LAY_SCALE_BASE;
    pls->lDefScaleY = LAY_SCALE_BASE;
    pls->cNup = cPagesPerSheet < 0 ? -1 : cPagesPerSheet == 0 ? 1 : cPagesPerSheet;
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
        pls->cNup = -1;

    if (ov.fStaplingReversal) {
        pls->dwLayoutWord &= ~LAYW_REVERSAL;
        pls->dwLayoutWord |= (DWORD)DoJobReversalWithStapling(pdm, pdm->iOutputBin) << 10;
    } else if (GetDstTrayStackOrder(pdm, pdm->iOutputBin)) {
        pls->dwLayoutWord &= ~LAYW_REVERSAL;
        pls->dwLayoutWord |= LAYW_REVERSE;
    }
    if (ov.fBackCoverAllowed) {
        pls->dwLayoutWord &= ~LAYW_BACKCOVER;
        if (LayCoverCode(pdm->wBackCover))
            pls->dwLayoutWord |= LAYW_BACKCOVER;
    }
    // Reordering pages that are not imposed would print them in a wrong order.
    const LONG mode = n > 0 ? ov.lLayoutMode : LAYMODE_NONE;
    pls->dwLayoutWord = (pls->dwLayoutWord & ~LAYW_MODE) | ((DWORD)mode & LAYW_MODE);
    pls->fReverseOrder = n > 0 ? ov.fReverseOrder : 0;
    pls->fInterleave = n > 0 ? ov.fInterleave : 0;
    if (n <= 0)
        return 0;

    if (ov.fFrontCover && !InitFrontCover(dev, psi, pInfo, &ov)) {
        pls->cNup = -1;
        pls->dwLayoutWord &= ~LAYW_MODE;
        pls->fReverseOrder = pls->fInterleave = 0;
        return 0;
    }
    if (!FillPaperFormat(pdm, &pls->SheetFmt, psi->Input.iPaper, psi->Orient.lPage, psi->Input.iCustomSlot))
        memset(&pls->SheetFmt, 0, sizeof pls->SheetFmt);
    return n;
}
