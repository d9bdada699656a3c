// The plug-in bridge's lock and its start and end in a module.
#include "settings/oemstate.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/cfgcache.h"
#include "settings/oemcfg.h"
#include "settings/oemdevwr.h"
#include "settings/oemftab.h"

FTAB *hOEMDLL[2];

static CRITICAL_SECTION s_csBridge;
static BOOL s_fBridge;

void OEM_ProcessAttach(void)
{
    if (!s_fBridge) {
        InitializeCriticalSection(&s_csBridge);
        s_fBridge = TRUE;
    }
    hOEMDLL[OEM_SHEET_DOC] = nullptr;
    hOEMDLL[OEM_SHEET_DEV] = nullptr;
    CfgSetConfigBuilder(OEM_BuildConfig);
}

// Whatever the bridge still holds goes with the module: no plug-in stays loaded behind it.
void OEM_ProcessDetach(void)
{
    CfgSetConfigBuilder(nullptr);
    hOEMDLL[OEM_SHEET_DOC] = nullptr;
    hOEMDLL[OEM_SHEET_DEV] = nullptr;
    FTAB_ReleaseAll();
    FreeDevWrite(nullptr);
    if (s_fBridge) {
        DeleteCriticalSection(&s_csBridge);
        s_fBridge = FALSE;
    }
}

// Before attach (and after detach) nothing else runs in the module, so there is nothing to
// guard against.
void OEM_Lock(void)
{
    if (s_fBridge)
        EnterCriticalSection(&s_csBridge);
}

void OEM_Unlock(void)
{
    if (s_fBridge)
        LeaveCriticalSection(&s_csBridge);
}
