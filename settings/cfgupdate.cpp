// Load-time update of the configuration: per section, the work its update type names.
#include "settings/cfgupdate.h"
#include "settings/cfgsect.h"

#include "platform/kernel/platform.h"

#include <string.h>

static PFNCFGUPDATE s_pfnUpdatePaperIDs;

PFNCFGUPDATE CfgSetPaperIDUpdate(PFNCFGUPDATE pfn)
{
    PFNCFGUPDATE old = s_pfnUpdatePaperIDs;
    s_pfnUpdatePaperIDs = pfn;
    return old;
}

static BOOL UpdatePaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter)
{
    return s_pfnUpdatePaperIDs(pSect, pCfg, hPrinter);
}

// Converts every entry of the section in place from ANSI to UTF-16. The section is left
// untouched unless every entry is a terminated text whose UTF-16 form fits its entry: a
// section from storage may hold anything.
static BOOL UpdateNameStrings(SectInfo *pSect, CfgInfo *, HANDLE)
{
    const LONG n = pSect->nCount, cb = pSect->nEntrySize;
    if (n == 0)
        return TRUE;
    if (!pSect->pData || n < 0 || cb < 2 || (cb & 1) || (LONGLONG)n * cb > pSect->nLength)
        return FALSE;
    for (LONG i = 0; i < n; i++) {
        size_t len = strnlen((const char *)pSect->pData + (size_t)i * cb, (size_t)cb);
        if (2 * (len + 1) > (size_t)cb)
            return FALSE;
    }
    // The entry's text is copied out, converted into an aligned buffer and copied back: the
    // entries of a private copy (DuplicateSectInfo) need not be 16-bit aligned.
    CHAR bufA[128];
    WCHAR bufW[64];
    CHAR *pAnsi = bufA;
    WCHAR *pWide = bufW;
    HGLOBAL hScratch = nullptr;
    if (cb > (LONG)sizeof(bufA)) {
        hScratch = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * (SIZE_T)cb);
        pWide = hScratch ? (WCHAR *)GlobalLock(hScratch) : nullptr;
        if (!pWide) {
            GlobalFree(hScratch);
            return FALSE;
        }
        pAnsi = (CHAR *)(pWide + cb / 2);
    }
    for (LONG i = 0; i < n; i++) {
        BYTE *pEntry = pSect->pData + (size_t)i * cb;
        int len = (int)strnlen((const char *)pEntry, (size_t)cb);
        memcpy(pAnsi, pEntry, (size_t)len);
        int cch = len ? MultiByteToWideChar(CP_ACP, 0, pAnsi, len, pWide, cb / 2 - 1) : 0;
        // The terminator goes after what was converted, which a multi-byte code page makes
        // shorter than the ANSI text.
        pWide[cch] = 0;
        memcpy(pEntry, pWide, 2 * ((size_t)cch + 1));
    }
    if (hScratch) {
        GlobalUnlock(hScratch);
        GlobalFree(hScratch);
    }
    return TRUE;
}

BOOL UpdateSectInfo(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter)
{
    static const PFNCFGUPDATE pFn[3] = {nullptr, UpdatePaperIDs, UpdateNameStrings};
    const LONG type = pSect->nUpdateType;
    if (type == CFGUPD_PAPERIDS && !s_pfnUpdatePaperIDs)
        return TRUE;  // pending until the module supplies its routine
    if (type > 0 && type < 3 && !pFn[type](pSect, pCfg, hPrinter))
        return FALSE;
    pSect->nUpdateType = CFGUPD_NONE;
    return TRUE;
}

BOOL UpdateCfgInfo(CfgInfo *pCfg, HANDLE hPrinter)
{
    SectInfo *pSlots = pCfg->CfgSections;
    // Names left in ANSI would be read as UTF-16: a block whose sections cannot be locked is
    // not reported as updated.
    BOOL fLocked = LockSectionHandles(pSlots, CFG_NUM_SECTIONS);
    BOOL ok = fLocked;
    for (LONG k = 0; fLocked && k < CFG_NUM_SECTIONS; k++) {
        if (!UpdateSectInfo(&pSlots[k], pCfg, hPrinter))
            ok = FALSE;
    }
    UnlockSectionHandles(pSlots, CFG_NUM_SECTIONS);
    return ok;
}

SectInfo *DuplicateSectInfo(const SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter)
{
    const LONG cb = pSect->nLength;
    if (cb < 0)
        return nullptr;
    if (cb > 0 && pSect->hData && GlobalSize(pSect->hData) < (SIZE_T)cb)
        return nullptr;  // the slot claims more than its block holds
    const BYTE *pSrc = pSect->pData;
    BOOL fLocked = FALSE;
    if (cb > 0 && !pSrc) {
        if (!pSect->hData)
            return nullptr;
        pSrc = (const BYTE *)GlobalLock(pSect->hData);
        if (!pSrc)
            return nullptr;
        fLocked = TRUE;
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SectInfo) + (SIZE_T)cb);
    SectInfo *pDup = h ? (SectInfo *)GlobalLock(h) : nullptr;
    if (pDup) {
        memcpy(pDup, pSect, sizeof(SectInfo));
        pDup->hData = nullptr;
        pDup->pData = cb ? (BYTE *)(pDup + 1) : nullptr;
        if (cb)
            memcpy(pDup->pData, pSrc, (size_t)cb);
    }
    if (fLocked)
        GlobalUnlock(pSect->hData);
    if (pDup && !UpdateSectInfo(pDup, pCfg, hPrinter)) {
        DeleteDuplicateSect(pDup);
        return nullptr;
    }
    if (!pDup)
        GlobalFree(h);
    return pDup;
}

void DeleteDuplicateSect(SectInfo *pDup)
{
    if (!pDup)
        return;
    HGLOBAL h = GlobalHandle(pDup);
    GlobalUnlock(h);
    GlobalFree(h);
}
