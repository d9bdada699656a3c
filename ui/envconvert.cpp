// DEVMODEs copied between layouts.
#include "ui/envconvert.h"

#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/devmode.h"
#include "settings/envchk.h"
#include "settings/envcopy.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/oemhooks.h"
#include "ui/envdefault.h"
#include "ui/envinput.h"

#include <string.h>

// The public bytes every DEVMODE has: up to and with dmDriverExtra, and dmFields.
#define DM_MIN_PUBLIC 72
// An NT 3.51 client's public part is this much shorter.
#define DM_351_SHORTER 32
#define DM_351_SPECVERSION 0x320
#define DM_351_DRIVERVERSION 0x350

static DWORD Total(const DEVMODEW *pdm)
{
    return (DWORD)pdm->dmSize + pdm->dmDriverExtra;
}

// A whole driver DEVMODE: the current public part, the marker, and its private part.
static BOOL WholePrivate(const DEVMODEW *pdm)
{
    return pdm->dmSize == DM_PUBLIC_SIZE && Total(pdm) >= DM_CUSTDATA_OFFSET &&
           ((const PrivateDevmode *)pdm)->wCustDataOffset == DM_CUSTDATA_OFFSET;
}

LONG ConvertDevmode(const DEVMODEW *pdmSrc, DEVMODEW *pdmDst)
{
    const WORD wVersion = CheckDevmodeVersion(pdmDst);
    if (!CheckDevmodeVersion(pdmSrc) || !wVersion || pdmSrc->dmSize < DM_MIN_PUBLIC ||
        pdmDst->dmSize < DM_MIN_PUBLIC)
        return -1;
    const WORD wDriverVersion = pdmDst->dmDriverVersion, cbSize = pdmDst->dmSize, cbExtra = pdmDst->dmDriverExtra;
    const WORD n = pdmSrc->dmSize < cbSize ? pdmSrc->dmSize : cbSize;
    memmove(pdmDst, pdmSrc, n);
    pdmDst->dmSpecVersion = wVersion;
    pdmDst->dmDriverVersion = wDriverVersion;
    pdmDst->dmSize = cbSize;
    pdmDst->dmDriverExtra = cbExtra;
    if (WholePrivate(pdmDst)) {
        if (WholePrivate(pdmSrc))
            (void)ENV_MergeSections((const PrivateDevmode *)pdmSrc, (PrivateDevmode *)pdmDst);
        ENV_SetChkSums((PrivateDevmode *)pdmDst);
    }
    return (LONG)cbExtra + n;
}

// The sizes of the output a working DEVMODE makes in a template's layout: the template's
// where they are smaller.
static DEVMODEW OutLayout(const DEVMODEW &w, const DEVMODEW &t)
{
    DEVMODEW o = {};
    const BOOL fSmallerPublic = t.dmSize != 0 && t.dmSize < w.dmSize;
    o.dmSpecVersion = fSmallerPublic ? t.dmSpecVersion : w.dmSpecVersion;
    o.dmSize = fSmallerPublic ? t.dmSize : w.dmSize;
    // The driver data follow the template's whenever it has less, none included: the output
    // holds no more than the template does.
    const BOOL fSmallerExtra = t.dmDriverExtra < w.dmDriverExtra;
    o.dmDriverVersion = fSmallerExtra ? t.dmDriverVersion : w.dmDriverVersion;
    o.dmDriverExtra = fSmallerExtra ? t.dmDriverExtra : w.dmDriverExtra;
    return o;
}

DWORD ConvertDevmodeOutSize(const PrivateDevmode *pdmWork, const DEVMODEW *pdmTemplate)
{
    if (!pdmWork)
        return 0;
    if (!pdmTemplate)
        return Total(&pdmWork->dmPublic);
    const DEVMODEW o = OutLayout(pdmWork->dmPublic, *pdmTemplate);
    const DWORD cbOut = Total(&o);
    return cbOut > Total(pdmTemplate) || o.dmSize < DM_MIN_PUBLIC ? 0 : cbOut;
}

BOOL ConvertDevmodeOut(const PrivateDevmode *pdmWork, const DEVMODEW *pdmTemplate, DEVMODEW *pdmOut)
{
    if (!pdmWork || !pdmOut)
        return FALSE;
    const DEVMODEW &w = pdmWork->dmPublic;
    if (!pdmTemplate) {
        ENV_DupeDevmode((PrivateDevmode *)pdmOut, pdmWork, Total(&w));
        return TRUE;
    }
    const DEVMODEW o = OutLayout(w, *pdmTemplate);
    const DWORD cbOut = ConvertDevmodeOutSize(pdmWork, pdmTemplate);
    if (!cbOut)
        return FALSE;
    pdmOut->dmSpecVersion = o.dmSpecVersion;
    pdmOut->dmDriverVersion = o.dmDriverVersion;
    pdmOut->dmSize = o.dmSize;
    pdmOut->dmDriverExtra = o.dmDriverExtra;
    // The private header from the end of the output's public part, as far as the output goes.
    const DWORD end = cbOut < DM_HEADER_END ? cbOut : DM_HEADER_END;
    if (o.dmSize < end)
        memcpy((BYTE *)pdmOut + o.dmSize, (const BYTE *)pdmWork + o.dmSize, end - o.dmSize);
    if (cbOut >= DM_CUSTDATA_OFFSET) {
        PrivateDevmode *p = (PrivateDevmode *)pdmOut;
        InitializeDMInfoHdrs(p);
        p->hdrTerminal.sDataSize = (SHORT)(WORD)p->cbCustData;
    }
    return ConvertDevmode(&w, pdmOut) > 0;
}

