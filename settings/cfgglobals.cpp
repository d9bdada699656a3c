// Process-wide settings state and the two configuration mutexes.
#include "settings/cfgglobals.h"

HGLOBAL ghCfg;
HANDLE ghProcessMutex;
HANDLE ghCFGMutex;
HGLOBAL hFontSubs;
HINSTANCE hUIAPI;

BOOL CreateCfgMutexes(void)
{
    ghProcessMutex = CreateMutexW(nullptr, FALSE, nullptr);
    ghCFGMutex = CreateMutexW(nullptr, FALSE, nullptr);
    if (ghProcessMutex && ghCFGMutex)
        return TRUE;
    CloseCfgMutexes();
    return FALSE;
}

void CloseCfgMutexes(void)
{
    if (ghCFGMutex)
        CloseHandle(ghCFGMutex);
    ghCFGMutex = nullptr;
    if (ghProcessMutex)
        CloseHandle(ghProcessMutex);
    ghProcessMutex = nullptr;
}
