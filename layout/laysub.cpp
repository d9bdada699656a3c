// Sub-pages and the placement of a page in its cell.
#include "layout/laysub.h"

#include "layout/laydm.h"
#include "layout/laymode.h"
#include "layout/laynup.h"
#include "layout/laypaper.h"
#include "layout/layposter.h"
#include "layout/layscale.h"

#include <string.h>

BOOL ForcedPageInit(const LAYDEV *dev, const tagPAPERSELINFO *pNew, const tagPAPERSELINFO *pCur)
{
    const tagPAPERDETAIL &a = pNew->Input, &b = pCur->Input;
    if (a.lPaperId != b.lPaperId || a.lCustomSlot != b.lCustomSlot)
        return TRUE;
    if (IsCustomSize(dev->pdm, a.lPaperIndex, a.lPaperId))
        return a.lLength != b.lLength || a.lWidth != b.lWidth;
    return pNew->Orient.lReversal != pCur->Orient.lReversal || pNew->Orient.lPage != pCur->Orient.lPage;
}

void EndSubPage(const LAYDEV *dev)
{
    if (dev->pLayout->lPagesPerSheet >= 0)
        dev->pLayout->lSubPageOpen = 0;
}

// The settings of a later page that starts a sheet, shaped by what the sheet keeps.
static void AdjustNewSelection(const LAYDEV *dev, tagPAPERSELINFO *psi, const LayoutInfo *pNewInfo, LONG n)
{
    const LayoutState *pls = dev->pLayout;
    const tagPAPERSELINFO &cur = pls->Psi;
    const LayoutInfo &info = pls->Info;
    // The sheet's orientation as a set-up chooses it, from the orientation the page asks for.
    psi->Orient.lSheet = ChooseBestOrientation(dev, n, TRUE, psi->Orient.lPage, psi->Output.lPaperIndex,
                                               psi->Output.lCustomSlot);
    if (info.lKeepPaper) {
        psi->Input = cur.Input;
        psi->Output = cur.Output;
    }
    if (info.lKeepOrientation) {
        LONG cell = cur.Orient.lCell;
        if (cur.Orient.lPage != cur.Orient.lSheet)
            cell = OppositeOrient(cell);
        psi->Orient.lPage = MatchOrientation(dev, n, cell, psi->Output.lPaperIndex, psi->Output.lCustomSlot);
    } else {
        psi->Orient.lPage = ChooseBestOrientation(dev, n, pNewInfo->lBestOrientation, psi->Orient.lPage,
                                                  psi->Output.lPaperIndex, psi->Output.lCustomSlot);
    }
    if (info.lKeepReversal)
        psi->Orient.lReversal = cur.Orient.lReversal;
}

void NewSubPage(const LAYDEV *dev)
{
    LayoutState *pls = dev->pLayout;
    if (pls->lSubPageOpen || pls->lPagesPerSheet < 0)
        return;
    const PosterSettings &p = pls->Poster;
    if (p.lColumns && p.lRows && p.lColumn)
        return;
    pls->lSubPageOpen = 1;
    pls->lSubPagesStarted++;
    const LayoutInfo &info = pls->Info;
    if (info.lKeepPaper && info.lKeepOrientation && info.lKeepReversal) {
        RecalcSubPage(dev);
        return;
    }
    // A later page may bring settings of its own; the sheet changes only where a sheet
    // starts or the cover sheet is done, never between the sub-pages of one sheet.
    const LONG n = pls->lPagesPerSheet;
    const LONG s = GetSubPage(dev->pLayout, &dev->pdm->dmPublic, dev->lSequence, n);
    BOOL fConsider = FALSE;
    tagPAPERSELINFO psi;
    LayoutInfo newInfo;
    LayoutOverrides ov;
    LONG n2 = 0;
    if (dev->cPagesSent > 0)
        fConsider = info.lFrontCover ? dev->cPagesSent >= info.lCoverPrintedPages : s == 0 && n != 0;
    if (fConsider) {
        n2 = InitLayoutStructs(dev, &psi, &newInfo, &ov);
        AdjustNewSelection(dev, &psi, &newInfo, n2);
    }
    if (fConsider && (n2 != n || ForcedPageInit(dev, &psi, &pls->Psi))) {
        pls->Psi = psi;
        pls->Info = newInfo;
        InitSubPagesEx(dev, n2, FALSE);
        return;
    }
    RecalcSubPage(dev);
}

