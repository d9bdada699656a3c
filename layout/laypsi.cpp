// The paper selection of a page.
#include "layout/laypsi.h"

#include "layout/laydm.h"
#include "layout/laypaper.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfgcacheread.h"

#include <string.h>

#define LAY_BOOKLET_TOLERANCE 10   // 0.1 mm

void SetPaperInfoToUnknown(tagPAPERSELINFO *psi)
{
    memset(&psi->Output, 0xFF, sizeof psi->Output);
    memset(&psi->Input, 0xFF, sizeof psi->Input);
    psi->Orient.lSheet = psi->Orient.lPage = psi->Orient.lOverride = psi->Orient.lCell = -1;
    psi->lDuplexMode = -1;
    psi->lMediaSource = -1;
    psi->lMediaDest = -1;
}

LONG CalcDuplexMode(LONG forcedDuplex, LONG feed)
{
    if (forcedDuplex == LAYDUP_BYFEED)
        return feed == 0 ? 3 : 2;
    return forcedDuplex;
}

BOOL UpdatePaperDtl(const LAYDEV *dev, tagPAPERDETAIL *pDetail, LONG fitMode, LONG iPaper, LONG slot)
{
    PrivateDevmode *pdm = dev->pdm;
    const LONG paper = fitMode == 1 ? iPaper : pDetail->lPaperIndex;
    if (fitMode == 1 || fitMode == 2)
        pDetail->lCustomSlot = slot;
    PaperFormat f;
    if (!FillPaperFormat(pdm, &f, paper, PSI_ORIENT_PORTRAIT, pDetail->lCustomSlot))
        return FALSE;
    LONG found = paper;
    const LONG w = LayTenthsMm(f.lPaperWidth), l = LayTenthsMm(f.lPaperLength);
    if (fitMode == 2) {
        const LONG a = LaySat(2LL * w);
        found = GetPaperIndexFromLengthAndWidthEx(pdm, a < l ? a : l, a < l ? l : a, LAY_BOOKLET_TOLERANCE);
        if (found < 0)
            return FALSE;
    }
    const LONG id = GetPaperID(pdm, found);
    if (!id)
        return FALSE;
    pDetail->lPaperId = id;
    pDetail->lPaperIndex = found;
    pDetail->lLength = l;
    pDetail->lWidth = w;
    return TRUE;
}

// A select value of the configuration; the "not given" value -1 reads as 1.
static LONG Select(LONG v)
{
    return v == -1 ? 1 : v;
}

BOOL InitPSI(const LAYDEV *dev, tagPAPERSELINFO *psi, const LayoutOverrides *pov)
{
    static const LayoutOverrides s_None = {};
    PrivateDevmode *pdm = dev->pdm;
    const LayoutOverrides &ov = pov ? *pov : s_None;
    memset(psi, 0, sizeof *psi);
    psi->lPagesPerSheet = dev->pLayout->lPagesPerSheet;
    psi->Input.lPaperId = pdm->dmPublic.dmPaperSize;
    psi->Input.lPaperIndex = ValidateCurrPaperIndex(pdm);
    psi->Input.lLength = pdm->dmPublic.dmPaperLength;
    psi->Input.lWidth = pdm->dmPublic.dmPaperWidth;
    psi->Input.lCustomSlot = LAYSLOT_CUSTOM;
    psi->lDuplexAllowed = 1;
    psi->lDuplexMode = pdm->dmPublic.dmDuplex;
    psi->lMediaSource = Select(GetTraySelect(pdm, pdm->iTray));
    psi->lPaperSource = pdm->iTray;
    psi->lMediaDest = Select(GetDstTraySelect(pdm, pdm->iOutputBin));
    psi->lInsertSource = Select(GetTraySelect(pdm, pdm->iInterleaveTray));
    psi->Orient.lPage = ov.lOrientation;
    psi->Orient.lOverride = ov.lOrientation;
    psi->Orient.lReversal = ov.fReversal;
    if (ov.fOrientOverride && ov.cPagesPerSheet > 1 && ov.lOrientation == PSI_ORIENT_LANDSCAPE)
        psi->Orient.lPage = PSI_ORIENT_PORTRAIT;
    const LONG fit = DDIGetDestPaper(pdm);
    if (psi->Input.lPaperIndex < 0 ||
        !UpdatePaperDtl(dev, &psi->Input, fit, pdm->iOutputPaper, fit == 1 ? LAYSLOT_PRINT : LAYSLOT_CUSTOM))
        return FALSE;
    if (ov.lForcedDuplex)
        psi->lDuplexMode = CalcDuplexMode(ov.lForcedDuplex, GetFeed(pdm, psi->Input.lPaperIndex));
    else if (!(pdm->wSubPageOptions & DMSPO_BINDING))
        psi->lDuplexAllowed = 0;
    psi->Output = psi->Input;
    return TRUE;
}
