// The stored printer default: reading it back, refreshing its run-time fields, and getting
// the defaults under the defaults section.
#include "ui/envdefault.h"

#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envstore.h"
#include "settings/oemhooks.h"
#include "ui/uientry.h"

#include <string.h>

PrivateDevmode *ClearReferences(PrivateDevmode *pdm)
{
    if (!pdm)
        return nullptr;
    pdm->pDevice = nullptr;
    pdm->pCustData = nullptr;
    pdm->hJobName = nullptr;
    pdm->bOverride = 0;
    pdm->hCfg = nullptr;
    pdm->hFontSubTable = nullptr;
    pdm->bFontSubOpen = 0;
    pdm->cFontSubDevFaces = 0;
    pdm->cFontSubHostFaces = 0;
    pdm->pFontSubDevNames = nullptr;
    pdm->pFontSubHostNames = nullptr;
    pdm->pFontSubIndex = nullptr;
    pdm->pszLongName = nullptr;
    pdm->hSession = nullptr;
    pdm->hSavedSession = nullptr;
    pdm->pFuncTable = nullptr;
    return pdm;
}

BOOL ENV_RefreshPrinterDefaults(PrivateDevmode *pdm, HANDLE hPrinter, LPCWSTR pszPrinterName,
                                LPCWSTR pszPath)
{
    if (!pdm || !pszPrinterName)
        return FALSE;
    ClearReferences(pdm);
    ENV_SetCustDataPtr(pdm);
    pdm->hPrinter = hPrinter;
    WCHAR *d = pdm->dmPublic.dmDeviceName;
    memset(d, 0, sizeof pdm->dmPublic.dmDeviceName);
    for (int i = 0; i < CCHDEVICENAME - 1 && pszPrinterName[i]; i++)
        d[i] = pszPrinterName[i];
    if (!ENV_AttachLongPrinterName(pdm, pszPrinterName))
        return FALSE;
    (void)RetrieveDeviceInfo(pdm, pszPath);
    (void)OEMReadCustData(pdm);
    return TRUE;
}

// The stored DEVMODE of a level-2 record, as the spooler's block holds it: a reader over its
// bytes when they are a whole driver DEVMODE, NULL otherwise.
static const BYTE *StoredDevmode(const PRINTER_INFO_2W *pi, DWORD *pcb)
{
    HGLOBAL h = pi->pDevMode ? GlobalHandle(pi) : nullptr;
    if (!h)
        return nullptr;
    const SIZE_T cbBlock = GlobalSize(h);
    const BYTE *base = (const BYTE *)pi, *p = (const BYTE *)pi->pDevMode;
    if (p < base || (SIZE_T)(p - base) >= cbBlock)
        return nullptr;
    BNDREAD r;
    BR_Init(&r, p, (DWORD)(cbBlock - (SIZE_T)(p - base)));
    BR_Skip(&r, offsetof(DEVMODEW, dmSize));
    const WORD cbPublic = BR_U16(&r), cbExtra = BR_U16(&r);
    BR_Skip(&r, DM_PUBLIC_SIZE - offsetof(DEVMODEW, dmFields));
    const WORD wMarker = BR_U16(&r);
    BR_Skip(&r, offsetof(PrivateDevmode, cbCustData) - offsetof(PrivateDevmode, wHeaderEnd));
    const DWORD cbCust = BR_U32(&r);
    const DWORD cb = (DWORD)cbPublic + cbExtra;
    // Only a whole driver DEVMODE: its plug-in data as long as it says, inside the record.
    BR_Init(&r, p, (DWORD)(cbBlock - (SIZE_T)(p - base)));
    if (!BR_Skip(&r, cb) || wMarker != DM_CUSTDATA_OFFSET || cbPublic != DM_PUBLIC_SIZE ||
        cbExtra < DM_DRIVER_EXTRA || cbCust != (DWORD)cbExtra - DM_DRIVER_EXTRA)
        return nullptr;
    *pcb = cb;
    return p;
}

PrivateDevmode *ENV_GetRegDefaults(HANDLE hPrinter, LPCWSTR pszPath)
{
    PRINTER_INFO_2W *pi = (PRINTER_INFO_2W *)DRVLIB_GetPrinter(hPrinter, 2);
    if (!pi)
        return nullptr;
    DWORD cb = 0;
    const BYTE *pStored = pi->pPrinterName ? StoredDevmode(pi, &cb) : nullptr;
    PrivateDevmode *pdm = nullptr;
    if (pStored) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
        pdm = h ? (PrivateDevmode *)GlobalLock(h) : nullptr;
        if (!pdm) {
            GlobalFree(h);
        } else {
            memcpy(pdm, pStored, cb);
            // A dialog's copy-back target of another process is never followed.
            pdm->pCopyBack = nullptr;
            if (!ENV_RefreshPrinterDefaults(pdm, hPrinter, pi->pPrinterName, pszPath))
                pdm = ENV_FreeDevmode(pdm);
        }
    }
    DRVLIB_FreeBlock(pi);
    return pdm;
}

PrivateDevmode *ENV_GetPrinterDefaults(HANDLE hPrinter, LPCWSTR pszPath, LPCWSTR)
{
    if (!TryEnterCriticalSection(&hSem))
        return ENV_MakePrinterDefaults(hPrinter);
    PrivateDevmode *pdm = ENV_GetRegDefaults(hPrinter, pszPath);
    if (!pdm || pdm->dmPublic.dmDriverVersion != DriverVersion()) {
        ENV_FreeDevmode(pdm);
        pdm = ENV_MakePrinterDefaults(hPrinter);
        if (pdm)
            (void)ENV_SetPrinterDefaults(hPrinter, pdm);
    }
    LeaveCriticalSection(&hSem);
    return pdm;
}
