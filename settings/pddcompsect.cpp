// Writes into compiled sections, bounded by the numbers the sizing step gave each slot.
#include "settings/pddcompsect.h"
#include "settings/cfginfo.h"

#include <string.h>

// The locked address of entry i when cb bytes fit it, else NULL.
static BYTE *EntryAt(SectInfo *pSect, LONG i, LONGLONG cb)
{
    const LONG size = pSect->nEntrySize;
    if (!pSect->pData || i < 0 || i >= pSect->nCount || cb < 0 || cb > size ||
        ((LONGLONG)i + 1) * size > pSect->nLength)
        return nullptr;
    return pSect->pData + (size_t)i * (size_t)size;
}

BOOL PDDtoCFGstr(SectInfo *pSect, LONG i, const char *pchText, LONG len)
{
    BYTE *p = len >= 0 ? EntryAt(pSect, i, 2 * (LONGLONG)len + 2) : nullptr;
    if (!p)
        return FALSE;
    memcpy(p, pchText, (size_t)len);
    memset(p + len, 0, (size_t)len + 2);
    pSect->nUpdateType = CFGUPD_NAMES;
    return TRUE;
}

BOOL PDD_PutAnsi(SectInfo *pSect, LONG i, const char *pchText, LONG len)
{
    BYTE *p = len >= 0 ? EntryAt(pSect, i, (LONGLONG)len + 1) : nullptr;
    if (!p)
        return FALSE;
    memcpy(p, pchText, (size_t)len);
    p[len] = 0;
    return TRUE;
}

BOOL PDD_PutWord(SectInfo *pSect, LONG i, SHORT v)
{
    return PDD_PutEntry(pSect, i, &v, sizeof v);
}

BOOL PDD_PutEntry(SectInfo *pSect, LONG i, const void *pv, LONG cb)
{
    BYTE *p = EntryAt(pSect, i, cb);
    if (!p)
        return FALSE;
    memcpy(p, pv, (size_t)cb);
    return TRUE;
}

BOOL PDD_PutBytes(SectInfo *pSect, LONGLONG offset, const void *pv, LONG cb)
{
    if (!pSect->pData || offset < 0 || cb < 0 || offset + cb > pSect->nLength)
        return FALSE;
    memcpy(pSect->pData + offset, pv, (size_t)cb);
    return TRUE;
}
