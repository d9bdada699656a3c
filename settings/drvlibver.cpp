// The code of the running Windows version.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_version.h"

WindowsVersionCode DRVLIB_GetWindowsVersion(void)
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExA(&vi))
        return WVC_OTHER;
    const DWORD major = vi.dwMajorVersion, minor = vi.dwMinorVersion;
    switch (vi.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return WVC_WIN32S;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major == 4 && minor == 0)
            return WVC_WIN95;
        if (major == 4 && minor == 10)
            return WVC_WIN98;
        if (major == 4 && minor == 90)
            return WVC_WINME;
        return WVC_OTHER;
    case VER_PLATFORM_WIN32_NT:
        if (major == 3 && minor == 51)
            return WVC_NT351;
        if (major == 4 && minor == 0)
            return WVC_NT40;
        if (major == 5 && minor == 0)
            return WVC_WIN2000;
        if (major == 5 && minor == 1)
            return WVC_WINXP;
        if (major == 5 && minor == 2)
            return WVC_WIN2003;
        if (major == 6 && minor == 0)
            return WVC_VISTA;
        return WVC_OTHER;
    default:
        return WVC_OTHER;
    }
}

BOOL DRVLIB_IsWin2000OrLater(WindowsVersionCode code)
{
    return code == WVC_WIN2000 || code == WVC_WINXP || code == WVC_WIN2003 || code == WVC_VISTA;
}