BOOL RecalcNUPScaling(const LAYDEV *dev, const PaperFormat *pf, BOOL fWhole, BOOL fUniform)
{
    const PrivateDevmode *pdm = dev->pdm;
    LayoutState *pls = dev->pLayout;
    SubPageGeometry &g = pls->Geometry;
    const LONGLONG pw = LayPixX(pdm, pf->lPrintableWidth), ph = LayPixY(pdm, pf->lPrintableLength);
    const LONGLONG fw = LayPixX(pdm, pf->lPaperWidth), fh = LayPixY(pdm, pf->lPaperLength);
    const LONGLONG w = fWhole ? fw : pw, h = fWhole ? fh : ph;
    const LONGLONG cw = pls->lContentWidth, ch = pls->lContentHeight, base = pls->lScaleBase;
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0 || base <= 0 || pw <= 0 || ph <= 0)
        return FALSE;
    LONGLONG sx, sy;
    if (fUniform) {
        sx = cw * h < ch * w ? cw * base / w : ch * base / h;
        sy = sx;
    } else {
        sx = cw * base / w;
        sy = ch * base / h;
    }
    g.lScaleX = LaySat(sx);
    g.lScaleY = LaySat(sy);
    g.lCentreX = LaySat((cw - w * sx / base) / 2);
    g.lCentreY = LaySat((ch - h * sy / base) / 2);
    g.lImageX = LaySat((cw - pw * sx / base) / 2 + pls->lRegistrationX);
    g.lImageY = LaySat((ch - ph * sy / base) / 2 + pls->lRegistrationY);
    g.lImageWidth = LaySat(pw * sx / base);
    g.lImageHeight = LaySat(ph * sy / base);
    g.lFullX = LaySat((cw - fw * sx / base) / 2 + pls->lRegistrationX);
    g.lFullY = LaySat((ch - fh * sy / base) / 2 + pls->lRegistrationY);
    g.lFullWidth = LaySat(fw * sx / base);
    g.lFullHeight = LaySat(fh * sy / base);
    return TRUE;
}

void SetTransformation(LayoutState *pls, LONG)
{
    pls->lQuadrant = GetQuadrant(pls->Geometry.lRotation);
    pls->lQuadrantDegrees = pls->lQuadrant * 90;
}

void PDL_SetTranslation(const LAYDEV *, LayoutState *pls)
{
    pls->lTranslationX = 0;
    pls->lTranslationY = 0;
}

// The keypad placement that binding margins ask for: toward the margins that are set, turned
// back into the page's terms.
static LONG MarginPlacement(const LayoutState *pls, LONG side, LONG duplex, LONG rotation)
{
    const LayoutInfo &info = pls->Info;
    LONG l = info.lMarginLeft, t = info.lMarginTop, r = info.lMarginRight, b = info.lMarginBottom;
    if (side) {
        if (duplex == 2) {
            const LONG x = l;
            l = r;
            r = x;
        } else if (duplex == 3) {
            const LONG y = t;
            t = b;
            b = y;
        }
    }
    const BOOL right = r && !l, bottom = b && !t;
    const LONG p = right ? (bottom ? 9 : 3) : (bottom ? 7 : 1);
    return RotatePlacement(p, LaySat(-(LONGLONG)rotation));
}

// N-up off: the page cannot be placed.
static BOOL Off(LayoutState *pls)
{
    pls->lPagesPerSheet = -1;
    return FALSE;
}

