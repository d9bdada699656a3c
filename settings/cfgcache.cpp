// The process configuration cache: building, reusing and dropping ghCfg.
#include "settings/cfgcache.h"

#include "platform/kernel/platform.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"

#include <string.h>

HGLOBAL CfgModel = NULL;
HGLOBAL CfgFileName = NULL;

static PFNCFGBUILD s_pfnBuild = NULL;

PFNCFGBUILD CfgSetConfigBuilder(PFNCFGBUILD pfn)
{
    PFNCFGBUILD old = s_pfnBuild;
    s_pfnBuild = pfn;
    return old;
}

// The plug-in bridge's configuration request; 0 while no bridge is bound.
static BOOL OEMGetConfig(PrivateDevmode *pdm, LPCWSTR *ppszPath, DWORD dwReason)
{
    return s_pfnBuild ? s_pfnBuild(pdm, ppszPath, dwReason) : FALSE;
}

HGLOBAL GetGlobalCfgHandle(void)
{
    if (!ghCfg)
        ghCfg = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CfgInfo));
    return ghCfg;
}

static void FreeBlock(HGLOBAL *ph)
{
    if (*ph)
        GlobalFree(*ph);
    *ph = NULL;
}

// A new movable block holding cb bytes copied from pv and a zero terminator of cbZero bytes.
static HGLOBAL CopyToBlock(const void *pv, size_t cb, size_t cbZero)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb + cbZero);
    if (!h)
        return NULL;
    void *p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return NULL;
    }
    memcpy(p, pv, cb);
    GlobalUnlock(h);
    return h;
}

void CfgForgetNames(void)
{
    FreeBlock(&CfgModel);
    FreeBlock(&CfgFileName);
}

BOOL ValidCfgModel(const PrivateDevmode *pdm)
{
    if (!CfgModel || !pdm || !pdm->szModelName[0])
        return FALSE;
    const char *p = (const char *)GlobalLock(CfgModel);
    if (!p)
        return FALSE;
    // The DEVMODE's name fills at most its field; a longer cached name never equals it.
    size_t n = strnlen(p, GlobalSize(CfgModel));
    BOOL ok = n == 0 || (n < DM_MODEL_NAME_SIZE && strncmp(p, pdm->szModelName, n + 1) == 0);
    GlobalUnlock(CfgModel);
    return ok;
}

static WCHAR FoldCase(WCHAR c)
{
    return c >= u'a' && c <= u'z' ? (WCHAR)(c - u'a' + u'A') : c;
}

BOOL ValidCfgFileName(LPCWSTR pszPath)
{
    if (!CfgFileName || !pszPath || !pszPath[0])
        return FALSE;
    const WCHAR *p = (const WCHAR *)GlobalLock(CfgFileName);
    if (!p)
        return FALSE;
    size_t cch = GlobalSize(CfgFileName) / sizeof(WCHAR);
    BOOL ok = TRUE;
    if (p[0]) {
        size_t i = 0;
        while (i < cch && p[i] && FoldCase(p[i]) == FoldCase(pszPath[i]))
            i++;
        ok = i < cch && p[i] == 0 && pszPath[i] == 0;
    }
    GlobalUnlock(CfgFileName);
    return ok;
}

BOOL SetCfgModel(CfgInfo *pCfg)
{
    FreeBlock(&CfgModel);
    SectInfo &s = pCfg->CfgSections[CFGSECT_MODEL];
    if (!s.hData || s.nLength <= 0)
        return FALSE;
    const char *p = (const char *)GlobalLock(s.hData);
    if (!p)
        return FALSE;
    CfgModel = CopyToBlock(p, strnlen(p, (size_t)s.nLength), 1);
    GlobalUnlock(s.hData);
    return CfgModel != NULL;
}

BOOL SetCfgFileName(LPCWSTR pszPath)
{
    if (!pszPath)
        return TRUE;
    size_t n = 0;
    while (pszPath[n])
        n++;
    HGLOBAL h = CopyToBlock(pszPath, n * sizeof(WCHAR), sizeof(WCHAR));
    if (!h)
        return TRUE;  // the old name stays; a later request for this path rebuilds
    FreeBlock(&CfgFileName);
    CfgFileName = h;
    return TRUE;
}

