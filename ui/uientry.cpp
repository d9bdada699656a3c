// Process entry point of the interface module.
#include "ui/uientry.h"
#include "ui/uidocevent.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/ddidialog.h"
#include "settings/fstable.h"
#include "settings/cfgupdate.h"
#include "settings/oemstate.h"
#include "settings/paperid.h"

HINSTANCE hMod;
CRITICAL_SECTION hSem;

// Attach fails when the configuration mutexes cannot be made: the module would run unguarded.
BOOL WINAPI DllInitialize(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        InitializeCriticalSection(&hSem);
        DisableThreadLibraryCalls(hInstance);
        ghCfg = nullptr;
        hFontSubs = nullptr;
        hMod = hInstance;
        hUIAPI = hInstance;
        if (!CreateCfgMutexes()) {
            DeleteCriticalSection(&hSem);
            return FALSE;
        }
        // Paper numbers come from the spooler's forms, adding forms the list lacks.
        CfgSetPaperIDUpdate(UpdatePaperIDs);
        // The plug-in bridge builds the configuration.
        OEM_ProcessAttach();
        UI_DocEventsAttach();
        break;
    case DLL_PROCESS_DETACH:
        // The configuration goes before the mutexes that guard it.
        FreeFontSubTable(nullptr);
        DiscardDeviceInfo(nullptr, TRUE);
        UI_DocEventsDetach();
        DDIDialogDetach();
        OEM_ProcessDetach();
        DeleteCriticalSection(&hSem);
        CloseCfgMutexes();
        break;
    default:
        break;
    }
    return TRUE;
}
