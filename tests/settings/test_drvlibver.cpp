// The version code of the running system, for every version record the platform can answer.
#include "tests/settings/drvlibtest.h"

namespace {

struct VersionRow {
    const char *name;
    DWORD platform, major, minor;
    WindowsVersionCode code;
};

const VersionRow kVersions[] = {
    {"Win32s", VER_PLATFORM_WIN32s, 3, 10, WVC_WIN32S},
    {"Windows 95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, WVC_WIN95},
    {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, WVC_WIN98},
    {"Windows Me", VER_PLATFORM_WIN32_WINDOWS, 4, 90, WVC_WINME},
    {"9x 4.20", VER_PLATFORM_WIN32_WINDOWS, 4, 20, WVC_OTHER},
    {"9x 5.0", VER_PLATFORM_WIN32_WINDOWS, 5, 0, WVC_OTHER},
    {"NT 3.51", VER_PLATFORM_WIN32_NT, 3, 51, WVC_NT351},
    {"NT 3.50", VER_PLATFORM_WIN32_NT, 3, 50, WVC_OTHER},
    {"NT 4.0", VER_PLATFORM_WIN32_NT, 4, 0, WVC_NT40},
    {"Windows 2000", VER_PLATFORM_WIN32_NT, 5, 0, WVC_WIN2000},
    {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, WVC_WINXP},
    {"Server 2003", VER_PLATFORM_WIN32_NT, 5, 2, WVC_WIN2003},
    {"NT 5.3", VER_PLATFORM_WIN32_NT, 5, 3, WVC_OTHER},
    {"Vista", VER_PLATFORM_WIN32_NT, 6, 0, WVC_VISTA},
    {"Windows 7", VER_PLATFORM_WIN32_NT, 6, 1, WVC_OTHER},
    {"NT 10.0", VER_PLATFORM_WIN32_NT, 10, 0, WVC_OTHER},
    {"platform 3", 3, 5, 1, WVC_OTHER},
};

class WindowsVersion : public DrvLibTest {};

TEST_F(WindowsVersion, CodeOfEachVersionRecord)
{
    for (const VersionRow &r : kVersions) {
        PLAT_SetSystemVersion(r.major, r.minor, 1234, r.platform, u"Service Pack 1");
        EXPECT_EQ(DRVLIB_GetWindowsVersion(), r.code) << r.name;
    }
}

TEST_F(WindowsVersion, FailedQueryIsOtherAndEachCallAsksAgain)
{
    PLAT_FailSystemVersion(TRUE);
    EXPECT_EQ(DRVLIB_GetWindowsVersion(), WVC_OTHER);
    PLAT_FailSystemVersion(FALSE);
    EXPECT_EQ(DRVLIB_GetWindowsVersion(), WVC_WINXP);
    PLAT_SetSystemVersion(5, 0, 2195, VER_PLATFORM_WIN32_NT, nullptr);
    EXPECT_EQ(DRVLIB_GetWindowsVersion(), WVC_WIN2000);
}

TEST_F(WindowsVersion, Windows2000AndLater)
{
    const WindowsVersionCode later[] = {WVC_WIN2000, WVC_WINXP, WVC_WIN2003, WVC_VISTA};
    const WindowsVersionCode earlier[] = {WVC_WIN32S, WVC_WIN95, WVC_WIN98, WVC_WINME,
                                          WVC_NT351,  WVC_NT40,  WVC_OTHER};
    for (WindowsVersionCode c : later)
        EXPECT_TRUE(DRVLIB_IsWin2000OrLater(c)) << c;
    for (WindowsVersionCode c : earlier)
        EXPECT_FALSE(DRVLIB_IsWin2000OrLater(c)) << c;
}

}  // namespace
