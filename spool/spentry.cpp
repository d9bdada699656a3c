// Process entry point of the spool-side module.
#include "spool/spentry.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/ddidialog.h"
#include "settings/fstable.h"
#include "settings/cfgupdate.h"
#include "settings/oemstate.h"
#include "settings/paperid.h"
#include "spool/spdev.h"

HINSTANCE ghModule;
HMODULE hCustUIDLL;
CRITICAL_SECTION UmpdSection;

// Attach fails when the configuration mutexes cannot be made: the module would run unguarded.
extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        InitializeCriticalSection(&UmpdSection);
        DisableThreadLibraryCalls(hInstance);
        ghCfg = nullptr;
        hCustUIDLL = nullptr;
        ghModule = hInstance;
        hUIAPI = hInstance;
        hFontSubs = nullptr;
        if (!CreateCfgMutexes()) {
            DeleteCriticalSection(&UmpdSection);
            return FALSE;
        }
        // Paper numbers come from the spooler's forms, adding forms the list lacks.
        CfgSetPaperIDUpdate(UpdatePaperIDs);
        // The plug-in bridge builds the configuration.
        OEM_ProcessAttach();
        SPL_DeviceAttach();
        break;
    case DLL_PROCESS_DETACH:
        // The configuration goes before the mutexes that guard it.
        FreeFontSubTable(nullptr);
        DiscardDeviceInfo(nullptr, TRUE);
        SPL_DeviceDetach();
        DDIDialogDetach();
        OEM_ProcessDetach();
        CloseCfgMutexes();
        DeleteCriticalSection(&UmpdSection);
        break;
    default:
        break;
    }
    return TRUE;
}
