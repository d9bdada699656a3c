// The driver installed anew over a printer.
#include "ui/uiupgrade.h"

#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/envmem.h"
#include "ui/envdefault.h"

BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo)
{
    const DRIVER_UPGRADE_INFO_1W *pInfo = (const DRIVER_UPGRADE_INFO_1W *)pDriverUpgradeInfo;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (dwLevel != 1 || !pInfo || !pInfo->pPrinterName || !OpenPrinterW(pInfo->pPrinterName, &h, &all)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PrivateDevmode *pdm = ENV_GetPrinterDefaults(h, nullptr, pInfo->pPrinterName);
    ClosePrinter(h);
    if (!pdm) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    ENV_FreeDevmode(pdm);
    return TRUE;
}
