// Loading modules from the printer-driver directory.
//
// A module the driver loads is a driver file: it lives in the printer-driver directory of this
// machine and environment, in the folder of its driver version ("3" for user-mode drivers of
// Windows 2000 and later, "2" for kernel-mode ones) or at the top. Nothing is loaded through
// the process's search path or from its current directory, where anyone could plant a module
// of the same name.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/spooler/plat_spool.h"
#include "platform/kernel/plat_string.h"

namespace {

BOOL IsSep(WCHAR c)
{
    return c == u'\\' || c == u'/';
}

// The file name of a path: the text after its last separator or drive colon.
LPCWSTR FileNamePart(LPCWSTR pszPath)
{
    LPCWSTR pszName = pszPath;
    for (LPCWSTR p = pszPath; *p; p++)
        if (IsSep(*p) || *p == u':')
            pszName = p + 1;
    return pszName;
}

// Whether a component of the path is "..".
BOOL HasParentPart(LPCWSTR pszPath)
{
    for (LPCWSTR p = pszPath; *p;) {
        LPCWSTR start = p;
        while (*p && !IsSep(*p))
            p++;
        if (p - start == 2 && start[0] == u'.' && start[1] == u'.')
            return TRUE;
        while (IsSep(*p))
            p++;
    }
    return FALSE;
}

// The next component of a path from *pp ("." and empty ones skipped); its length, 0 at the end.
int NextPart(LPCWSTR *pp, LPCWSTR *pStart)
{
    LPCWSTR p = *pp;
    for (;;) {
        while (IsSep(*p))
            p++;
        LPCWSTR start = p;
        while (*p && !IsSep(*p))
            p++;
        if (p - start == 1 && start[0] == u'.')
            continue;
        *pStart = start;
        *pp = p;
        return (int)(p - start);
    }
}

// Whether a full path (drive, root, no ".." part) names a file below the directory.
BOOL PathIsBelow(LPCWSTR pszPath, LPCWSTR pszDir)
{
    if (!(pszPath[0] && pszPath[1] == u':' && IsSep(pszPath[2])))
        return FALSE;
    LPCWSTR p = pszPath, d = pszDir;
    for (;;) {
        LPCWSTR pPart, dPart;
        int nd = NextPart(&d, &dPart);
        int np = NextPart(&p, &pPart);
        if (nd == 0)
            return np != 0;  // the directory is a prefix, and something follows it
        if (np != nd || PLAT_StrCmpNIW(pPart, dPart, nd) != 0)
            return FALSE;
    }
}

// The printer-driver directory of the local machine and this environment.
BOOL DriverDirectory(LPWSTR pszDir, DWORD cchDir)
{
    DWORD cbNeeded = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, (LPBYTE)pszDir, cchDir * sizeof(WCHAR),
                                    &cbNeeded))
        return FALSE;
    pszDir[cchDir - 1] = 0;
    return pszDir[0] != 0;
}

HMODULE LoadFrom(LPCWSTR pszDir, LPCWSTR pszSub, LPCWSTR pszName)
{
    WCHAR szPath[MAX_PATH];
    if (FAILED(StringCchCopyW(szPath, MAX_PATH, pszDir)) ||
        FAILED(StringCchCatW(szPath, MAX_PATH, pszSub)) ||
        FAILED(StringCchCatW(szPath, MAX_PATH, pszName)))
        return nullptr;
    return LoadLibraryExW(szPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Loads the path when it lies in the driver directory, else (or when it does not load) its
// file name from the driver directory's version folders and top.
HMODULE LoadFromDriverDirectory(LPCWSTR pszPath)
{
    WCHAR szDir[MAX_PATH];
    if (!DriverDirectory(szDir, MAX_PATH)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (PathIsBelow(pszPath, szDir))
        if (HMODULE h = LoadLibraryExW(pszPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
            return h;

    const WindowsVersionCode code = DRVLIB_GetWindowsVersion();
    const BOOL fNT =
        code == WVC_NT351 || code == WVC_NT40 || code == WVC_OTHER || DRVLIB_IsWin2000OrLater(code);
    LPCWSTR pszName = FileNamePart(pszPath);
    // The 9x systems join the whole path to the directory, which names a file only when the
    // path is a bare name.
    if (!fNT && pszName != pszPath) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (!*pszName) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    HMODULE h = nullptr;
    if (DRVLIB_IsWin2000OrLater(code))
        h = LoadFrom(szDir, u"\\3\\", pszName);
    if (!h)
        h = LoadFrom(szDir, u"\\2\\", pszName);
    if (!h)
        h = LoadFrom(szDir, u"\\", pszName);
    if (!h)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return h;
}

}  // namespace

HMODULE DRVLIB_LoadLibrary(LPCWSTR pszPath)
{
    if (!pszPath || !*pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (HasParentPart(pszPath)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    return LoadFromDriverDirectory(pszPath);
}

HMODULE DRVLIB_LoadDriverModule(LPCWSTR pszName)
{
    if (!pszName || !*pszName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (FileNamePart(pszName) != pszName || HasParentPart(pszName) ||
        (pszName[0] == u'.' && pszName[1] == 0)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    return LoadFromDriverDirectory(pszName);
}
