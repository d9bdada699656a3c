// The font queries: what the device tells the engine of its resident fonts, answered from the
// records built when the PDEV was enabled. Glyph handles are the codes 0 to 255 of the shared
// glyph set, and every glyph metric is the face's width of that code.
#include "fonts/fntglyph.h"
#include "fonts/fntntm.h"
#include "fonts/fntsize.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdpdev.h"
#include "platform/kernel/platform.h"

#include <string.h>

#define FNT_DEVICEMETRICS_SIZE 124
static_assert(sizeof(FD_DEVICEMETRICS) == FNT_DEVICEMETRICS_SIZE);

namespace {

// The record of face number iFace (1-based), or NULL with ERROR_INVALID_PARAMETER.
const PCLNTM *FaceOf(const PDEV *pdev, ULONG iFace)
{
    if (!pdev || !pdev->ppDevFonts || iFace == 0 || iFace > pdev->cResidentFonts ||
        !pdev->ppDevFonts[iFace - 1]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return (const PCLNTM *)pdev->ppDevFonts[iFace - 1];
}

// A 28.4 value rounded to a whole pixel.
FIX RoundFix(LONGLONG v)
{
    return (FIX)((v + 8) & ~(LONGLONG)15);
}

// The length of the font transform of (x, y) in 28.4, with the sign of the notional value.
BOOL SignedFixLength(XFORMOBJ *pxo, LONG v, FIX *pfx)
{
    LONG len;
    if (!FNT_XformLength(pxo, XF_LTOFX, 0, v, &len))
        return FALSE;
    *pfx = RoundFix(v < 0 ? -(LONGLONG)len : len);
    return TRUE;
}

// A glyph's advance and ink extent along the baseline; the GLYPHDATA's bits are not made.
LONG GlyphData(const PCLNTM *pntm, XFORMOBJ *pxo, HGLYPH hg, GLYPHDATA *pgd)
{
    WORD w;
    if (!FNT_PfmWidth(pntm, hg, &w)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const IFIMETRICS *pifi = pntm->pIfi;
    POINTL t;
    LONG unit;
    if (!SignedFixLength(pxo, pifi->rclFontBox.bottom, &pgd->fxInkBottom) ||
        !SignedFixLength(pxo, pifi->rclFontBox.top, &pgd->fxInkTop) ||
        !FNT_XformLength(pxo, XF_LTOFX, 4096, 0, &unit) || !FNT_Xform(pxo, XF_LTOFX, 4096, 0, &t))
        return -1;
    pgd->fxD = RoundFix(((LONGLONG)w * unit) >> 12);
    pgd->fxA = 0;
    pgd->fxAB = pgd->fxD;
    pgd->ptqD.x.u.LowPart = 0;
    pgd->ptqD.x.u.HighPart = RoundFix(((LONGLONG)t.x * w) >> 12);
    pgd->ptqD.y.u.LowPart = 0;
    pgd->ptqD.y.u.HighPart = RoundFix(((LONGLONG)t.y * w) >> 12);
    pgd->hg = hg;
    return 0;
}

// The leading of a face at a size, in points: set by the family bits of its pitch and family.
LONG LeadingPoints(BYTE bPitchFamily, LONG lPoints)
{
    if (bPitchFamily & 0x10)
        return 2;
    if (bPitchFamily & 0x20)
        return lPoints <= 12 ? 2 : lPoints == 13 ? 3 : 4;
    return MulDiv(lPoints, 196, 1000);
}

// The face's extents on the device; with pgd, its leading as well.
LONG MaxExtents(const PDEV *pdev, const PCLNTM *pntm, XFORMOBJ *pxo, GLYPHDATA *pgd, FD_DEVICEMETRICS *pdm)
{
    const IFIMETRICS *pifi = pntm->pIfi;
    LONG em = pifi->fwdUnitsPerEm;
    BOOL fFixed = (pifi->jWinPitchAndFamily & FIXED_PITCH) != 0;
    LONG dpi = pdev->pdm->dmPublic.dmPrintQuality;
    POINTL b, s;
    if (!FNT_Xform(pxo, XF_LTOFX, em, 0, &b) || !FNT_Xform(pxo, XF_LTOFX, 0, -em, &s))
        return -1;
    LONG lb = iHipot(b.x, b.y), ls = iHipot(s.x, s.y);
    // A transform that flattens the face has no direction to report.
    if (lb == 0 || ls == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    POINTL ul, so, ulw;
    LONG cxMax, asc, desc;
    if (!FNT_XformLength(pxo, XF_LTOL, pifi->fwdMaxCharInc, 0, &cxMax) ||
        !FNT_XformLength(pxo, XF_LTOFX, 0, pifi->rclFontBox.top, &asc) ||
        !FNT_XformLength(pxo, XF_LTOFX, 0, pifi->rclFontBox.bottom < 0 ? -pifi->rclFontBox.bottom
                                                                        : pifi->rclFontBox.bottom,
                         &desc) ||
        !FNT_Xform(pxo, XF_LTOL, 0, -pifi->fwdUnderscorePosition, &ul) ||
        !FNT_Xform(pxo, XF_LTOL, 0, -pifi->fwdStrikeoutPosition, &so) ||
        !FNT_Xform(pxo, XF_LTOL, 0, pifi->fwdUnderscoreSize, &ulw))
        return -1;

    pdm->flRealizedType = 0;
    pdm->pteBase = POINTE{(FLOATL)b.x / (FLOATL)lb, (FLOATL)b.y / (FLOATL)lb};
    pdm->pteSide = POINTE{(FLOATL)s.x / (FLOATL)ls, (FLOATL)s.y / (FLOATL)ls};
    if (pgd) {
        LONG emPix = ls >> 4;
        LONG pt = MulDiv(emPix, 72, dpi);
        LONG lead = LeadingPoints(pifi->jWinPitchAndFamily, pt);
        LONG body = MulDiv(pifi->rclFontBox.top - pifi->rclFontBox.bottom, emPix, em);
        body = body < 0 ? 0 : body;
        LONG ext = (MulDiv(lead, dpi, 72) - body) * 16;
        pdm->lNonLinearExtLeading = ext < 0 || fFixed ? 0 : ext;
        if (fFixed)
            pdm->lNonLinearIntLeading = 0;
    }
    pdm->cxMax = (ULONG)cxMax;
    pdm->lD = fFixed ? cxMax : 0;
    pdm->fxMaxAscender = RoundFix(asc);
    pdm->fxMaxDescender = RoundFix(desc);
    pdm->ptlUnderline1 = ul;
    pdm->ptlStrikeOut = so;
    pdm->ptlULThickness = ulw;
    pdm->ptlSOThickness = ulw;
    return FNT_DEVICEMETRICS_SIZE;
}

}  // namespace

PIFIMETRICS PDLQueryFont(PDEV *pdev, ULONG_PTR, ULONG iFace, ULONG_PTR *pid)
{
    if (pid)
        *pid = 0;
    const PCLNTM *pntm = FaceOf(pdev, iFace);
    return pntm ? pntm->pIfi : nullptr;
}

// No kerning pairs are reported, whatever the face's metrics count.
PVOID PDLQueryFontTree(PDEV *pdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR *pid)
{
    if (pid)
        *pid = 0;
    if (!FaceOf(pdev, iFace))
        return nullptr;
    switch (iMode) {
    case QFT_GLYPHSET:
        return gpGlyphSet;
    case QFT_KERNPAIRS:
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

LONG PDLQueryFontData(PDEV *pdev, FONTOBJ *pfo, ULONG iMode, HGLYPH hg, GLYPHDATA *pgd, PVOID pv,
                      ULONG cjSize)
{
    const PCLNTM *pntm = pfo ? FaceOf(pdev, pfo->iFace) : nullptr;
    if (!pntm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    XFORMOBJ *pxo = FONTOBJ_pxoGetXform(pfo);
    if (!pxo)
        return -1;
    switch (iMode) {
    case QFD_GLYPHANDBITMAP:
        return pgd ? GlyphData(pntm, pxo, hg, pgd) : 0;
    case QFD_MAXEXTENTS:
        if (!pv)
            return FNT_DEVICEMETRICS_SIZE;
        // The structure is written whole: a smaller buffer cannot take it.
        if (cjSize < FNT_DEVICEMETRICS_SIZE) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return -1;
        }
        if (!pdev->pdm) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        return MaxExtents(pdev, pntm, pxo, pgd, (FD_DEVICEMETRICS *)pv);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
}

// Both modes answer the same widths: each glyph's advance in 28.4, rounded to a pixel and
// cut to 16 bits. A handle past the width table refuses the whole call.
BOOL PDLQueryAdvanceWidths(PDEV *pdev, FONTOBJ *pfo, ULONG iMode, HGLYPH *phg, PVOID pvWidths,
                           ULONG cGlyphs)
{
    if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (cGlyphs == 0)
        return TRUE;
    const PCLNTM *pntm = pfo ? FaceOf(pdev, pfo->iFace) : nullptr;
    if (!pntm || !phg || !pvWidths) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    XFORMOBJ *pxo = FONTOBJ_pxoGetXform(pfo);
    LONG unit;
    if (!pxo || !FNT_XformLength(pxo, XF_LTOFX, 4096, 0, &unit))
        return FALSE;
    WORD w;
    for (ULONG i = 0; i < cGlyphs; i++)
        if (!FNT_PfmWidth(pntm, phg[i], &w)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    USHORT *pus = (USHORT *)pvWidths;
    for (ULONG i = 0; i < cGlyphs; i++) {
        FNT_PfmWidth(pntm, phg[i], &w);
        pus[i] = (USHORT)RoundFix(((LONGLONG)w * unit) >> 12);
    }
    return TRUE;
}

// The escapes the device answers, and the face's extended text metrics. Both read and write
// only as much as the caller's buffers hold.
ULONG PDLFontManagement(SURFOBJ *, FONTOBJ *pfo, ULONG iMode, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                        PVOID pvOut, PDEV *pdev)
{
    switch (iMode) {
    case QUERYESCSUPPORT: {
        if (!pvIn || cjIn < sizeof(DWORD)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        DWORD dwEsc;
        memcpy(&dwEsc, pvIn, sizeof dwEsc);
        return dwEsc == QUERYESCSUPPORT || dwEsc == GETEXTENDEDTEXTMETRICS;
    }
    case GETEXTENDEDTEXTMETRICS: {
        const PCLNTM *pntm = pfo ? FaceOf(pdev, pfo->iFace) : nullptr;
        if (!pntm) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (!pvOut || cjOut < sizeof(EXTTEXTMETRIC)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        memcpy(pvOut, pntm->pEtm, sizeof(EXTTEXTMETRIC));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
