// Configuration accessors and text copies without a caller in this system.
#include "graphics/gdcfgacc.h"
#include "platform/kernel/platform.h"
#include "settings/cfgcache.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfgcacheread.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"
#include "settings/dwflag.h"

#include <stdlib.h>
#include <string.h>

#define CFGFLAG_RESTRICTCLIENT 0x800000u

WORD CfgGetSignatureWord(void)
{
    return GD_SIGNATURE_WORD;
}

LONG GetNumSettings(void)
{
    return 0;
}

// Section k's whole data into the buffer when it fits; its slot in *pSlot. FALSE without a
// configuration, for a slot outside the table or data that do not fit.
static BOOL CopySection(PrivateDevmode *pdm, LONG k, void *pBuffer, DWORD cbBuffer, DWORD cbWanted,
                        SectInfo *pSlot)
{
    if (k < 0 || k >= CFG_NUM_SECTIONS)
        return FALSE;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    const SectInfo &s = p->CfgSections[k];
    *pSlot = s;
    DWORD cb = cbWanted == 0xFFFFFFFFu ? (s.nLength > 0 ? (DWORD)s.nLength : 0) : cbWanted;
    BOOL ok = cb <= (s.nLength > 0 ? (DWORD)s.nLength : 0) && cb <= cbBuffer && (cb == 0 || pBuffer);
    if (ok && cb) {
        // The slot's length is checked against its block as well: the block is the bound.
        const BYTE *pb = s.hData && GlobalSize(s.hData) >= cb ? (const BYTE *)GlobalLock(s.hData) : nullptr;
        ok = pb != nullptr;
        if (pb) {
            memcpy(pBuffer, pb, cb);
            GlobalUnlock(s.hData);
        }
    }
    ReleaseCFGHandle(pdm->hCfg);
    return ok;
}

BOOL CopySectionData(PrivateDevmode *pdm, void *pBuffer, DWORD cbBuffer, LONG k)
{
    SectInfo s;
    return CopySection(pdm, k, pBuffer, cbBuffer, 0xFFFFFFFFu, &s);
}

BOOL GetSectionData(PrivateDevmode *pdm, LONG k, void *pBuffer, DWORD cbBuffer)
{
    return CopySectionData(pdm, pBuffer, cbBuffer, k);
}

LONG GetDstTrayList(PrivateDevmode *pdm, void *pBuffer, DWORD cbBuffer, LONG *pDefault)
{
    SectInfo s;
    if (!CopySection(pdm, CFGSECT_DEST_DISPLAY, nullptr, 0, 0, &s) || s.nCount <= 0 ||
        s.nEntrySize <= 0)
        return 0;
    ULONGLONG cb = (ULONGLONG)s.nCount * (ULONG)s.nEntrySize;
    if (cb > 0xFFFFFFFFull || !CopySection(pdm, CFGSECT_DEST_DISPLAY, pBuffer, cbBuffer, (DWORD)cb, &s))
        return 0;
    if (pDefault)
        *pDefault = s.nDefault;
    return s.nCount;
}

LONG GetDefaultIndex(PrivateDevmode *pdm, LONG k)
{
    SectInfo s;
    if (!CopySection(pdm, k, nullptr, 0, 0, &s))
        return 0;
    return s.nCount > 1 ? s.nDefault : 0;
}

BOOL GetDriver_RestrictClient(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    BOOL f = (p->CfgFlags & CFGFLAG_RESTRICTCLIENT) != 0;
    ReleaseCFGHandle(pdm->hCfg);
    return f;
}

WORD GetTrayID(PrivateDevmode *pdm, LONG i)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    SHORT s = 0;
    if (!CfgReadWord(p, CFGSECT_TRAY_ID, i, &s))
        s = 0;
    ReleaseCFGHandle(pdm->hCfg);
    return (WORD)s;
}

BOOL GetPaperDimensions(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength, LONG *pPrintWidth,
                        LONG *pPrintLength, LONG *pLeft, LONG *pTop)
{
    if (!pdm)
        return FALSE;
    return GetPaperDimensionsEx(pdm, i, pWidth, pLength, pPrintWidth, pPrintLength, pLeft, pTop,
                                pdm->dmPublic.dmOrientation);
}

LONG GetPaperIndexFromLengthAndWidth(PrivateDevmode *pdm)
{
    if (!pdm)
        return -1;
    return GetPaperIndexFromLengthAndWidthEx(pdm, pdm->dmPublic.dmPaperWidth,
                                             pdm->dmPublic.dmPaperLength, 0);
}

BOOL GetCfgGeneralOptions(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    DWORD general = (DWORD)p->CfgGeneralOptions;
    ReleaseCFGHandle(pdm->hCfg);
    pdm->wPrivDuplex = (WORD)MergeDWORDFlag(pdm->wPrivDuplex, general, DMDPX_ON);
    return TRUE;
}

