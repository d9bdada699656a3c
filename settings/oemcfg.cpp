// The configuration request: without a plug-in module no configuration is compiled or loaded
// in the modules that link the bridge.
#include "settings/oemcfg.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgglobals.h"
#include "settings/cfgstore.h"
#include "settings/ddistartup.h"
#include "settings/devmode.h"
#include "settings/envstore.h"
#include "settings/oemftab.h"
#include "settings/oemhooks.h"

BOOL OpenDevConfig(PrivateDevmode *pdm)
{
    LockCFGMutex();
    (void)DDISetCfgHandle(pdm, ghCfg);
    UnLockCFGMutex();
    return TRUE;
}

HGLOBAL PDDGetConfig(HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags, BOOL *pfRead)
{
    *pfRead = FALSE;
    HGLOBAL h = DDIStartup();
    if (h)
        *pfRead = DDIReadCfgFile(h, hPrinter, pdm, pbFlags);
    return h;
}

BOOL DrvSetEnvironment(PrivateDevmode *pdm)
{
    return pdm ? ENV_SetPrinterDefaults(pdm->hPrinter, pdm) : FALSE;
}

// The configuration request proper: the start-up call, the read, then the plug-in's say.
static LONG GetConfig(PrivateDevmode *pdm, DWORD dwArg)
{
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return 0;
    BOOL fRead = FALSE;
    pdm->hCfg = PDDGetConfig(pdm->hPrinter, pdm, &pdm->bCfgFlags, &fRead);
    LONG r = t->pfnGetConfig ? t->pfnGetConfig(pdm, dwArg) : 1;
    FreeFunctionTable(t, FALSE);
    // A configuration that could not be read is not usable, whatever the plug-in says.
    return fRead ? r : 0;
}

// Asked from outside the cache, the request replaces what the cache holds, so the cache no
// longer claims to know whose configuration the block holds.
LONG WINAPI OEMGetConfig(PrivateDevmode *pdm, DWORD dwArg)
{
    if (!pdm)
        return 0;
    LockMutex(ghProcessMutex);
    CfgForgetNames();
    LONG r = GetConfig(pdm, dwArg);
    UnLockMutex(ghProcessMutex);
    return r;
}

BOOL OEM_BuildConfig(PrivateDevmode *pdm, LPCWSTR *, DWORD dwReason)
{
    return pdm && GetConfig(pdm, dwReason) != 0;
}
