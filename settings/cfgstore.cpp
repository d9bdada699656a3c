// Choosing the stored form, compiling the description, and the file facts both forms use.
#include "settings/cfgstore.h"

#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/cfgupdate.h"
#include "settings/cfgvalid.h"
#include "settings/drvlib.h"
#include "settings/pddcomp.h"
#include "settings/pddread.h"

#include <string.h>

// 100-ns intervals between 1601 and 1970.
#define FILETIME_1970 116444736000000000ULL

BOOL CfgFileStatus(LPCWSTR pszPath, DWORD *pdwTime, ULONGLONG *pcbSize)
{
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!pszPath || !GetFileAttributesExW(pszPath, GetFileExInfoStandard, &fa))
        return FALSE;
    ULONGLONG t = ((ULONGLONG)fa.ftLastWriteTime.dwHighDateTime << 32) |
                  fa.ftLastWriteTime.dwLowDateTime;
    if (pdwTime)
        *pdwTime = t > FILETIME_1970 ? (DWORD)((t - FILETIME_1970) / 10000000ULL) : 0;
    if (pcbSize)
        *pcbSize = ((ULONGLONG)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
    return TRUE;
}

void CfgDropLoad(CfgInfo *pCfg)
{
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    InitializeCFGInfoHdrs(pCfg);
    InitializeAllCFGSections(pCfg);
}

BOOL CfgLoadSections(CfgInfo *pCfg, BNDREAD *pr)
{
    // The head is checked before its lengths size any allocation or copy.
    BOOL ok = CfgValidateHead(pCfg, NULL) &&
              AllocSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS) &&
              LockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    for (LONG k = 0; ok && k < CFG_NUM_SECTIONS; k++) {
        const SectInfo &s = pCfg->CfgSections[k];
        if (s.nLength > 0)
            ok = BR_Read(pr, s.pData, (DWORD)s.nLength);
    }
    // Bytes after the last section mean the stored form is not what its head says.
    ok = ok && pr->cbLeft == 0 && CfgValidateBlock(pCfg, NULL);
    UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    if (!ok)
        CfgDropLoad(pCfg);
    return ok;
}

BOOL CfgPaperIDsStorable(const CfgInfo *pCfg)
{
    const SectInfo &s = pCfg->CfgSections[CFGSECT_PAPER_ID];
    if (s.nUpdateType != CFGUPD_NONE)
        return TRUE;
    if (s.nCount > 0 && (!s.pData || s.nEntrySize < 2 ||
                         (ULONGLONG)s.nCount * (ULONG)s.nEntrySize > (ULONG)s.nLength))
        return FALSE;
    for (LONG i = 0; i < s.nCount; i++) {
        WORD w;
        memcpy(&w, s.pData + (size_t)i * s.nEntrySize, sizeof w);
        if (w == 0)
            return FALSE;
    }
    return TRUE;
}

BOOL GetCfgFileName(HANDLE hPrinter, PrivateDevmode *pdm, LPWSTR pszBuffer, DWORD cch)
{
    (void)pdm;  // the printer handle alone names the description
    if (!hPrinter || !pszBuffer || !cch)
        return FALSE;
    return GetPrinterDriverDataFile(hPrinter, pszBuffer, cch);
}

BOOL MakeCfgBinaryName(LPCWSTR pszPath, LPWSTR pszBuffer, DWORD cch)
{
    if (!pszPath || !pszBuffer)
        return FALSE;
    size_t n = 0;
    while (pszPath[n])
        n++;
    if (n < 3 || n + 1 > cch)
        return FALSE;
    memcpy(pszBuffer, pszPath, n * sizeof(WCHAR));
    pszBuffer[n - 3] = u'b';
    pszBuffer[n - 2] = u'd';
    pszBuffer[n - 1] = u'd';
    pszBuffer[n] = 0;
    return TRUE;
}