void DiscardDeviceInfo(PrivateDevmode *pdm, BOOL fFree)
{
    if (ghCfg) {
        CfgInfo *p = SecureCFGHandle(ghCfg);
        if (p) {
            FreeSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
            ReleaseCFGHandle(ghCfg);
        }
    }
    if (!fFree)
        return;
    LockCFGMutex();
    FreeBlock(&ghCfg);
    UnLockCFGMutex();
    // Nothing describes a configuration that is gone.
    FreeBlock(&CfgModel);
    FreeBlock(&CfgFileName);
    if (pdm)
        pdm->hCfg = NULL;
}

BOOL RetrieveDeviceInfo(PrivateDevmode *pdm, LPCWSTR pszPath)
{
    if (!pdm)
        return FALSE;
    LockMutex(ghProcessMutex);
    if (ghCfg && (ValidCfgModel(pdm) || ValidCfgFileName(pszPath))) {
        pdm->hCfg = ghCfg;
        UnLockMutex(ghProcessMutex);
        return TRUE;
    }
    if (ghCfg)
        DiscardDeviceInfo(pdm, FALSE);
    LPCWSTR pszLoaded = pszPath;
    BOOL fBuilt = OEMGetConfig(pdm, &pszLoaded, 0);
    BOOL ok = FALSE;
    // The handle at 624 comes with the DEVMODE; only the module's own block is ever locked.
    CfgInfo *p = pdm->hCfg && pdm->hCfg == ghCfg ? SecureCFGHandle(ghCfg) : NULL;
    if (p) {
        if (fBuilt) {
            ok = SetCfgModel(p);
            if (ok)
                SetCfgFileName(pszLoaded);
        }
        ReleaseCFGHandle(ghCfg);
    }
    if (!ok) {
        DiscardDeviceInfo(pdm, FALSE);
        // Nothing describes the emptied block, so the next request rebuilds.
        FreeBlock(&CfgModel);
        FreeBlock(&CfgFileName);
        pdm->hCfg = NULL;
    }
    UnLockMutex(ghProcessMutex);
    return ok;
}

CfgInfo *CfgLockCurrent(PrivateDevmode *pdm)
{
    if (!pdm || !RetrieveDeviceInfo(pdm, NULL))
        return NULL;
    return SecureCFGHandle(pdm->hCfg);
}

CfgInfo *CfgLockAttached(const PrivateDevmode *pdm)
{
    if (!pdm || !pdm->hCfg)
        return NULL;
    // ghCfg changes only under the configuration mutex, so it is compared under it; the
    // mutex may be taken again by its owner.
    LockCFGMutex();
    CfgInfo *p = pdm->hCfg == ghCfg ? SecureCFGHandle(pdm->hCfg) : NULL;
    UnLockCFGMutex();
    return p;
}

SectInfo *GetAndLockSection(PrivateDevmode *pdm, LONG k)
{
    if (k < 0 || k >= CFG_NUM_SECTIONS)
        return NULL;
    CfgInfo *p = CfgLockCurrent(pdm);
    return p ? &p->CfgSections[k] : NULL;
}

void ReleaseSectionLock(PrivateDevmode *pdm)
{
    if (pdm)
        ReleaseCFGHandle(pdm->hCfg);
}

void *GetAndHoldSectionData(PrivateDevmode *pdm, LONG i, LONG k)
{
    SectInfo *s = GetAndLockSection(pdm, k);
    if (!s)
        return NULL;
    BYTE *pv = NULL;
    if (i >= 0 && i < s->nCount && s->hData && s->nEntrySize > 0 &&
        (ULONGLONG)(i + 1) * (ULONG)s->nEntrySize <= (ULONG)s->nLength) {
        BYTE *pb = (BYTE *)GlobalLock(s->hData);
        if (pb)
            pv = pb + (size_t)i * s->nEntrySize;
    }
    ReleaseSectionLock(pdm);
    return pv;
}

void ReleaseSectionData(PrivateDevmode *pdm, LONG k)
{
    if (!pdm || k < 0 || k >= CFG_NUM_SECTIONS)
        return;
    CfgInfo *p = SecureCFGHandle(pdm->hCfg);
    if (!p)
        return;
    if (p->CfgSections[k].hData)
        GlobalUnlock(p->CfgSections[k].hData);
    ReleaseCFGHandle(pdm->hCfg);
}
