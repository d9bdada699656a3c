// The profile functions over INI files in the machine root.
#include "platform/kernel/plat_profile.h"
#include "platform/kernel/plat_inifile.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_string.h"

#include <string>
#include <vector>

namespace {

constexpr DWORD kHostPath = 4096;

// The host path of a profile file; a bare file name lives in the Windows directory.
BOOL ProfilePath(LPCWSTR pszFile, char *pszHost)
{
    if (!pszFile || !*pszFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL bare = TRUE;
    for (LPCWSTR p = pszFile; *p; p++)
        if (*p == u'\\' || *p == u'/' || *p == u':')
            bare = FALSE;
    if (!bare)
        return PLAT_MapPath(pszFile, pszHost, kHostPath);
    std::u16string full = std::u16string(PLAT_WINDOWS_DIR) + u"\\" + pszFile;
    return PLAT_MapPath(full.c_str(), pszHost, kHostPath);
}

DWORD CopyText(const std::u16string &s, LPWSTR pBuf, DWORD nSize)
{
    if (s.size() < nSize) {
        s.copy(pBuf, s.size());
        pBuf[s.size()] = 0;
        return (DWORD)s.size();
    }
    s.copy(pBuf, nSize - 1);
    pBuf[nSize - 1] = 0;
    SetLastError(ERROR_MORE_DATA);
    return nSize - 1;
}

// Names each ended by a NUL, and one more NUL; when they do not fit, the text is cut to
// nSize - 2 characters and two NULs follow.
DWORD CopyList(const std::vector<std::u16string> &names, LPWSTR pBuf, DWORD nSize)
{
    std::u16string all;
    for (const std::u16string &n : names) {
        all += n;
        all += u'\0';
    }
    if (all.size() + 1 <= nSize) {
        all.copy(pBuf, all.size());
        pBuf[all.size()] = 0;
        if (all.empty() && nSize >= 2)
            pBuf[1] = 0;
        return (DWORD)all.size();
    }
    SetLastError(ERROR_MORE_DATA);
    if (nSize < 2) {
        pBuf[0] = 0;
        return 0;
    }
    all.copy(pBuf, nSize - 2);
    pBuf[nSize - 2] = 0;
    pBuf[nSize - 1] = 0;
    return nSize - 2;
}

std::u16string Unquote(const std::u16string &v)
{
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
        return v.substr(1, v.size() - 2);
    return v;
}

// Looks a key up; FALSE when the file, the section or the key is absent.
BOOL LookUp(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszFile, std::u16string *pValue)
{
    char host[kHostPath];
    PLAT_INIFILE ini;
    if (!pszSection || !pszKey || !ProfilePath(pszFile, host) || PLAT_IniRead(host, &ini) != 0 ||
        !PLAT_IniGet(ini, pszSection, pszKey, pValue))
        return FALSE;
    *pValue = Unquote(*pValue);
    return TRUE;
}

BOOL WriteProfile(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, LPCWSTR pszFile)
{
    if (!pszSection) {
        // With all three NULL the real function flushes its cache; there is none here.
        if (!pszKey && !pszValue) {
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[kHostPath];
    if (!ProfilePath(pszFile, host))
        return FALSE;
    DWORD err = PLAT_IniWrite(host, pszSection, pszKey, pszValue, FALSE);
    SetLastError(err);
    return err == 0;
}

}  // namespace

PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                              LPCWSTR lpDefault, LPWSTR lpReturnedString,
                                              DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    if (!lpAppName || !lpKeyName) {
        char host[kHostPath];
        PLAT_INIFILE ini;
        std::vector<std::u16string> names;
        BOOL found = ProfilePath(lpFileName, host) && PLAT_IniRead(host, &ini) == 0;
        if (found && !lpAppName)
            PLAT_IniSections(ini, &names);
        else if (found)
            found = PLAT_IniKeys(ini, lpAppName, &names);
        if (!found)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyList(names, lpReturnedString, nSize);
    }
    std::u16string value;
    if (LookUp(lpAppName, lpKeyName, lpFileName, &value)) {
        SetLastError(ERROR_SUCCESS);
        return CopyText(value, lpReturnedString, nSize);
    }
    // The default loses its trailing blanks; the caller's string is not changed.
    value = lpDefault ? lpDefault : u"";
    while (!value.empty() && (value.back() == u' ' || value.back() == u'\t'))
        value.pop_back();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(value, lpReturnedString, nSize);
}

PLATAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                          LPCWSTR lpFileName)
{
    std::u16string value;
    // An empty value counts as absent, as the real function reads the text with an empty
    // default and takes the default when nothing came back.
    if (!LookUp(lpAppName, lpKeyName, lpFileName, &value) || value.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return (UINT)nDefault;
    }
    SetLastError(ERROR_SUCCESS);
    size_t i = 0;
    BOOL negative = FALSE;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        negative = value[i++] == u'-';
    UINT n = 0;  // wraps like the 32-bit result it becomes
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; i++)
        n = n * 10u + (UINT)(value[i] - u'0');
    return negative ? 0u - n : n;
}

PLATAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                               LPCWSTR lpString, LPCWSTR lpFileName)
{
    return WriteProfile(lpAppName, lpKeyName, lpString, lpFileName);
}

PLATAPI DWORD WINAPI GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                       LPWSTR lpReturnedString, DWORD nSize)
{
    return GetPrivateProfileStringW(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    u"win.ini");
}

PLATAPI BOOL WINAPI WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString)
{
    return WriteProfile(lpAppName, lpKeyName, lpString, u"win.ini");
}