BOOL DDIReadPDDFile(HANDLE hPrinter, CfgInfo *pCfg, LPCWSTR pszPath)
{
    // The compiler zeroes the slots without freeing what they hold.
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    HGLOBAL hPdd = PDD_Startup(hPrinter);
    if (!hPdd) {
        pCfg->CfgPDDHandle = NULL;
        return FALSE;
    }
    pCfg->CfgPDDHandle = hPdd;
    BOOL ok = PDD_ParseFile(hPdd, pszPath) == 0 && PDD_GetConfig(pCfg);
    PDD_Shutdown(hPdd);
    // The handle is gone either way; a stored head must never carry it.
    pCfg->CfgPDDHandle = NULL;
    return ok;
}

BOOL BDD_ReadRegistry(HGLOBAL hCfg, HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags)
{
    (void)pbFlags;
    WCHAR szPath[CFG_PATH_SIZE] = {};
    if (!GetCfgFileName(hPrinter, pdm, szPath, CFG_PATH_SIZE))
        return FALSE;
    if (CfgRegistryCurrent(hPrinter, szPath)) {
        CfgInfo *p = SecureCFGHandle(hCfg);
        if (!p)
            return FALSE;
        BOOL ok = ReadCfgRegistry(hPrinter, p);
        ReleaseCFGHandle(hCfg);
        if (ok)
            return TRUE;
    }
    CfgInfo *p = SecureCFGHandle(hCfg);
    if (!p)
        return FALSE;
    BOOL ok = DDIReadPDDFile(hPrinter, p, szPath);
    if (ok)
        (void)WriteRegBinary(hPrinter, p, szPath);
    ReleaseCFGHandle(hCfg);
    return ok;
}

BOOL BDD_ReadFile(HGLOBAL hCfg, HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags)
{
    WCHAR szPath[CFG_PATH_SIZE] = {};
    WCHAR szBinary[CFG_PATH_SIZE] = {};
    if (!GetCfgFileName(hPrinter, pdm, szPath, CFG_PATH_SIZE) ||
        !MakeCfgBinaryName(szPath, szBinary, CFG_PATH_SIZE))
        return FALSE;
    CfgInfo *p = SecureCFGHandle(hCfg);
    if (!p)
        return FALSE;
    // A description whose name ends in "bdd" is its own cache file's name (paths compare
    // without case): it is compiled every time, and never read or written as the cache.
    BOOL fOwnCache = lstrcmpiW(szPath, szBinary) == 0;
    BOOL ok = FALSE;
    if (!fOwnCache && pbFlags && (*pbFlags & CFG_FLAG_CACHEFILE) &&
        CfgBinaryCurrent(szPath, szBinary))
        ok = ReadCfgBinary(p, szBinary);
    if (!ok) {
        ok = DDIReadPDDFile(hPrinter, p, szPath);
        // A block whose update failed holds names still in ANSI: neither stored nor used.
        if (ok && !UpdateCfgInfo(p, hPrinter)) {
            CfgDropLoad(p);
            ok = FALSE;
        }
        if (ok) {
            if (!fOwnCache)
                (void)WriteCfgBinary(p, szBinary);
            if (pbFlags)
                *pbFlags |= CFG_FLAG_CACHEFILE;
        }
    }
    ReleaseCFGHandle(hCfg);
    return ok;
}

BOOL DDIReadCfgFile(HGLOBAL hCfg, HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags)
{
    BOOL ok;
    switch (DRVLIB_GetWindowsVersion()) {
    case WVC_NT40:
    case WVC_WIN2000:
    case WVC_WINXP:
    case WVC_WIN2003:
    case WVC_VISTA:
        ok = BDD_ReadRegistry(hCfg, hPrinter, pdm, pbFlags);
        break;
    default:
        ok = BDD_ReadFile(hCfg, hPrinter, pdm, pbFlags);
        break;
    }
    if (!ok)
        return FALSE;
    CfgInfo *p = SecureCFGHandle(hCfg);
    if (!p)
        return FALSE;
    // A block left half updated (names still ANSI, paper numbers unresolved) is not a
    // configuration: it is dropped and the load fails.
    ok = UpdateCfgInfo(p, hPrinter);
    if (!ok)
        CfgDropLoad(p);
    ReleaseCFGHandle(hCfg);
    return ok;
}
