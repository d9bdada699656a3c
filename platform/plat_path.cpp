// Host paths for the paths modules name. Until the machine root exists, a path is taken as a
// host path as it stands; PLAT_MapPath is the one place where Windows paths are mapped.
#include "platform/plat_path.h"
#include "platform/plat_kernel.h"
#include "platform/plat_string.h"

PLATAPI BOOL PLAT_ToUtf8(LPCWSTR psz, char *pszOut, DWORD cbOut)
{
    if (!psz || !pszOut || cbOut == 0 || cbOut > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, pszOut, (int)cbOut, nullptr, nullptr);
    if (n == 0) {
        pszOut[0] = 0;
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL PLAT_FromUtf8(const char *psz, LPWSTR pszOut, DWORD cchOut)
{
    if (!psz || !pszOut || cchOut == 0 || cchOut > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, psz, -1, pszOut, (int)cchOut);
    if (n == 0) {
        pszOut[0] = 0;
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL PLAT_MapPath(LPCWSTR pszPath, char *pszHost, DWORD cbHost)
{
    if (!pszPath || !*pszPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!PLAT_ToUtf8(pszPath, pszHost, cbHost)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}
