// Front covers.
#include "layout/laycover.h"

#include "layout/laydm.h"
#include "layout/laymethod.h"
#include "layout/laypaper.h"
#include "layout/laypsi.h"
#include "settings/cfgcacheread.h"
#include "settings/envchk.h"

#define LAY_MAX_CUSTOM_SIDE 65535  // a custom size is a 16-bit word

LONG PrintedCoverPages(const LAYDEV *dev, LONG layoutMode, LONG reversal, LONG duplexMode, BOOL fBackCover)
{
    const PrivateDevmode *pdm = dev->pdm;
    if (!LayCoverOn(pdm->wFrontCover))
        return 0;
    LONG m, paper;
    CoverPrintMethodEx(0, reversal, layoutMode, LayCoverCode(pdm->wFrontCover), &m, &paper, duplexMode);
    LONG n = GetPagesNeeded(m, FALSE);
    if (fBackCover && GetSortingCatagory(layoutMode) == 1) {
        tagPAPERSELINFO psi = {};
        psi.lDuplexMode = duplexMode;
        LONG b;
        BackCoverMethod(m, reversal, layoutMode, LayCoverCode(pdm->wBackCover), &b, &paper, &psi);
        n += GetPagesNeeded(b, FALSE);
    }
    return n;
}

LONG PrintedPagesOnCoverSheet(const LAYDEV *dev, LONG layoutMode, LONG reversal, LONG duplexMode,
                              LONG cPagesPerSheet)
{
    const PrivateDevmode *pdm = dev->pdm;
    const BOOL fDuplex = duplexMode != 1;
    if (!LayCoverOn(pdm->wFrontCover))
        return LaySat((LONGLONG)cPagesPerSheet * (fDuplex ? 2 : 1));
    LONG m, paper;
    CoverPrintMethodEx(0, reversal, layoutMode, LayCoverCode(pdm->wFrontCover), &m, &paper, duplexMode);
    const LONGLONG n = (LONGLONG)cPagesPerSheet * (IsDuplexInsert(m, fDuplex) ? 2 : 1) - GetPagesNeeded(m, TRUE);
    return n > 0 ? LaySat(n) : 0;
}

// The opened cover: two printable areas of the sheet's paper side by side, with the gap
// between cells and the unprintable edges between them, into slot 3 of the settings' custom
// sizes; the gap becomes that whole distance.
static BOOL OpenCover(const LAYDEV *dev, const tagPAPERSELINFO *psi, LayoutInfo *pInfo, tagPAPERDETAIL *pOwn)
{
    PrivateDevmode *pdm = dev->pdm;
    PaperFormat f;
    if (!LayResolutionsValid(pdm) || !FillPaperFormat(pdm, &f, psi->Output.lPaperIndex, psi->Orient.lPage, psi->Output.lCustomSlot))
        return FALSE;
    const LONG feed = GetFeed(pdm, psi->Output.lPaperIndex);
    const BOOL portrait = psi->Orient.lPage == PSI_ORIENT_PORTRAIT;
    LONGLONG g, a, b;
    if ((feed == 0 && portrait) || (feed == 1 && psi->Orient.lPage == PSI_ORIENT_LANDSCAPE)) {
        g = (LONGLONG)pInfo->lCellGap * 720 / LayXRes(pdm) + f.lPaperLength - f.lPrintableLength;
        a = g + 2LL * f.lPrintableLength;
        b = f.lPrintableWidth;
        pInfo->lCellGap = LaySat(LayXRes(pdm) * g / 720);
    } else {
        g = (LONGLONG)pInfo->lCellGap * 720 / LayYRes(pdm) + f.lPaperWidth - f.lPrintableWidth;
        a = g + 2LL * f.lPrintableWidth;
        b = f.lPrintableLength;
        pInfo->lCellGap = LaySat(LayYRes(pdm) * g / 720);
    }
    const LONGLONG big = a > b ? a : b, small = a > b ? b : a;
    if (small <= 0 || big > LAY_MAX_CUSTOM_SIDE)
        return FALSE;
    const LONG iCustom = LayPaperIndex(pdm, DMPAPER_USER);
    if (iCustom < 0)
        return FALSE;
    pdm->awCustWidth[LAYSLOT_OPENCOVER] = (WORD)big;
    pdm->awCustLength[LAYSLOT_OPENCOVER] = (WORD)small;
    ENV_SetChkSums(pdm);
    *pOwn = {DMPAPER_USER, iCustom, LayTenthsMm((LONG)big), LayTenthsMm((LONG)small), LAYSLOT_OPENCOVER};
    return TRUE;
}

