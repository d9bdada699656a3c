// The configuration request: without a plug-in module no configuration is compiled or loaded
// in the modules that link the bridge.
#include "settings/oemcfg.h"

#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgglobals.h"
#include "settings/cfgstore.h"
#include "settings/devmode.h"
#include "settings/envstore.h"
#include "settings/oemftab.h"
#include "settings/oemhooks.h"

// SEAM: the settings interface's start-up call and handle hand-over join here when they land.
static HGLOBAL CfgStartup(void)
{
    LockCFGMutex();
    HGLOBAL h = GetGlobalCfgHandle();
    CfgInfo *p = h ? SecureCFGHandle(h) : nullptr;
    if (p) {
        InitializeCFGInfoHdrs(p);
        InitializeAllCFGSections(p);
        ReleaseCFGHandle(h);
    }
    UnLockCFGMutex();
    return p ? h : nullptr;
}

BOOL OpenDevConfig(PrivateDevmode *pdm)
{
    (void)pdm;
    LockCFGMutex();
    UnLockCFGMutex();
    return TRUE;
}

HGLOBAL PDDGetConfig(HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags, BOOL *pfRead)
{
    *pfRead = FALSE;
    HGLOBAL h = CfgStartup();
    if (h)
        *pfRead = DDIReadCfgFile(h, hPrinter, pdm, pbFlags);
    return h;
}

BOOL DrvSetEnvironment(PrivateDevmode *pdm)
{
    return pdm ? ENV_SetPrinterDefaults(pdm->hPrinter, pdm) : FALSE;
}

// The configuration request proper; the cache has dropped the sections of what it held.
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

// Asked from outside the cache, the request replaces what the cache holds: the old sections
// are freed first (the start-up call would only forget them), and the cache no longer claims
// to know whose configuration the block holds.
LONG WINAPI OEMGetConfig(PrivateDevmode *pdm, DWORD dwArg)
{
    if (!pdm)
        return 0;
    LockMutex(ghProcessMutex);
    DiscardDeviceInfo(pdm, FALSE);
    CfgForgetNames();
    LONG r = GetConfig(pdm, dwArg);
    UnLockMutex(ghProcessMutex);
    return r;
}

BOOL OEM_BuildConfig(PrivateDevmode *pdm, DWORD dwReason)
{
    return pdm && GetConfig(pdm, dwReason) != 0;
}
