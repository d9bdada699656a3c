// Process entry point of the graphics module.
#include "graphics/gdentry.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"

HINSTANCE ghInstance;

// Attach creates the configuration mutexes; without them the module cannot guard its
// configuration, so attach fails rather than run unguarded.
BOOL WINAPI
DllEntryPoint(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        ghCfg = nullptr;
        if (!CreateCfgMutexes())
            return FALSE;
        ghInstance = hInstance;
        break;
    case DLL_PROCESS_DETACH:
        // The configuration goes before the mutexes that guard it.
        DiscardDeviceInfo(nullptr, TRUE);
        CloseCfgMutexes();
        ghInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}