BOOL RecalcSubPage(const LAYDEV *dev)
{
    PrivateDevmode *pdm = dev->pdm;
    LayoutState *pls = dev->pLayout;
    const LONG n = pls->lPagesPerSheet;
    if (n <= 0)
        return FALSE;
    SubPageGeometry &g = pls->Geometry;
    const LayoutInfo &info = pls->Info;
    const LONG s = GetSubPage(dev->pLayout, &dev->pdm->dmPublic, dev->lSequence, n);
    const LONG side = s / n;
    pls->pGeometry = &g;
    const PSIPoint o = pls->Psi.aOrigin[s];
    g.lImageX = g.lFullX = pls->lRegistrationX = o.x;
    g.lImageY = g.lFullY = pls->lRegistrationY = o.y;
    g.lScaleX = pls->lDefaultScaleX;
    g.lScaleY = pls->lDefaultScaleY;
    if (dev->pbPageFlags)
        *dev->pbPageFlags &= (BYTE)~LAYPF_FRAMEDONE;

    PaperFormat f;
    if (!GetPaperFormat(pdm, &f, 0, pdm->dmPublic.dmPaperSize, pdm->dmPublic.dmOrientation))
        return Off(pls);
    LONGLONG rot = pls->Psi.Orient.lRotation;
    if (pdm->bLayout & DMLAY_AUTOROTATE)
        rot += CalcRotation(pdm->dmPublic.dmOrientation, pls->Psi.Orient.lOverride);
    g.lRotation = LaySat(rot);
    if (GetQuadrant(g.lRotation) & 1)
        RotatePaperFormat(&f);

    pls->lScaleBase = LAY_SCALE_BASE;
    const BOOL fWhole = !info.lFitPrintable;
    if (!RecalcNUPScaling(dev, &f, fWhole, info.lZoom == 0))
        return Off(pls);
    LONG z = info.lZoom, base = LAY_ZOOM_BASE;
    if (z == 0) {
        base = LAY_SCALE_BASE;
        z = g.lScaleX;
        if (info.lNoEnlarge && z > LAY_SCALE_BASE)
            z = LAY_SCALE_BASE;
    }
    // A page too small to see in its cell has no scale to draw with.
    if (z <= 0)
        return Off(pls);

    const LONG placeFront = pdm->bZoomPlaceA ? pdm->bZoomPlaceA : 1;
    const LONG placeBack = pdm->bZoomPlaceB ? pdm->bZoomPlaceB : placeFront;
    LONG place = side ? placeBack : placeFront;
    LONG duplex = pls->Psi.lDuplexMode;
    if (pls->Psi.Orient.lPage == PSI_ORIENT_LANDSCAPE)
        duplex = duplex == 3 ? 2 : 3;
    if (LayFlag(pdm, DMF_POSTER)) {
        z = CalcPosterSettings(dev, z, base);
    } else if (pls->dwLayout & LAYOUT_MODE_MASK) {
        if (!pdm->bZoomPlaceA || info.lCentring)
            place = 5;
        if (!RecalcNUPScaling(dev, &f, fWhole, FALSE))
            return Off(pls);
        z = SubpagePlacementEx(dev, z, base, place, TRUE);
        if (info.lCentring) {
            // The whole printable area at the zoom, also for the tile fetched again below.
            g.lImageWidth = pls->Poster.lScaledWidth = LayMulDiv(LayPixX(pdm, f.lPrintableWidth), z, base);
            g.lImageHeight = pls->Poster.lScaledHeight = LayMulDiv(LayPixY(pdm, f.lPrintableLength), z, base);
        }
    } else {
        if (n > 1) {
            if (!RecalcNUPScaling(dev, &f, fWhole, TRUE))
                return Off(pls);
        } else if (!pdm->bZoomPlaceA && !pdm->bZoomPlaceB) {
            place = MarginPlacement(pls, side, duplex, g.lRotation);
        }
        z = SubpagePlacementEx(dev, z, base, place, TRUE);
    }
    pls->lScaleBase = base;
    g.lScaleX = g.lScaleY = z;
    SetTransformation(pls, pls->Psi.Orient.lPage);

    PosterSettings &p = pls->Poster;
    PDL_SetTranslation(dev, pls);
    pls->lTileX = pls->lTileY = 0;
    if (p.lColumns && p.lRows) {
        ResetPosterPage(&p);
        GetNextPosterPage(pls);
        // The first tile's geometry is fetched again; the image shift it adds to the
        // centring, which no tile restores, counts once.
        const LONG centringX = g.lCentreX, centringY = g.lCentreY;
        POINTL pt;
        GetPosterCoordinates(dev, &pt);
        g.lCentreX = centringX;
        g.lCentreY = centringY;
        if (!LayFlag(pdm, DMF_POSTER)) {
            pls->lTileX = pt.x;
            pls->lTileY = pt.y;
            POINTL t = pt;
            RotatePoint(&t, g.lRotation);
            pls->lTranslationX = LaySat((LONGLONG)pls->lTranslationX - ScaleNupWd(dev, t.x));
            pls->lTranslationY = LaySat((LONGLONG)pls->lTranslationY - ScaleNupHt(dev, t.y));
        }
        p.lColumn = p.lRow = 0;
    }
    return TRUE;
}
