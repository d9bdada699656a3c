// The spooler's printer events.
#include "ui/uievent.h"

#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/devmode.h"
#include "settings/envmem.h"
#include "settings/envstore.h"
#include "settings/oemhooks.h"
#include "ui/envdefault.h"
#include "ui/uientry.h"
#include "ui/uiforms.h"

static BOOL InitializePrinter(LPCWSTR pszPrinterName)
{
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(pszPrinterName, &h, &all))
        return TRUE;
    // The printer's description may have changed: the next use reloads the configuration.
    LockMutex(ghProcessMutex);
    CfgForgetNames();
    UnLockMutex(ghProcessMutex);
    const BOOL fEntered = TryEnterCriticalSection(&hSem);
    PrivateDevmode *pdm = ENV_MakePrinterDefaults(h);
    if (!pdm) {
        if (fEntered)
            LeaveCriticalSection(&hSem);
        ClosePrinter(h);
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (fEntered) {
        (void)ENV_SetPrinterDefaults(h, pdm);
        LeaveCriticalSection(&hSem);
    }
    (void)AddPrinterForms(pdm, h);
    (void)OEMDevInstall(pdm, pdm->pszLongName ? pdm->pszLongName : pdm->dmPublic.dmDeviceName, h, hMod);
    ENV_FreeDevmode(pdm);
    ClosePrinter(h);
    return TRUE;
}

BOOL WINAPI DrvPrinterEvent(LPCWSTR pszPrinterName, INT iDriverEvent, DWORD dwFlags, LPARAM lParam)
{
    switch (iDriverEvent) {
    case PRINTER_EVENT_INITIALIZE:
        return InitializePrinter(pszPrinterName);
    case PRINTER_EVENT_DELETE:
        (void)OEMDevDelete(pszPrinterName, (DWORD)iDriverEvent, dwFlags, lParam);
        return TRUE;
    default:
        return TRUE;
    }
}