BOOL InitFrontCover(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo, const LayoutOverrides *pov)
{
    PrivateDevmode *pdm = dev->pdm;
    const LONG reversal = (LONG)((dev->pLayout->dwLayout & LAYOUT_REVERSAL_BITS) >> 10);
    pInfo->lCoverPrintedPages = PrintedPagesOnCoverSheet(dev, pov->lLayoutMode, reversal, psi->lDuplexMode,
                                                  pov->cPagesPerSheet);
    pInfo->lCoverOwnPaper = pov->fCoverOwnPaper;
    tagPAPERDETAIL own = {};
    if (pInfo->lCoverOwnPaper && !OpenCover(dev, psi, pInfo, &own))
        return FALSE;
    if (!UpdatePaperDtl(dev, &psi->Input, LayCoverFitMode(pdm), LayCoverPaper(pdm), LAYSLOT_COVER))
        return FALSE;
    if (pInfo->lCoverPrintedPages > 0)
        psi->Output = pInfo->lCoverOwnPaper ? own : psi->Input;
    return TRUE;
}

// A length pair of 1/720 inch in device pixels.
static POINTL Pixels(const PrivateDevmode *pdm, LONGLONG x, LONGLONG y)
{
    return {LayMulDiv(x, LayXRes(pdm), 720), LayMulDiv(y, LayYRes(pdm), 720)};
}

void AdjustFrontCover(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo)
{
    PrivateDevmode *pdm = dev->pdm;
    if (!pInfo->lFrontCover)
        return;
    if (psi->lDuplexMode != 1)
        psi->lDuplexMode = GetFeed(pdm, psi->Input.lPaperIndex) == 0 ? 3 : 2;
    if (!pInfo->lCoverOwnPaper)
        return;
    PaperFormat a, b;
    if (!FillPaperFormat(pdm, &a, psi->Input.lPaperIndex, psi->Orient.lPage, psi->Input.lCustomSlot) ||
        !FillPaperFormat(pdm, &b, psi->Output.lPaperIndex, psi->Orient.lPage, psi->Output.lCustomSlot))
        return;
    const LONG r = psi->Orient.lRotation;
    const LONG aw = a.lPrintableWidth, al = a.lPrintableLength;
    const LONG bw = b.lPrintableWidth, bl = b.lPrintableLength;
    POINTL p1 = {0, 0}, q1 = {0, 0}, p3 = {aw, al}, q3 = {bw, bl};
    if (psi->Orient.lPage == PSI_ORIENT_PORTRAIT)
        q3.x = aw;
    else
        q3.y = al;
    RotateAroundRect(&p1, aw, al, 1, r);
    RotateAroundRect(&q1, bw, bl, 1, r);
    RotateAroundRect(&p3, aw, al, 3, r);
    RotateAroundRect(&q3, bw, bl, 3, r);
    ReflectAboutX(&p1);
    ReflectAboutX(&q1);
    ReflectAboutX(&p3);
    ReflectAboutX(&q3);
    PSIPoint &front = pInfo->aImageShift[LAYSHIFT_FRONTCOVER], &back = pInfo->aImageShift[LAYSHIFT_BACKCOVER];
    const POINTL df = Pixels(pdm, (LONGLONG)p1.x - q1.x, (LONGLONG)p1.y - q1.y);
    const POINTL db = Pixels(pdm, (LONGLONG)p3.x - q3.x, (LONGLONG)p3.y - q3.y);
    // Each pair is added to, then reflected about x.
    front = {LaySat((LONGLONG)front.x + df.x), LaySat(-((LONGLONG)front.y + df.y))};
    back = {LaySat((LONGLONG)back.x + db.x), LaySat(-((LONGLONG)back.y + db.y))};
    if (pdm->wBinder & DMBND_COVERALIGNMENT) {
        const PSIPoint t = front;
        front = back;
        back = t;
    }
    pInfo->lImageShiftOn = 1;
}
