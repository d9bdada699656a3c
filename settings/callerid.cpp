// Caller identification: which application prints, and its version.
#include "settings/callerid.h"
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"

DWORD FilenameFromPath(LPWSTR pszDest, DWORD cchDest, LPCWSTR pszPath, DWORD cchPath)
{
    if (!pszDest || cchDest == 0)
        return 0;
    pszDest[0] = 0;
    if (!pszPath)
        return 0;
    // The name starts after the last separator; a separator at the very start does not count.
    DWORD start = 0;
    for (DWORD i = cchPath; i > 1; i--)
        if (pszPath[i - 1] == u'/' || pszPath[i - 1] == u'\\') {
            start = i;
            break;
        }
    const DWORD cch = cchPath - start;
    if (cch >= cchDest)
        return 0;
    for (DWORD i = 0; i < cch; i++)
        pszDest[i] = pszPath[start + i];
    pszDest[cch] = 0;
    return cch;
}

BOOL GetCallingAppName(LPWSTR pszName, DWORD cchName, LPDWORD pcchName, LPWSTR pszPath,
                       LPDWORD pcchPath)
{
    if (!pszName || !cchName || !pcchName || !pszPath || !pcchPath || !*pcchPath)
        return FALSE;
    const DWORD cchCap = *pcchPath;
    *pcchName = 0;
    *pcchPath = 0;
    pszName[0] = 0;
    // A path that fills the buffer may have been cut: it names no file.
    DWORD cch = GetModuleFileNameW(nullptr, pszPath, cchCap);
    if (cch == 0 || cch >= cchCap) {
        pszPath[0] = 0;
        return FALSE;
    }
    pszPath[cch] = 0;
    *pcchPath = cch;
    *pcchName = FilenameFromPath(pszName, cchName, pszPath, cch);
    return TRUE;
}

static BOOL GetCallingAppVersion(LPCWSTR pszPath, WORD wVersion[4])
{
    return DRVLIB_GetExeVersion(pszPath, &wVersion[0], &wVersion[1], &wVersion[2], &wVersion[3]);
}

BOOL CALLERID_GetExeVersion(CallerInfo *pInfo, LPCWSTR pszPath)
{
    if (!pInfo || !pszPath || !*pszPath)
        return FALSE;
    pInfo->fVersionValid = GetCallingAppVersion(pszPath, pInfo->wVersion) ? 1 : 0;
    return pInfo->fVersionValid;
}

// A new block holding cch characters of the text and a terminator.
static LPWSTR CopyText(LPCWSTR psz, DWORD cch)
{
    LPWSTR p = (LPWSTR)DRVLIB_AllocBlock((cch + 1) * sizeof(WCHAR));
    if (p)
        for (DWORD i = 0; i < cch; i++)
            p[i] = psz[i];
    return p;
}

CallerInfo *CALLERID_InitAppInfo(void)
{
    CallerInfo *pInfo = (CallerInfo *)DRVLIB_AllocBlock(sizeof(CallerInfo));
    LPWSTR pszName = (LPWSTR)DRVLIB_AllocBlock(CALLERID_PATHSIZE * sizeof(WCHAR));
    LPWSTR pszPath = (LPWSTR)DRVLIB_AllocBlock(CALLERID_PATHSIZE * sizeof(WCHAR));
    BOOL fOk = pInfo && pszName && pszPath;
    DWORD cchName = 0, cchPath = CALLERID_PATHSIZE;
    if (fOk)
        fOk = GetCallingAppName(pszName, CALLERID_PATHSIZE, &cchName, pszPath, &cchPath);
    if (fOk && cchName == 0)
        cchName = FilenameFromPath(pszName, CALLERID_PATHSIZE, pszPath, cchPath);
    if (fOk) {
        // The name goes into the job's PJL lines: a control character there could end the
        // line and start a command of the file name's choosing.
        for (DWORD i = 0; i < cchName; i++)
            if (pszName[i] < 0x20 || pszName[i] == 0x7F)
                pszName[i] = u'?';
        pInfo->pszPath = CopyText(pszPath, cchPath);
        pInfo->pszModName = CopyText(pszName, cchName);
        fOk = pInfo->pszPath && pInfo->pszModName && CALLERID_GetExeVersion(pInfo, pInfo->pszPath);
    }
    DRVLIB_FreeBlock(pszName);
    DRVLIB_FreeBlock(pszPath);
    if (!fOk)
        pInfo = CALLERID_FreeAppInfo(pInfo);
    return pInfo;
}

CallerInfo *CALLERID_FreeAppInfo(CallerInfo *pInfo)
{
    if (!pInfo)
        return nullptr;
    DRVLIB_FreeBlock(pInfo->pszModName);
    DRVLIB_FreeBlock(pInfo->pszPath);
    *pInfo = CallerInfo{};
    DRVLIB_FreeBlock(pInfo);
    return nullptr;
}

// The size rules of the record's texts: copied when shorter than *pcch.
static BOOL CopyRecordText(const CallerInfo *pInfo, LPCWSTR psz, LPWSTR pszBuffer, LPDWORD pcch)
{
    if (!pInfo || !psz || !*psz || !pszBuffer || !pcch) {
        if (pcch)
            *pcch = 0;
        return FALSE;
    }
    const DWORD cch = (DWORD)lstrlenW(psz);
    const BOOL fFits = cch < *pcch;
    if (fFits)
        lstrcpynW(pszBuffer, psz, (int)cch + 1);
    *pcch = cch + 1;
    return fFits;
}

BOOL CALLERID_GetModName(const CallerInfo *pInfo, LPWSTR pszBuffer, LPDWORD pcch)
{
    return CopyRecordText(pInfo, pInfo ? pInfo->pszModName : nullptr, pszBuffer, pcch);
}

BOOL CALLERID_GetExePath(const CallerInfo *pInfo, LPWSTR pszBuffer, LPDWORD pcch)
{
    return CopyRecordText(pInfo, pInfo ? pInfo->pszPath : nullptr, pszBuffer, pcch);
}

BOOL CALLERID_GetAppVersion(const CallerInfo *pInfo, LPWORD pw1, LPWORD pw2, LPWORD pw3, LPWORD pw4)
{
    if (!pInfo || !pInfo->fVersionValid)
        return FALSE;
    LPWORD out[4] = {pw1, pw2, pw3, pw4};
    for (int i = 0; i < 4; i++)
        if (out[i])
            *out[i] = pInfo->wVersion[i];
    return TRUE;
}
