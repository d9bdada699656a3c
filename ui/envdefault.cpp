// Building the printer-default DEVMODE.
#include "ui/envdefault.h"

#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/cfgstore.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/oemhooks.h"
#include "ui/drvcc.h"
#include "ui/envdeffields.h"
#include "ui/uicfgopts.h"
#include "ui/uicfgvalues.h"

#include <string.h>

// The printer name into dmDeviceName: its first 31 characters and a terminator.
static void PutDeviceName(PrivateDevmode *pdm, LPCWSTR pszName)
{
    WCHAR *d = pdm->dmPublic.dmDeviceName;
    memset(d, 0, sizeof pdm->dmPublic.dmDeviceName);
    for (int i = 0; i < CCHDEVICENAME - 1 && pszName[i]; i++)
        d[i] = pszName[i];
}

BOOL ENV_MakeRegDefaults(HANDLE hPrinter, PrivateDevmode *pdm, DWORD cbSize, LPCWSTR pszPrinterName)
{
    if (!pszPrinterName || !pdm || cbSize < DM_CUSTDATA_OFFSET)
        return FALSE;
    memset(pdm, 0, DM_CUSTDATA_OFFSET);
    pdm->wCustDataOffset = DM_CUSTDATA_OFFSET;
    InitializeDMInfoHdrs(pdm);
    pdm->wHeaderEnd = DM_HEADER_END;
    pdm->hPrinter = hPrinter;

    PutDeviceName(pdm, pszPrinterName);
    if (!ENV_AttachLongPrinterName(pdm, pszPrinterName))
        return FALSE;

    DEVMODEW &d = pdm->dmPublic;
    d.dmDriverVersion = DriverVersion();
    d.dmSpecVersion = DM_SPECVERSION;
    d.dmSize = DM_PUBLIC_SIZE;
    d.dmScale = 100;
    d.dmDriverExtra = (WORD)(cbSize - DM_PUBLIC_SIZE);

    // The plug-in's size is asked again; an answer other than the block's is never written.
    const LONG cbTotal = OEMTotalDevmodeSize(pszPrinterName, (DWORD)(UINT_PTR)hPrinter);
    if (cbTotal <= 0 || (DWORD)cbTotal != cbSize)
        return FALSE;
    d.dmFields = DEF_DMFIELDS;
    pdm->cbCustData = (DWORD)cbTotal - DM_CUSTDATA_OFFSET;
    ENV_SetCustDataPtr(pdm);
    pdm->hdrTerminal.sDataSize = (SHORT)(WORD)pdm->cbCustData;

    WCHAR szPath[CFG_PATH_SIZE];
    if (!GetCfgFileName(hPrinter, pdm, szPath, CFG_PATH_SIZE))
        szPath[0] = 0;
    if (!RetrieveDeviceInfo(pdm, szPath))
        return FALSE;

    GetModelName(pdm);
    DefaultResolution(pdm);
    DefaultPaperTray(pdm);
    DefaultPaperSize(pdm);
    DefaultEmulation(pdm);
    DefaultDuplex(pdm);
    DefaultCollate(pdm);
    DefaultOutputFlags(pdm);
    DefaultFontSize(pdm);
    DefaultEnvironmentVars(pdm);
    DefaultDMFlags(pdm);
    DefaultFontOptions(pdm);
    DefaultICMOptions(pdm);
    DefaultNup(pdm);

    if (!OEMInitCustData(pdm))
        return FALSE;

    d.dmOrientation = DMORIENT_PORTRAIT;
    d.dmTTOption = DMTT_DOWNLOAD;
    d.dmCopies = 1;
    // A monochrome printer's defaults say monochrome: colour there is what the spooler's check
    // of a job refuses, so defaults asking for it would hold every job printed with them.
    const BOOL fColour = IsColorDevice(pdm);
    d.dmColor = fColour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    d.dmFields |= DM_COLOR;
    if (!fColour)
        pdm->lHTPatternSize = PickDefaultHTPatSize(d.dmPrintQuality, d.dmYResolution, FALSE);
    (void)DRVCC_SetDefaultCorrection(pdm, &pdm->lColorPreset);

    pdm->wPrivVersion = DM_PRIV_VERSION;
    DefaultEmulation(pdm);
    pdm->bNup = DEF_NUP_BYTE;
    pdm->bTTDownload = 0;
    pdm->wWinVersion = (WORD)DRVLIB_GetWindowsVersion();
    pdm->bDrvMajor = DEF_DRV_MAJOR;
    pdm->bDrvMinor = DEF_DRV_MINOR;
    pdm->wDrvBuild = DEF_DRV_BUILD;
    pdm->bPaperSourceCtl = 0;
    pdm->iFirstSheetTray = pdm->iTray;

    (void)GetCfgLayoutOptions(pdm);
    (void)GetCfgOneUpBinderOptions(pdm);
    ENV_SetChkSums(pdm);
    return TRUE;
}

PrivateDevmode *ENV_MakePrinterDefaults(HANDLE hPrinter)
{
    PRINTER_INFO_2W *pi = (PRINTER_INFO_2W *)DRVLIB_GetPrinter(hPrinter, 2);
    if (!pi)
        return nullptr;
    PrivateDevmode *pdm = nullptr;
    const LONG cb = pi->pPrinterName ? OEMTotalDevmodeSize(pi->pPrinterName, (DWORD)(UINT_PTR)hPrinter) : 0;
    if (cb >= (LONG)DM_CUSTDATA_OFFSET) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)cb);
        pdm = h ? (PrivateDevmode *)GlobalLock(h) : nullptr;
        if (!pdm)
            GlobalFree(h);
        else if (!ENV_MakeRegDefaults(hPrinter, pdm, (DWORD)cb, pi->pPrinterName))
            pdm = ENV_FreeDevmode(pdm);
    }
    DRVLIB_FreeBlock(pi);
    return pdm;
}
