// The system version: the one the host set, Windows XP unless it set another.
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_string.h"
#include "platform/kernel/plat_version.h"

#include <string.h>

#include <mutex>

namespace {

struct SystemVersion {
    std::mutex lock;
    DWORD major = 5, minor = 1, build = 2600, platform = VER_PLATFORM_WIN32_NT;
    WCHAR csd[128] = {};
    BOOL fail = FALSE;
};

SystemVersion &TheVersion()
{
    static SystemVersion *v = new SystemVersion;
    return *v;
}

// Service pack numbers for the EX records, read from a text "Service Pack <n>[.<m>]".
void ServicePack(const WCHAR *csd, WORD *pMajor, WORD *pMinor)
{
    static const WCHAR kPrefix[] = u"Service Pack ";
    *pMajor = *pMinor = 0;
    int n = lstrlenW(kPrefix);
    if (PLAT_StrCmpNIW(csd, kPrefix, n) != 0)
        return;
    const WCHAR *p = csd + n;
    for (; *p >= u'0' && *p <= u'9' && *pMajor < 1000; p++)
        *pMajor = (WORD)(*pMajor * 10 + (*p - u'0'));
    if (*p == u'.')
        for (p++; *p >= u'0' && *p <= u'9' && *pMinor < 1000; p++)
            *pMinor = (WORD)(*pMinor * 10 + (*p - u'0'));
}

// Fills the fields common to both character sets; FALSE when the query fails.
BOOL ReadVersion(DWORD *pMajor, DWORD *pMinor, DWORD *pBuild, DWORD *pPlatform, WCHAR *pCsd)
{
    SystemVersion &v = TheVersion();
    std::lock_guard<std::mutex> g(v.lock);
    if (v.fail)
        return FALSE;
    *pMajor = v.major;
    *pMinor = v.minor;
    *pBuild = v.build;
    *pPlatform = v.platform;
    memcpy(pCsd, v.csd, sizeof v.csd);
    return TRUE;
}

template <typename INFO, typename INFOEX, typename FILLCSD>
BOOL GetVersionEx(INFO *pInfo, FILLCSD fillCsd)
{
    if (!pInfo || (pInfo->dwOSVersionInfoSize != sizeof(INFO) &&
                   pInfo->dwOSVersionInfoSize != sizeof(INFOEX))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    WCHAR csd[128];
    DWORD platform;
    if (!ReadVersion(&pInfo->dwMajorVersion, &pInfo->dwMinorVersion, &pInfo->dwBuildNumber,
                     &platform, csd)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    pInfo->dwPlatformId = platform;
    fillCsd(pInfo->szCSDVersion, csd);
    if (pInfo->dwOSVersionInfoSize == sizeof(INFOEX)) {
        INFOEX *pEx = reinterpret_cast<INFOEX *>(pInfo);
        ServicePack(csd, &pEx->wServicePackMajor, &pEx->wServicePackMinor);
        pEx->wSuiteMask = 0;
        // 5.2 is posed as Windows Server 2003; every other NT version as a workstation.
        pEx->wProductType = (BYTE)(platform != VER_PLATFORM_WIN32_NT ? 0
                                   : pInfo->dwMajorVersion == 5 && pInfo->dwMinorVersion == 2
                                       ? VER_NT_SERVER
                                       : VER_NT_WORKSTATION);
        pEx->wReserved = 0;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

PLATAPI void PLAT_SetSystemVersion(DWORD dwMajor, DWORD dwMinor, DWORD dwBuild,
                                   DWORD dwPlatformId, LPCWSTR pszCSDVersion)
{
    SystemVersion &v = TheVersion();
    std::lock_guard<std::mutex> g(v.lock);
    v.major = dwMajor;
    v.minor = dwMinor;
    v.build = dwBuild;
    v.platform = dwPlatformId;
    lstrcpynW(v.csd, pszCSDVersion ? pszCSDVersion : u"", 128);
}

PLATAPI void PLAT_FailSystemVersion(BOOL fFail)
{
    SystemVersion &v = TheVersion();
    std::lock_guard<std::mutex> g(v.lock);
    v.fail = fFail;
}

PLATAPI BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation)
{
    return GetVersionEx<OSVERSIONINFOA, OSVERSIONINFOEXA>(
        lpVersionInformation, [](CHAR *dst, const WCHAR *csd) {
            if (WideCharToMultiByte(CP_ACP, 0, csd, -1, dst, 128, nullptr, nullptr) == 0)
                dst[0] = 0;
        });
}

PLATAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation)
{
    return GetVersionEx<OSVERSIONINFOW, OSVERSIONINFOEXW>(
        lpVersionInformation,
        [](WCHAR *dst, const WCHAR *csd) { memcpy(dst, csd, 128 * sizeof(WCHAR)); });
}
