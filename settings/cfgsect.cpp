// Section blocks: one movable, zero-filled block of a slot's length for each non-empty slot.
#include "settings/cfgsect.h"

#include <string.h>

void InitSectionInfo(SectInfo *pSlots, LONG n)
{
    if (n > 0)
        memset(pSlots, 0, sizeof(SectInfo) * (size_t)n);
}

BOOL AllocSectionHandles(SectInfo *pSlots, LONG n)
{
    for (LONG k = 0; k < n; k++) {
        pSlots[k].hData = nullptr;
        pSlots[k].pData = nullptr;
    }
    for (LONG k = 0; k < n; k++) {
        if (pSlots[k].nLength == 0)
            continue;
        if (pSlots[k].nLength < 0)
            return FALSE;
        pSlots[k].hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)pSlots[k].nLength);
        if (!pSlots[k].hData)
            return FALSE;
    }
    return TRUE;
}

BOOL LockSectionHandles(SectInfo *pSlots, LONG n)
{
    for (LONG k = 0; k < n; k++) {
        if (!pSlots[k].hData) {
            if (pSlots[k].nLength != 0)
                return FALSE;
            continue;
        }
        pSlots[k].pData = (BYTE *)GlobalLock(pSlots[k].hData);
        if (!pSlots[k].pData)
            return FALSE;
    }
    return TRUE;
}

void UnlockSectionHandles(SectInfo *pSlots, LONG n)
{
    for (LONG k = 0; k < n; k++) {
        if (pSlots[k].pData) {
            GlobalUnlock(pSlots[k].hData);
            pSlots[k].pData = nullptr;
        }
    }
}

void FreeSectionHandles(SectInfo *pSlots, LONG n)
{
    for (LONG k = 0; k < n; k++) {
        if (pSlots[k].hData)
            GlobalFree(pSlots[k].hData);
        pSlots[k].hData = nullptr;
        pSlots[k].pData = nullptr;  // a freed block's address must not be read again
    }
}

BOOL SetSizeInfo(SectInfo *pSlots, const CfgSizeRule *pRules, LONG cRules, LONG nCount)
{
    BOOL ok = TRUE;
    for (LONG r = 0; r < cRules; r++) {
        const CfgSizeRule &rule = pRules[r];
        if (rule.nSlot < 0 || rule.nSlot >= CFG_NUM_SECTIONS) {
            ok = FALSE;
            continue;
        }
        SectInfo &s = pSlots[rule.nSlot];
        if (s.nEntrySize == 0)
            continue;
        if (nCount != 0)
            s.nCount = nCount;
        else
            s.nEntrySize = 0;
        // A long description can make entry size x count overflow: that list is refused.
        LONGLONG size = ((LONGLONG)s.nEntrySize + rule.nAddend) * rule.nMultiplier;
        LONGLONG length = size * s.nCount;
        if (size < 0 || size > 0x7FFFFFFF || length < 0 || length > 0x7FFFFFFF) {
            s.nCount = s.nEntrySize = s.nLength = 0;
            ok = FALSE;
            continue;
        }
        s.nEntrySize = (LONG)size;
        s.nLength = (LONG)length;
    }
    return ok;
}

const BYTE *CfgLockEntry(const CfgInfo *pCfg, LONG k, LONG i)
{
    if (k < 0 || k >= CFG_NUM_SECTIONS)
        return NULL;
    const SectInfo &s = pCfg->CfgSections[k];
    if (i < 0 || i >= s.nCount || !s.hData || s.nEntrySize <= 0 ||
        (ULONGLONG)(i + 1) * (ULONG)s.nEntrySize > (ULONG)s.nLength ||
        GlobalSize(s.hData) < (SIZE_T)s.nLength)
        return NULL;
    const BYTE *p = (const BYTE *)GlobalLock(s.hData);
    return p ? p + (size_t)i * s.nEntrySize : NULL;
}

void CfgUnlockEntry(const CfgInfo *pCfg, LONG k)
{
    if (k >= 0 && k < CFG_NUM_SECTIONS)
        GlobalUnlock(pCfg->CfgSections[k].hData);
}

size_t CfgEntryTextLen(const BYTE *pEntry, LONG cbEntry)
{
    size_t n = 0;
    WCHAR c;
    while ((LONG)(2 * n + 2) <= cbEntry && (memcpy(&c, pEntry + 2 * n, 2), c != 0))
        n++;
    return n;
}

BOOL CfgReadEntry(const CfgInfo *pCfg, LONG k, LONG i, void *pv, LONG cb)
{
    const BYTE *e = CfgLockEntry(pCfg, k, i);
    if (!e)
        return FALSE;
    const BOOL ok = cb > 0 && pCfg->CfgSections[k].nEntrySize >= cb;
    if (ok)
        memcpy(pv, e, (size_t)cb);
    CfgUnlockEntry(pCfg, k);
    return ok;
}

BOOL CfgReadWord(const CfgInfo *pCfg, LONG k, LONG i, SHORT *pValue)
{
    return CfgReadEntry(pCfg, k, i, pValue, (LONG)sizeof *pValue);
}