BOOL GetSectionInfo(HGLOBAL hCfg, LONG *pCount, LONG *pEntrySize, LONG *pLength, LONG k)
{
    if (k < 0 || k >= CFG_NUM_SECTIONS)
        return FALSE;
    CfgInfo *p = SecureCFGHandle(hCfg);
    if (!p)
        return FALSE;
    const SectInfo &s = p->CfgSections[k];
    if (pCount)
        *pCount = s.nCount;
    if (pEntrySize)
        *pEntrySize = s.nEntrySize;
    if (pLength)
        *pLength = s.nLength;
    ReleaseCFGHandle(hCfg);
    return TRUE;
}

LONG GetEntryIndex(PrivateDevmode *pdm, LONG k, LPCWSTR pszName)
{
    if (!pszName || k < 0 || k >= CFG_NUM_SECTIONS)
        return -1;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return -1;
    const size_t cchName = (size_t)lstrlenW(pszName);
    LONG found = -1;
    const SectInfo &s = p->CfgSections[k];
    for (LONG i = 0; found < 0 && i < s.nCount; i++) {
        const BYTE *e = CfgLockEntry(p, k, i);
        if (!e)
            break;
        if (CfgEntryTextLen(e, s.nEntrySize) == cchName &&
            memcmp(e, pszName, cchName * sizeof(WCHAR)) == 0)
            found = i;
        CfgUnlockEntry(p, k);
    }
    ReleaseCFGHandle(pdm->hCfg);
    return found;
}

LONG GetEnvironmentEntryNum(PrivateDevmode *pdm, LPCSTR pszName)
{
    if (pdm)
        (void)RetrieveDeviceInfo(pdm, nullptr);
    LPSTR psz = GetEnvironmentEntry(pdm, pszName);
    if (!psz)
        return 0;
    LONGLONG v = 0;
    const char *s = psz;
    BOOL fNeg = *s == '-';
    if (*s == '-' || *s == '+')
        s++;
    for (; *s >= '0' && *s <= '9'; s++)
        if ((v = v * 10 + (*s - '0')) > 0x7FFFFFFF)
            v = 0x7FFFFFFF;
    FreeEnvironmentEntry(psz);
    return (LONG)(fNeg ? -v : v);
}

void *GetSectionItem(PrivateDevmode *pdm, LONG i, LONG k)
{
    return GetAndHoldSectionData(pdm, i, k);
}

void ENV_FreeLongPrinterName(PrivateDevmode *pdm)
{
    if (!pdm)
        return;
    // The field is looked up, not followed: a stale value frees nothing.
    HGLOBAL h = pdm->pszLongName ? GlobalHandle(pdm->pszLongName) : nullptr;
    if (h && h != GlobalHandle(pdm)) {
        GlobalUnlock(h);
        GlobalFree(h);
    }
    pdm->pszLongName = nullptr;
}

LPWSTR strcpy2WChar(LPWSTR pszDst, LPCSTR pszSrc)
{
    if (!pszDst || !pszSrc)
        return pszDst;
    int cch = lstrlenA(pszSrc) + 1;
    MultiByteToWideChar(CP_ACP, 0, pszSrc, cch, pszDst, cch);
    return pszDst;
}

LPWSTR strncpy2WChar(LPWSTR pszDst, LPCSTR pszSrc, int cchMax)
{
    if (!pszDst || !pszSrc || cchMax <= 0)
        return pszDst;
    int cch = (int)strnlen(pszSrc, (size_t)cchMax - 1);
    int n = cch ? MultiByteToWideChar(CP_ACP, 0, pszSrc, cch, pszDst, cchMax - 1) : 0;
    pszDst[n] = 0;
    return pszDst;
}

LPWSTR CopyStr2Unicode(LPWSTR pszDst, LPCSTR pszSrc, int cb)
{
    if (!pszDst || !pszSrc || cb <= 0)
        return pszDst;
    MultiByteToWideChar(CP_ACP, 0, pszSrc, cb, pszDst, cb);
    return pszDst;
}

LPCSTR StripDirPrefixA(LPCSTR psz)
{
    if (!psz)
        return psz;
    const char *p = strrchr(psz, '\\');
    return p ? p + 1 : psz;
}

LPCWSTR StripDirPrefixW(LPCWSTR psz)
{
    if (!psz)
        return psz;
    LPCWSTR last = psz;
    for (LPCWSTR p = psz; *p; p++)
        if (*p == u'\\')
            last = p + 1;
    return last;
}

LPSTR CopyStringA(LPSTR pszDst, LPCSTR pszSrc, int cch)
{
    if (!pszDst || cch <= 0)
        return pszDst;
    int n = pszSrc ? (int)strnlen(pszSrc, (size_t)cch - 1) : 0;
    if (n)
        memcpy(pszDst, pszSrc, (size_t)n);
    memset(pszDst + n, 0, (size_t)(cch - n));
    return pszDst;
}

LPWSTR CopyStringW(LPWSTR pszDst, LPCWSTR pszSrc, int cch)
{
    if (!pszDst || cch <= 0)
        return pszDst;
    int n = 0;
    while (pszSrc && n < cch - 1 && pszSrc[n])
        n++;
    if (n)
        memcpy(pszDst, pszSrc, (size_t)n * sizeof(WCHAR));
    memset(pszDst + n, 0, (size_t)(cch - n) * sizeof(WCHAR));
    return pszDst;
}
