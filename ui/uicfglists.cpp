// Readers of the configuration's paper, tray and resolution lists, and section copies.
#include "ui/uicfglists.h"

#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"

#include <string.h>

BOOL CopyHandleToBuf(LPVOID pBuffer, HGLOBAL hBlock, LONG cb)
{
    if (!pBuffer || !hBlock || cb < 0 || GlobalSize(hBlock) < (SIZE_T)cb)
        return FALSE;
    const void *p = GlobalLock(hBlock);
    if (!p)
        return FALSE;
    memcpy(pBuffer, p, (size_t)cb);
    GlobalUnlock(hBlock);
    return TRUE;
}

BOOL CopySectionToBuf(const CfgInfo *pCfg, LONG k, LPVOID pBuffer)
{
    if (!pCfg || !pBuffer || k < 0 || k >= CFG_NUM_SECTIONS)
        return FALSE;
    const SectInfo &s = pCfg->CfgSections[k];
    if (s.nLength == 0)
        return TRUE;
    return CopyHandleToBuf(pBuffer, s.hData, s.nLength);
}

// Entries first to first + n of section k into slots of cbSlot bytes from pBuffer.
static void CopySlots(const CfgInfo *pCfg, LONG k, BYTE *pBuffer, LONG cbSlot, LONG n)
{
    const LONG cbEntry = pCfg->CfgSections[k].nEntrySize;
    const size_t cb = (size_t)(cbEntry < cbSlot ? cbEntry : cbSlot);
    for (LONG i = 0; i < n; i++) {
        BYTE *slot = pBuffer + (size_t)i * (size_t)cbSlot;
        memset(slot, 0, (size_t)cbSlot);
        if (const BYTE *e = CfgLockEntry(pCfg, k, i)) {
            memcpy(slot, e, cb);
            CfgUnlockEntry(pCfg, k);
        }
    }
}

BOOL CopySectionToFixedSzBuf(const CfgInfo *pCfg, LONG k, LPVOID pBuffer, LONG cbSlot)
{
    if (!pCfg || !pBuffer || k < 0 || k >= CFG_NUM_SECTIONS || cbSlot <= 0)
        return FALSE;
    const SectInfo &s = pCfg->CfgSections[k];
    if (s.nCount > 0 && (!s.hData || GlobalSize(s.hData) < (SIZE_T)s.nLength))
        return FALSE;
    CopySlots(pCfg, k, (BYTE *)pBuffer, cbSlot, s.nCount);
    return TRUE;
}

// The entries a list reader hands over: the list's count, at most cMax.
static LONG Handed(LONG nCount, LONG cMax)
{
    LONG n = nCount < cMax ? nCount : cMax;
    return n > 0 ? n : 0;
}

static WORD Count(LONG n)
{
    return n > 0 ? (WORD)n : 0;
}

// Entries of a 16-bit section; an entry that cannot be read is 0.
static void CopyWords(const CfgInfo *p, LONG k, SHORT *pOut, LONG n)
{
    for (LONG i = 0; i < n; i++) {
        SHORT v = 0;
        (void)CfgReadWord(p, k, i, &v);
        pOut[i] = v;
    }
}

WORD GetPaperList(PrivateDevmode *pdm, SHORT *pIds, LONG *pSizes, LPWSTR pNames, LONG *pDefault,
                  LONG cMax)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    const SectInfo &s = p->CfgSections[CFGSECT_PAPER_ID];
    const LONG n = Handed(s.nCount, cMax);
    if (pIds)
        CopyWords(p, CFGSECT_PAPER_ID, pIds, n);
    if (pSizes)
        for (LONG i = 0; i < n; i++) {
            PaperRecord rec = {};
            if (CfgIsCustomPaperIndex(p, i)) {
                rec.lWidth = pdm->wCustomWidth;
                rec.lHeight = pdm->wCustomLength;
            } else {
                (void)CfgReadPaperRecord(p, i, &rec);
            }
            pSizes[2 * i] = rec.lWidth;
            pSizes[2 * i + 1] = rec.lHeight;
        }
    if (pNames)
        CopySlots(p, CFGSECT_PAPER_DISPLAY, (BYTE *)pNames, PAPERNAME_SLOT * sizeof(WCHAR), n);
    if (pDefault)
        *pDefault = s.nDefault;
    const WORD r = Count(s.nCount);
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

