// The printer's default DEVMODE and the user-mode driver name in its printer data.
#include "settings/envstore.h"

#include "platform/kernel/plat_string.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/oemhooks.h"

BOOL ENV_SetPrinterDefaults(HANDLE hPrinter, PrivateDevmode *pdm)
{
    return ENV_SetRegDefaults(hPrinter, pdm);
}

BOOL ENV_SetRegDefaults(HANDLE hPrinter, PrivateDevmode *pdm)
{
    if (!pdm)
        return FALSE;
    ENV_SetChkSums(pdm);
    (void)StoreDefaultDevmode(pdm, hPrinter);
    (void)OEMWriteCustData(pdm);
    return Reg_CreateUMPDKey(hPrinter, pdm, TRUE);
}

BOOL StoreDefaultDevmode(PrivateDevmode *pdm, HANDLE hPrinter)
{
    if (!pdm)
        return FALSE;
    PRINTER_INFO_2W *p = (PRINTER_INFO_2W *)DRVLIB_GetPrinter(hPrinter, 2);
    if (!p)
        return FALSE;
    p->pDevMode = &pdm->dmPublic;
    BOOL ok = SetPrinterW(hPrinter, 2, (const BYTE *)p, 0);
    DRVLIB_FreeBlock(p);
    return ok;
}

BOOL Reg_CreateUMPDKey(HANDLE hPrinter, PrivateDevmode *pdm, BOOL fForce)
{
    if (DRVLIB_IsWin2000OrLater(DRVLIB_GetWindowsVersion())) {
        DRIVER_INFO_2W *d = (DRIVER_INFO_2W *)DRVLIB_GetPrinterDriver(hPrinter, 2);
        const BOOL fUserMode = d && d->cVersion >= 3;
        DRVLIB_FreeBlock(d);
        if (fUserMode) {
            BOOL ok = StoreUMPDNameAtKey(hPrinter, pdm, nullptr, ENV_UMPD_STUB, fForce);
            if (ok && pdm && (pdm->wEmulation & ~DMEMU_RENDERER & DMEMU_POSTSCRIPT))
                ok = StoreUMPDNameAtKey(hPrinter, pdm, nullptr, nullptr, fForce);
            return ok;
        }
    }
    return StoreUMPDNameAtKey(hPrinter, pdm, nullptr, nullptr, fForce);
}

// Whether a stored value (cb bytes, text up to a terminator or its end) is the name, in any
// case and of the same length.
static BOOL SameName(const WCHAR *pStored, DWORD cb, LPCWSTR pszName)
{
    const int cchStored = (int)(cb / sizeof(WCHAR));
    int n = 0;
    while (n < cchStored && pStored[n])
        n++;
    return n == lstrlenW(pszName) && PLAT_StrCmpNIW(pStored, pszName, n) == 0;
}

BOOL StoreUMPDNameAtKey(HANDLE hPrinter, PrivateDevmode *pdm, LPCWSTR pszValue, LPCWSTR pszModule,
                        BOOL fForce)
{
    if (!pszValue || !pszValue[0])
        pszValue = ENV_UMPD_VALUE;
    WCHAR szModule[CFG_PLUGIN_NAME_MAX + 1];
    if (!pszModule || !pszModule[0]) {
        if (!pdm || GetPlugInName(pdm, szModule, CFG_PLUGIN_NAME_MAX + 1) <= 0)
            return FALSE;
        pszModule = szModule;
    }
    if (!fForce) {
        DWORD dwType = 0, cb = 0;
        WCHAR *pStored = (WCHAR *)DRVLIB_GetPrinterData(hPrinter, pszValue, &dwType, &cb);
        const BOOL fSame = pStored && SameName(pStored, cb, pszModule);
        DRVLIB_FreeBlock(pStored);
        if (fSame)
            return TRUE;
    }
    const DWORD cb = ((DWORD)lstrlenW(pszModule) + 1) * sizeof(WCHAR);
    const DWORD err = DRVLIB_SetPrinterData(hPrinter, pszValue, REG_SZ, pszModule, cb);
    return err == NO_ERROR || err == ERROR_ACCESS_DENIED;
}
