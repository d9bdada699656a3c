// Settings accessors of the paper list.
#include "settings/ddipaper.h"

#include "settings/cfgcache.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/cfgsect.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"
#include "settings/paperid.h"

#include <string.h>

LONG DDIGetPaperSizeCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_PAPER_DISPLAY);
}

LONG DDIDefaultPaperSize(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_PAPER_DISPLAY);
}

LONG DDIGetPaperSizeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_PAPER_DISPLAY);
}

LONG DDIGetInternalPaperSizeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_PAPER_NAME);
}

LONG DDICurrentPaperSize(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->iPaper : -1;
}

static void Set(LONG *p, LONG v)
{
    if (p)
        *p = v;
}

BOOL DDIGetPaperDimensions(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength,
                           LONG *pPrintWidth, LONG *pPrintLength, LONG *pLeft, LONG *pTop,
                           LONG *pFeed)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    CFGPAPERDIMS d;
    BOOL ok = CfgPaperDims(p, pdm, i, pdm->dmPublic.dmOrientation, &d);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok) {
        Set(pWidth, d.lWidth);
        Set(pLength, d.lLength);
        Set(pPrintWidth, d.lPrintWidth);
        Set(pPrintLength, d.lPrintLength);
        Set(pLeft, d.lLeft);
        Set(pTop, d.lTop);
        Set(pFeed, d.lFeed);
    }
    return ok;
}

// A length in 1/720 inch as the DEVMODE's tenths of a millimetre.
static SHORT Tenths(LONG l)
{
    return (SHORT)((LONGLONG)l * 254 / 720);
}

// The custom paper's size fields: a size of which either half is 0 becomes the default custom
// size (the record of the custom paper's entry, or 0 and 0 without one); then dmPaperWidth
// and dmPaperLength follow it. FALSE when the default size cannot be read.
static BOOL SetCustomSizeFields(const CfgInfo *pCfg, PrivateDevmode *pdm)
{
    if (!pdm->wCustomWidth || !pdm->wCustomLength) {
        WORD w = 0, l = 0;
        const LONG a = pCfg->CfgCustomPaper.iPaperA;
        if (a != -1) {
            PaperRecord rec;
            if (a < 0 || a >= pCfg->CfgSections[CFGSECT_PAPER_RECORD].nCount ||
                !CfgReadPaperRecord(pCfg, a, &rec))
                return FALSE;
            w = (WORD)rec.lWidth;
            l = (WORD)rec.lHeight;
        }
        pdm->wCustomWidth = w;
        pdm->wCustomLength = l;
    }
    pdm->dmPublic.dmPaperWidth = Tenths(pdm->wCustomWidth);
    pdm->dmPublic.dmPaperLength = Tenths(pdm->wCustomLength);
    pdm->dmPublic.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    return TRUE;
}

// Chooses paper i into a DEVMODE; FALSE when it is refused part way, so the caller works on
// a copy.
static BOOL SetPaper(const CfgInfo *pCfg, PrivateDevmode *pdm, LONG i)
{
    SHORT id;
    if (!CfgReadWord(pCfg, CFGSECT_PAPER_ID, i, &id))
        return FALSE;
    pdm->dmPublic.dmPaperSize = id;
    pdm->iPaper = (WORD)i;
    CFGPAPERDIMS d;
    if (!CfgPaperDims(pCfg, pdm, i, pdm->dmPublic.dmOrientation, &d))
        return FALSE;
    pdm->wPaperFeed = (WORD)d.lFeed;
    if (id == PAPERID_CUSTOM)
        return SetCustomSizeFields(pCfg, pdm);
    if (id > PAPERID_CUSTOM) {
        pdm->dmPublic.dmPaperWidth = Tenths(d.lWidth);
        pdm->dmPublic.dmPaperLength = Tenths(d.lLength);
        pdm->dmPublic.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        WCHAR szName[CCHFORMNAME] = {};
        LONG cch = 1;
        if (const BYTE *n = CfgLockEntry(pCfg, CFGSECT_PAPER_DISPLAY, i)) {
            const LONG cb = pCfg->CfgSections[CFGSECT_PAPER_DISPLAY].nEntrySize;
            cch = GetStringN(n, CfgEntryTextLen(n, cb), szName, CCHFORMNAME);
            CfgUnlockEntry(pCfg, CFGSECT_PAPER_DISPLAY);
        }
        // The name and its terminator; the rest of the field keeps its bytes.
        memcpy(pdm->dmPublic.dmFormName, szName, (size_t)(cch > 0 ? cch : 1) * sizeof(WCHAR));
        return TRUE;
    }
    pdm->dmPublic.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    return TRUE;
}

BOOL DDISetPaperSize(PrivateDevmode *pdm, LONG i)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    // Worked on a copy: a paper refused part way leaves the DEVMODE as it was.
    PrivateDevmode dm;
    memcpy(&dm, pdm, sizeof dm);
    BOOL ok = SetPaper(p, &dm, i);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok)
        memcpy(pdm, &dm, sizeof dm);
    return ok;
}