WORD GetBinList(PrivateDevmode *pdm, SHORT *pIds, LPWSTR pNames, LONG *pDefault, LONG cMax)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    const SectInfo &s = p->CfgSections[CFGSECT_TRAY_ID];
    const LONG n = Handed(s.nCount, cMax);
    if (pIds)
        CopyWords(p, CFGSECT_TRAY_ID, pIds, n);
    if (pNames)
        CopySlots(p, CFGSECT_TRAY_DISPLAY, (BYTE *)pNames, BINNAME_SLOT * sizeof(WCHAR), n);
    if (pDefault)
        *pDefault = p->CfgSections[CFGSECT_TRAY_DISPLAY].nDefault;
    const WORD r = Count(s.nCount);
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

WORD GetResList(PrivateDevmode *pdm, LONG *pResolutions, LPWSTR pNames, LONG *pDefault, LONG cMax)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    const SectInfo &s = p->CfgSections[CFGSECT_RES_VALUE];
    const LONG n = Handed(s.nCount, cMax);
    if (pResolutions)
        for (LONG i = 0; i < n; i++) {
            CfgResolution r = {};
            if (const BYTE *e = CfgLockEntry(p, CFGSECT_RES_VALUE, i)) {
                if (s.nEntrySize >= (LONG)sizeof r)
                    memcpy(&r, e, sizeof r);
                CfgUnlockEntry(p, CFGSECT_RES_VALUE);
            }
            pResolutions[2 * i] = r.xdpi;
            pResolutions[2 * i + 1] = r.ydpi;
        }
    const SectInfo &d = p->CfgSections[CFGSECT_RES_DISPLAY];
    if (pNames && d.nEntrySize > 0)
        CopySlots(p, CFGSECT_RES_DISPLAY, (BYTE *)pNames, d.nEntrySize, Handed(d.nCount, cMax));
    if (pDefault)
        *pDefault = d.nDefault;
    const WORD r = Count(s.nCount);
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

LONG GetTrayIndex(PrivateDevmode *pdm, LONG binId)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG found = 0;
    const LONG n = p->CfgSections[CFGSECT_TRAY_ID].nCount;
    for (LONG i = 0; i < n; i++) {
        SHORT v;
        if (CfgReadWord(p, CFGSECT_TRAY_ID, i, &v) && v == binId) {
            found = i;
            break;
        }
    }
    ReleaseCFGHandle(pdm->hCfg);
    return found;
}

LONG FormSupportedOnPrinter(HGLOBAL hCfg, const FORM_INFO_1W *pForm)
{
    if (!pForm || !pForm->pName)
        return -1;
    CfgInfo *p = SecureCFGHandle(hCfg);
    if (!p)
        return -1;
    const size_t cchForm = (size_t)lstrlenW(pForm->pName);
    const SectInfo &s = p->CfgSections[CFGSECT_PAPER_DISPLAY];
    LONG found = -1;
    for (LONG i = 0; i < s.nCount && found < 0; i++) {
        const BYTE *e = CfgLockEntry(p, CFGSECT_PAPER_DISPLAY, i);
        if (!e)
            continue;
        if (CfgEntryTextLen(e, s.nEntrySize) == cchForm && memcmp(e, pForm->pName, cchForm * sizeof(WCHAR)) == 0)
            found = i;
        CfgUnlockEntry(p, CFGSECT_PAPER_DISPLAY);
    }
    ReleaseCFGHandle(hCfg);
    return found;
}