static LONG Fail(DWORD err)
{
    SetLastError(err);
    return CONVERT_FAILED;
}

// A short buffer: the size needed, reported.
static LONG Short(LONG *pcbNeeded, LONG cbNeeded)
{
    *pcbNeeded = cbNeeded;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
}

LONG CommonDrvConvertDevmode(LPCWSTR pszPrinterName, const DEVMODEW *pdmIn, DEVMODEW *pdmOut, LONG *pcbNeeded,
                             DWORD fMode)
{
    if (!pcbNeeded)
        return Fail(ERROR_INVALID_PARAMETER);
    switch (fMode) {
    case CDM_CONVERT:
        if (!pdmIn || !pdmOut || *pcbNeeded < 0 || Total(pdmOut) > (DWORD)*pcbNeeded ||
            ConvertDevmode(pdmIn, pdmOut) <= 0)
            return Fail(ERROR_INVALID_PARAMETER);
        *pcbNeeded = (LONG)Total(pdmOut);
        return CONVERT_DONE;
    case CDM_CONVERT351: {
        if (!pdmIn || pdmIn->dmSize < DM_MIN_PUBLIC + DM_351_SHORTER)
            return Fail(ERROR_INVALID_PARAMETER);
        const LONG cbNeeded = (LONG)Total(pdmIn) - DM_351_SHORTER;
        if (!pdmOut || *pcbNeeded < cbNeeded)
            return Short(pcbNeeded, cbNeeded);
        // The old public part, then the driver's data after it, and never more than needed.
        pdmOut->dmSize = (WORD)(pdmIn->dmSize - DM_351_SHORTER);
        pdmOut->dmSpecVersion = DM_351_SPECVERSION;
        pdmOut->dmDriverVersion = DM_351_DRIVERVERSION;
        pdmOut->dmDriverExtra = pdmIn->dmDriverExtra;
        if (ConvertDevmode(pdmIn, pdmOut) <= 0)
            return Fail(ERROR_INVALID_PARAMETER);
        memcpy((BYTE *)pdmOut + pdmOut->dmSize, (const BYTE *)pdmIn + pdmIn->dmSize, pdmIn->dmDriverExtra);
        *pcbNeeded = cbNeeded;
        return CONVERT_DONE;
    }
    case CDM_DRIVER_DEFAULT: {
        const LONG cbNeeded = (WORD)(DM_CUSTDATA_OFFSET + OEMGetCustDataSize(pszPrinterName));
        if (!pdmOut || *pcbNeeded < cbNeeded)
            return Short(pcbNeeded, cbNeeded);
        *pcbNeeded = cbNeeded;
        return CONVERT_FILL_DEFAULTS;
    }
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
}

BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW *pdmIn, DEVMODEW *pdmOut, LONG *pcbNeeded, DWORD fMode)
{
    const LONG cbGiven = pcbNeeded ? *pcbNeeded : 0;
    const LONG r = CommonDrvConvertDevmode(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
    if (r != CONVERT_FILL_DEFAULTS)
        return r == CONVERT_DONE;
    HANDLE h = nullptr;
    if (!OpenPrinterW(pPrinterName, &h, nullptr))
        return FALSE;
    PrivateDevmode *pdm = ENV_GetPrinterDefaults(h, nullptr, pPrinterName);
    ClosePrinter(h);
    if (!pdm) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    const DWORD cb = ENV_DevmodeTotal(pdm);
    BOOL ok = FALSE;
    if (cb > (DWORD)cbGiven) {
        *pcbNeeded = (LONG)cb;
    } else {
        ENV_DupeDevmode((PrivateDevmode *)pdmOut, pdm, cb);
        // The run-time section is this process's: it never leaves with the copy.
        PrivateDevmode *out = (PrivateDevmode *)pdmOut;
        memset(&out->hPrinter, 0, DMHDR_OFFSET_TERMINAL - offsetof(PrivateDevmode, hPrinter));
        ENV_SetChkSums(out);
        *pcbNeeded = (LONG)cb;
        ok = TRUE;
    }
    ENV_FreeDevmode(pdm);
    if (!ok)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return ok;
}
