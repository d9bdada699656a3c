// Regenerated page headers and sub-page origins.
#include "spool/srtorigin.h"
#include "spool/srtread.h"
#include "layout/lysubpage.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"

#define SORT_MAX_PAGES_PER_SIDE 16

BOOL SORTWritePSI(SORTDEVICE *dev, const tagPAPERSELINFO *psi, LONG lPageType, BOOL fFront)
{
    BOOL ok = TRUE;
    if (psi)
        ok = dev->pOut->pfnResendPageHeader(dev->pCtx, psi, fFront);
    return dev->pOut->pfnWritePageType(dev->pCtx, lPageType) && ok;
}

static LONGLONG Saturate(LONGLONG v)
{
    return v > 0x7FFFFFFFll ? 0x7FFFFFFFll : v < -0x7FFFFFFFll ? -0x7FFFFFFFll : v;
}

LONG CalcSpineThickness(LONG lPacked, LONG lSheets, LONG lDpi)
{
    LONGLONG units = (WORD)((DWORD)lPacked >> 16);
    if (units == 0)
        units = 720;
    LONGLONG t = (SHORT)(lPacked & 0xFFFF);
    if (t < 0) {
        LONGLONG sheets = lSheets < 1 ? 1 : lSheets;  // no sheet counts as one: no spine
        return (LONG)Saturate(-t * (sheets - 1) * lDpi / units);
    }
    return (LONG)Saturate(t * lDpi / units);
}

// The recorded origin record at a position, read through the bounded reader.
static BOOL ReadOrigin(HANDLE hData, DWORD dwPosition, DWORD cb, tagSUBPAGEORIGIN *pRec)
{
    BYTE raw[sizeof(tagSUBPAGEORIGIN)];
    if (cb < sizeof raw || !SORTReadAt(hData, dwPosition, raw, sizeof raw))
        return FALSE;
    BNDREAD r;
    BR_Init(&r, raw, sizeof raw);
    pRec->lCellX = BR_I32(&r);
    pRec->lCellY = BR_I32(&r);
    pRec->lPageOriginX = BR_I32(&r);
    pRec->lPageOriginY = BR_I32(&r);
    pRec->lOffsetX = BR_I32(&r);
    pRec->lOffsetY = BR_I32(&r);
    pRec->lCentreX = BR_I32(&r);
    pRec->lCentreY = BR_I32(&r);
    return BR_Ok(&r);
}

BOOL WriteOffset(SORTDEVICE *dev, HANDLE hData, DWORD dwPosition, DWORD cb, LONG lPosition,
                 LONG lSheets, LONG lPageMark, LONG lSheetMark, LONG lSideMark,
                 const tagPAPERSELINFO *psi)
{
    tagSUBPAGEORIGIN rec;
    if (!dev || !dev->pLayout || !psi || !ReadOrigin(hData, dwPosition, cb, &rec))
        return FALSE;
    LONG n = psi->lPagesPerSheet;
    if (n < 1 || n > SORT_MAX_PAGES_PER_SIDE || lPosition < 1) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const DEVMODEW *pdm = dev->pSettings ? &dev->pSettings->dmPublic : nullptr;
    LONG e = GetSubPage(dev->pLayout, pdm, lPosition - 1, n);
    const LayoutState &lay = *dev->pLayout;
    const LayoutInfo &info = lay.Info;

    LONGLONG x = (LONGLONG)psi->aOrigin[e].x + psi->ImageShift.x;
    LONGLONG y = (LONGLONG)psi->aOrigin[e].y + psi->ImageShift.y;
    if (info.lKeepPaper && info.lKeepOrientation) {
        x += lay.Psi.lSheetPrintableX;
        y += lay.Psi.lSheetPrintableY;
    } else {
        x += psi->lSheetPrintableX;
        y += psi->lSheetPrintableY;
    }
    LONGLONG cx = info.lCentring ? rec.lCentreX : 0;
    LONGLONG cy = info.lCentring ? rec.lCentreY : 0;
    LONGLONG g = lSideMark > 0 ? 1 : -1;
    cx = -g * cx;
    cy = -g * cy;
    LONGLONG shift = (LONGLONG)lSheetMark * g * info.lCreep;
    BOOL fSpineBound = FALSE;
    if (lPageMark != 0) {
        fSpineBound = info.lSpineApplies == 1;
        LONG lDpi = pdm ? pdm->dmPrintQuality : 0;
        if (lSideMark == 1)
            shift += CalcSpineThickness(info.lSpine, lSheets, lDpi);
        else if (lSideMark == -1)
            shift -= CalcSpineThickness(info.lSpine, lSheets, lDpi);
    }
    if (!fSpineBound)
        shift += (LONGLONG)(info.lGutter / 2) * g;
    if (psi->Orient.lCell == PSI_ORIENT_PORTRAIT)
        x += shift + cx;
    else
        y += shift + cy;
    x -= rec.lPageOriginX;
    y -= rec.lPageOriginY;
    if (x != Saturate(x) || y != Saturate(y)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return dev->pOut->pfnNupOffsetRegist(dev->pCtx, (LONG)x, (LONG)y);
}
