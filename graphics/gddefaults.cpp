// Reading the printer's stored default DEVMODE.
#include "graphics/gddefaults.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envvalid.h"
#include "ui/envversion.h"

#include <string.h>

// Zeroes what a DEVMODE refers to in the process and module that set it: the device, the
// plug-in data address, the job name, the override byte, the configuration handle, the font
// substitution table and session, the long printer name, the plug-in sessions and the kept
// plug-in table. The printer handle and the copy-back target stay.
static void ClearReferences(PrivateDevmode *pdm)
{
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
}

BOOL ENV_RefreshPrinterDefaults(PrivateDevmode *pdm, HANDLE hPrinter, LPCWSTR pszName, LPCWSTR pszPath)
{
    if (!pdm)
        return FALSE;
    ClearReferences(pdm);
    ENV_SetCustDataPtr(pdm);
    pdm->hPrinter = hPrinter;
    if (pszName) {
        lstrcpynW(pdm->dmPublic.dmDeviceName, pszName, CCHDEVICENAME);
        pdm->dmPublic.dmDeviceName[CCHDEVICENAME - 1] = 0;
    }
    if (!ENV_AttachLongPrinterName(pdm, pszName))
        return FALSE;
    (void)RetrieveDeviceInfo(pdm, pszPath);
    return TRUE;
}

// The bytes of a spooler block from p to its end; 0 when p does not lie inside it.
static DWORD BytesFrom(const void *pBlock, const void *p)
{
    HGLOBAL h = GlobalHandle(pBlock);
    SIZE_T cb = h ? GlobalSize(h) : 0;
    const BYTE *b = (const BYTE *)pBlock, *q = (const BYTE *)p;
    return q >= b && q < b + cb ? (DWORD)(b + cb - q) : 0;
}

// TRUE when a copy of a stored DEVMODE is one this driver wrote for this system: private
// header and sections valid, the driver version word current.
static BOOL Usable(const PrivateDevmode *pdm)
{
    CHAR szModel[DM_MODEL_NAME_SIZE + 1] = {};
    memcpy(szModel, pdm->szModelName, DM_MODEL_NAME_SIZE);
    return pdm->dmPublic.dmDriverVersion == DriverVersion() &&
           ENV_ValidDevmode(pdm, szModel, DriverVersion()) && ENV_ValidateChkSums(pdm);
}

PrivateDevmode *ENV_GetRegDefaults(HANDLE hPrinter, LPCWSTR pszPath)
{
    PRINTER_INFO_2W *pi = (PRINTER_INFO_2W *)DRVLIB_GetPrinter(hPrinter, 2);
    if (!pi)
        return nullptr;
    PrivateDevmode *pdm = nullptr;
    const DWORD cbStored = pi->pDevMode ? BytesFrom(pi, pi->pDevMode) : 0;
    BNDREAD r;
    BR_InitAt(&r, pi->pDevMode, cbStored, offsetof(DEVMODEW, dmSize));
    const WORD dmSize = BR_U16(&r), dmDriverExtra = BR_U16(&r);
    BR_InitAt(&r, pi->pDevMode, cbStored, offsetof(PrivateDevmode, wCustDataOffset));
    const WORD wMarker = BR_U16(&r);
    const DWORD cb = (DWORD)DM_PUBLIC_SIZE + dmDriverExtra;
    if (BR_Ok(&r) && wMarker == ENV_DevmodeSize() && dmSize == DM_PUBLIC_SIZE &&
        dmDriverExtra >= DM_DRIVER_EXTRA) {
        BR_Init(&r, pi->pDevMode, cbStored);
        const BYTE *pb = BR_Take(&r, cb);
        pdm = pb ? (PrivateDevmode *)DRVLIB_AllocBlock(cb) : nullptr;
        if (pdm)
            memcpy(pdm, pb, cb);
    }
    if (pdm && !Usable(pdm)) {
        pdm->pszLongName = nullptr;  // the stored value names nothing of this process
        pdm = ENV_FreeDevmode(pdm);
    }
    if (pdm && !ENV_RefreshPrinterDefaults(pdm, hPrinter, pi->pPrinterName, pszPath))
        pdm = ENV_FreeDevmode(pdm);
    DRVLIB_FreeBlock(pi);
    return pdm;
}

PrivateDevmode *ENV_GetPrinterDefaults(HANDLE hPrinter, LPCWSTR pszPath, LPCWSTR)
{
    return ENV_GetRegDefaults(hPrinter, pszPath);
}
