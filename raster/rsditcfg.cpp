// The screens of a device context built from the configuration's halftone list.
#include "raster/rsdither.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <string.h>

// A section's data block locked, with its length; NULL when it has none.
static const BYTE *LockSection(const SectInfo &s, DWORD *pcb)
{
    *pcb = 0;
    if (!s.hData || s.nLength <= 0 || GlobalSize(s.hData) < (SIZE_T)s.nLength)
        return NULL;
    const BYTE *p = (const BYTE *)GlobalLock(s.hData);
    if (p)
        *pcb = (DWORD)s.nLength;
    return p;
}

static void UnlockSection(const SectInfo &s, const BYTE *p)
{
    if (p)
        GlobalUnlock(s.hData);
}

// Entry i of a section of fixed-size entries, or NULL when it lies outside the data.
static const BYTE *EntryOf(const SectInfo &s, const BYTE *p, DWORD cb, LONG i, LONG cbWant)
{
    if (!p || i < 0 || i >= s.nCount || s.nEntrySize < cbWant ||
        (ULONGLONG)(i + 1) * (ULONG)s.nEntrySize > cb)
        return NULL;
    return p + (size_t)i * s.nEntrySize;
}

// The screen of entry i: a built-in of its id, or the custom matrix it describes. A custom
// screen the configuration does not describe soundly is refused and the fine screen stands
// in for it, so that the indexes of colour correction keep their screens.
static BOOL AddEntry(DITHER *pd, const CfgInfo *pCfg, LONG i, const BYTE *ids, DWORD cbIds,
                     const BYTE *descs, DWORD cbDescs, const BYTE *mats, DWORD cbMats)
{
    const SectInfo *s = pCfg->CfgSections;
    const BYTE *pid = EntryOf(s[CFGSECT_MONODITHER_ID], ids, cbIds, i, sizeof(SHORT));
    SHORT id = 0;
    if (pid)
        memcpy(&id, pid, sizeof id);
    if (id >= 0 && id < DITHER_BUILTINS)
        return DRVHT_AddInternalDither(pd, &DITHER_BuiltIns[id]);
    const BYTE *pdesc = EntryOf(s[CFGSECT_MONODITHER_DESC], descs, cbDescs, i,
                                sizeof(MonoDitherDesc));
    if (id >= DITHER_CUSTOM_FIRST && pdesc) {
        MonoDitherDesc d;
        memcpy(&d, pdesc, sizeof d);
        if (DRVHT_AddExternalDither(pd, d.lWidth, d.lHeight, d.lOffset, mats, cbMats))
            return TRUE;
        if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
            return FALSE;
    }
    return DRVHT_AddInternalDither(pd, &DRVHT_Single);
}

// The list from the locked configuration; NULL on failure.
static DITHERLIST *InitDitherList(const CfgInfo *pCfg)
{
    if (pCfg->CfgVersion != CFG_VERSION) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    const SectInfo *s = pCfg->CfgSections;
    LONG count = s[CFGSECT_MONODITHER_DISPLAY].nCount;
    if (count < 0 || count > 0xFFFF) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    LONG n = count ? count : 1;
    DITHERLIST *list = (DITHERLIST *)DRVLIB_AllocBlock(sizeof(DITHERLIST));
    DITHER *arr = list ? (DITHER *)DRVLIB_AllocBlock((DWORD)n * sizeof(DITHER)) : NULL;
    if (!arr) {
        DRVLIB_FreeBlock(list);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    list->pDithers = arr;
    if (count == 0) {
        DRVHT_AddInternalDither(&arr[0], &DRVHT_Single);
        list->cDithers = 1;
        return list;
    }
    DWORD cbIds, cbDescs, cbMats;
    const BYTE *ids = LockSection(s[CFGSECT_MONODITHER_ID], &cbIds);
    const BYTE *descs = LockSection(s[CFGSECT_MONODITHER_DESC], &cbDescs);
    const BYTE *mats = LockSection(s[CFGSECT_MONODITHER_MATRIX], &cbMats);
    BOOL ok = TRUE;
    for (LONG i = 0; i < count && ok; i++) {
        ok = AddEntry(&arr[i], pCfg, i, ids, cbIds, descs, cbDescs, mats, cbMats);
        if (ok)
            list->cDithers = i + 1;
    }
    UnlockSection(s[CFGSECT_MONODITHER_ID], ids);
    UnlockSection(s[CFGSECT_MONODITHER_DESC], descs);
    UnlockSection(s[CFGSECT_MONODITHER_MATRIX], mats);
    if (!ok)
        return DRVHT_DeleteDithers(list);
    return list;
}

DITHERLIST *DRVHT_CreateDithers(PrivateDevmode *pdm)
{
    CfgInfo *pCfg = CfgLockCurrent(pdm);
    if (!pCfg) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    DITHERLIST *list = InitDitherList(pCfg);
    ReleaseCFGHandle(pdm->hCfg);
    if (!list)
        return NULL;
    list->iCurrent = 0;
    list->pCurrent = &list->pDithers[0];
    if (!HT_SelectDither(list->pCurrent))
        return DRVHT_DeleteDithers(list);
    return list;
}

