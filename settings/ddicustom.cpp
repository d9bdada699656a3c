// Settings accessors of the custom sizes.
#include "settings/ddicustom.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/devmode.h"

static void Set(LONG *p, LONG v)
{
    if (p)
        *p = v;
}

static const CustomSizeRecord &Record(const CfgInfo *pCfg, LONG kind)
{
    return kind == DDICUSTOM_PRINT   ? pCfg->CfgCustomPrint
           : kind == DDICUSTOM_COVER ? pCfg->CfgCustomCover
                                     : pCfg->CfgCustomPaper;
}

BOOL DDIGetCustomPageLimits(PrivateDevmode *pdm, LONG kind, LONG *pMinWidth, LONG *pMinLength,
                            LONG *pMaxWidth, LONG *pMaxLength, LONG *pDefWidth, LONG *pDefLength,
                            LONG *pLeft, LONG *pTop, LONG *pRight, LONG *pBottom)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const CustomSizeRecord r = Record(p, kind);
    ReleaseCFGHandle(pdm->hCfg);
    const CfgMargins &m = (pdm->dwFlags & DMF_FULL_BLEED) ? r.FullBleed : r.Margins;
    Set(pMinWidth, r.lMinWidth);
    Set(pMinLength, r.lMinLength);
    Set(pMaxWidth, r.lMaxWidth);
    Set(pMaxLength, r.lMaxLength);
    Set(pDefWidth, r.lDefWidth);
    Set(pDefLength, r.lDefLength);
    Set(pLeft, m.lLeft);
    Set(pTop, m.lTop);
    Set(pRight, m.lRight);
    Set(pBottom, m.lBottom);
    return TRUE;
}

BOOL DDIGetCustomPageSize(PrivateDevmode *pdm, LONG *pWidth, LONG *pLength)
{
    if (!pdm)
        return FALSE;
    Set(pWidth, pdm->wCustomWidth);
    Set(pLength, pdm->wCustomLength);
    return TRUE;
}

BOOL DDIGetCustomArray(PrivateDevmode *pdm, LONG slot, LONG *pWidth, LONG *pLength)
{
    if (!pdm || slot < 0 || slot >= DDICUSTOM_SLOTS)
        return FALSE;
    Set(pWidth, pdm->awCustWidth[slot]);
    Set(pLength, pdm->awCustLength[slot]);
    return TRUE;
}

LONG DDIGetCustomPaperIdx(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return -1;
    LONG i = p->CfgCustomPaper.iPaperA;
    ReleaseCFGHandle(pdm->hCfg);
    return i;
}

// A non-zero size held to a record's limits, of which 0 is no limit.
static LONG Clamp(LONG v, LONG lMin, LONG lMax)
{
    if (lMin && v < lMin)
        return lMin;
    if (lMax && v > lMax)
        return lMax;
    return v;
}

BOOL DDISetCustomPageSize(PrivateDevmode *pdm, LONG width, LONG length)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const CustomSizeRecord r = p->CfgCustomPaper;
    ReleaseCFGHandle(pdm->hCfg);
    if (width) {
        width = Clamp(width, r.lMinWidth, r.lMaxWidth);
        pdm->wCustomWidth = (WORD)width;
        pdm->dmPublic.dmPaperWidth = (SHORT)((LONGLONG)width * 254 / 720);
    }
    if (length) {
        length = Clamp(length, r.lMinLength, r.lMaxLength);
        pdm->wCustomLength = (WORD)length;
        pdm->dmPublic.dmPaperLength = (SHORT)((LONGLONG)length * 254 / 720);
    }
    return TRUE;
}

// Stores a size in a slot of the DEVMODE's size array, held to the limits of a record.
static BOOL SetArraySize(PrivateDevmode *pdm, LONG kind, LONG slot, LONG width, LONG length)
{
    if (slot < 0 || slot >= DDICUSTOM_SLOTS)
        return FALSE;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const CustomSizeRecord r = Record(p, kind);
    ReleaseCFGHandle(pdm->hCfg);
    if (width)
        pdm->awCustWidth[slot] = (WORD)Clamp(width, r.lMinWidth, r.lMaxWidth);
    if (length)
        pdm->awCustLength[slot] = (WORD)Clamp(length, r.lMinLength, r.lMaxLength);
    return TRUE;
}

BOOL DDISetCustomPrintSize(PrivateDevmode *pdm, LONG slot, LONG width, LONG length)
{
    return SetArraySize(pdm, DDICUSTOM_PRINT, slot, width, length);
}

BOOL DDISetCustomCoverSize(PrivateDevmode *pdm, LONG slot, LONG width, LONG length)
{
    return SetArraySize(pdm, DDICUSTOM_COVER, slot, width, length);
}
