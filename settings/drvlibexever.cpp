// The version words of an executable, from its version resource.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"
#include "platform/kernel/plat_user.h"
#include "platform/kernel/plat_version.h"

// Reads the fixed file information of a file's version resource through the wide calls, or
// the ANSI ones on the 9x systems, which also want the thread's messages handled meanwhile.
static BOOL ReadFixedInfo(LPCWSTR pszPath, BOOL fAnsi, VS_FIXEDFILEINFO *pInfo)
{
    CHAR szPathA[MAX_PATH];
    if (fAnsi) {
        int cb = WideCharToMultiByte(CP_ACP, 0, pszPath, -1, szPathA, MAX_PATH, nullptr, nullptr);
        if (cb == 0)
            return FALSE;
    }
    DWORD dwHandle = 0;
    DWORD cb = fAnsi ? GetFileVersionInfoSizeA(szPathA, &dwHandle)
                     : GetFileVersionInfoSizeW(pszPath, &dwHandle);
    if (cb == 0)
        return FALSE;
    LPVOID pBlock = DRVLIB_AllocBlock(cb);
    if (!pBlock)
        return FALSE;
    BOOL fOk = fAnsi ? GetFileVersionInfoA(szPathA, dwHandle, cb, pBlock)
                     : GetFileVersionInfoW(pszPath, dwHandle, cb, pBlock);
    LPVOID pValue = nullptr;
    UINT cbValue = 0;
    if (fOk)
        fOk = fAnsi ? VerQueryValueA(pBlock, "\\", &pValue, &cbValue)
                    : VerQueryValueW(pBlock, u"\\", &pValue, &cbValue);
    fOk = fOk && pValue && cbValue >= sizeof(VS_FIXEDFILEINFO);
    if (fOk && fAnsi) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (fOk)
        *pInfo = *(const VS_FIXEDFILEINFO *)pValue;
    DRVLIB_FreeBlock(pBlock);
    return fOk;
}

BOOL DRVLIB_GetExeVersion(LPCWSTR pszPath, LPWORD pw1, LPWORD pw2, LPWORD pw3, LPWORD pw4)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    BOOL fAnsi;
    switch (DRVLIB_GetWindowsVersion()) {
    case WVC_WIN95:
    case WVC_WIN98:
    case WVC_WINME:
        fAnsi = TRUE;
        break;
    case WVC_NT40:
    case WVC_WIN2000:
    case WVC_WINXP:
    case WVC_WIN2003:
    case WVC_VISTA:
        fAnsi = FALSE;
        break;
    default:
        return FALSE;
    }
    VS_FIXEDFILEINFO info;
    if (!ReadFixedInfo(pszPath, fAnsi, &info))
        return FALSE;
    DWORD dwMS, dwLS;
    if (info.dwProductVersionMS) {
        dwMS = info.dwProductVersionMS;
        dwLS = info.dwProductVersionLS;
    } else if (info.dwFileVersionMS) {
        dwMS = info.dwFileVersionMS;
        dwLS = info.dwFileVersionLS;
    } else {
        return FALSE;
    }
    if (pw1)
        *pw1 = HIWORD(dwMS);
    if (pw2)
        *pw2 = LOWORD(dwMS);
    if (pw3)
        *pw3 = HIWORD(dwLS);
    if (pw4)
        *pw4 = LOWORD(dwLS);
    return TRUE;
}
