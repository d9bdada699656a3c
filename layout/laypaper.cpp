// Paper formats of the layout.
#include "layout/laypaper.h"

#include "layout/laydm.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfgcacheread.h"

#include <string.h>

LONG LayPaperIndex(PrivateDevmode *pdm, LONG paperId)
{
    // The reader answers 0 for an unknown id, which is also the first paper's index.
    LONG i = GetPaperIndex(pdm, paperId);
    return paperId && GetPaperID(pdm, i) == paperId ? i : -1;
}

BOOL IsCustomSize(PrivateDevmode *pdm, LONG iPaper, LONG paperId)
{
    if (iPaper == 0 && paperId)
        iPaper = LayPaperIndex(pdm, paperId);
    return iPaper >= 0 && IsCustomPaperIndex(pdm, iPaper);
}

LONG ValidateCurrPaperIndex(PrivateDevmode *pdm)
{
    const LONG id = pdm->dmPublic.dmPaperSize;
    if (GetPaperID(pdm, pdm->iPaper) == id)
        return pdm->iPaper;
    return LayPaperIndex(pdm, id);
}

static void Swap(LONG *a, LONG *b)
{
    LONG t = *a;
    *a = *b;
    *b = t;
}

static BOOL PixelSize(PrivateDevmode *pdm, PaperFormat *pf)
{
    if (!LayResolutionsValid(pdm))
        return FALSE;
    pf->lPaperWidthPixels = LayPixX(pdm, pf->lPaperWidth);
    pf->lPaperLengthPixels = LayPixY(pdm, pf->lPaperLength);
    return TRUE;
}

BOOL GetCustPaperFormat(PrivateDevmode *pdm, PaperFormat *pf, LONG orientation, LONG slot)
{
    if (slot < 0 || slot >= LAYSLOT_COUNT)
        return FALSE;
    LONG w = slot == LAYSLOT_CUSTOM ? pdm->wCustomWidth : pdm->awCustWidth[slot];
    LONG l = slot == LAYSLOT_CUSTOM ? pdm->wCustomLength : pdm->awCustLength[slot];
    if (l < w)
        Swap(&w, &l);
    LONG left = 0, top = 0, right = 0, bottom = 0;
    if (slot != LAYSLOT_OPENCOVER && !GetCustPaperMargins(pdm, slot, &left, &top, &right, &bottom))
        return FALSE;
    if (orientation == PSI_ORIENT_LANDSCAPE) {
        Swap(&w, &l);
        Swap(&left, &top);
        Swap(&right, &bottom);
    }
    PaperFormat f = {w, l, w - left - right, l - top - bottom, left, top, 0, 0};
    // A size no larger than its margins has no printable area to lay anything on.
    if (f.lPrintableWidth <= 0 || f.lPrintableLength <= 0 || !PixelSize(pdm, &f))
        return FALSE;
    *pf = f;
    return TRUE;
}

BOOL GetPaperFormatEx(PrivateDevmode *pdm, PaperFormat *pf, LONG iPaper, LONG paperId,
                      LONG orientation, LONG slot)
{
    if (paperId) {
        iPaper = LayPaperIndex(pdm, paperId);
        if (iPaper < 0)
            return FALSE;
    } else {
        paperId = GetPaperID(pdm, iPaper);
    }
    if (IsCustomSize(pdm, iPaper, paperId))
        return GetCustPaperFormat(pdm, pf, orientation, slot);
    PaperFormat f = {};
    if (!GetPaperDimensionsEx(pdm, iPaper, &f.lPaperWidth, &f.lPaperLength, &f.lPrintableWidth,
                              &f.lPrintableLength, &f.lPrintableLeft, &f.lPrintableTop, orientation))
        return FALSE;
    if (orientation == PSI_ORIENT_LANDSCAPE)
        RotatePaperFormat(&f);
    if (f.lPrintableWidth <= 0 || f.lPrintableLength <= 0 || !PixelSize(pdm, &f))
        return FALSE;
    *pf = f;
    return TRUE;
}

BOOL GetPaperFormat(PrivateDevmode *pdm, PaperFormat *pf, LONG iPaper, LONG paperId, LONG orientation)
{
    return GetPaperFormatEx(pdm, pf, iPaper, paperId, orientation, LAYSLOT_CUSTOM);
}

BOOL FillPaperFormat(PrivateDevmode *pdm, PaperFormat *pf, LONG iPaper, LONG orientation, LONG slot)
{
    if (slot == LAYSLOT_OPENCOVER) {
        iPaper = LayPaperIndex(pdm, DMPAPER_USER);
        if (iPaper < 0)
            return FALSE;
    }
    return GetPaperFormatEx(pdm, pf, iPaper, 0, orientation, slot);
}

void RotatePaperFormat(PaperFormat *pf)
{
    Swap(&pf->lPaperWidth, &pf->lPaperLength);
    Swap(&pf->lPrintableLeft, &pf->lPrintableTop);
    Swap(&pf->lPrintableWidth, &pf->lPrintableLength);
}

LONG LayPrintWidthPixels(const PrivateDevmode *pdm, const PaperFormat *pf)
{
    return LayPixX(pdm, pf->lPrintableWidth);
}

LONG LayPrintLengthPixels(const PrivateDevmode *pdm, const PaperFormat *pf)
{
    return LayPixY(pdm, pf->lPrintableLength);
}
