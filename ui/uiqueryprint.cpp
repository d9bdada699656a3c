// The spooler's check of a job's DEVMODE.
#include "ui/uiqueryprint.h"

#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/devmode.h"
#include "settings/envmem.h"
#include "ui/envdefault.h"
#include "ui/uicfgvalues.h"

#include <string.h>

// Bytes of the public part up to and with the last field tested.
#define QUERYPRINT_PUBLIC_MIN offsetof(DEVMODEW, dmYResolution)

// 1 when the printer's configuration is a colour one; 0 when it is not or cannot be had.
static BOOL PrinterPrintsColour(HANDLE hPrinter)
{
    PrivateDevmode *pdm = ENV_GetPrinterDefaults(hPrinter, nullptr, nullptr);
    if (!pdm)
        return FALSE;
    const BOOL f = IsColorDevice(pdm) != 0;
    ENV_FreeDevmode(pdm);
    return f;
}

// The private part of a driver DEVMODE is the fixed part and the plug-in data its header counts.
// Rejecting the data would refuse every job of a plug-in that keeps some, so a DEVMODE of the
// current layout whose private header counts exactly the extra bytes passes as well.
static BOOL DriverExtraFits(BNDREAD whole, WORD dmSize, WORD dmDriverExtra)
{
    if (dmDriverExtra == 0 || (LONG)dmDriverExtra == DM_CUSTDATA_OFFSET - (LONG)dmSize)
        return TRUE;
    if (dmSize != DM_PUBLIC_SIZE || dmDriverExtra <= DM_DRIVER_EXTRA)
        return FALSE;
    BR_Skip(&whole, DM_PUBLIC_SIZE);
    const WORD wMarker = BR_U16(&whole);
    (void)BR_U16(&whole);
    const DWORD cbCustData = BR_U32(&whole);
    return BR_Ok(&whole) && wMarker == DM_CUSTDATA_OFFSET && cbCustData == (DWORD)dmDriverExtra - DM_DRIVER_EXTRA;
}

LONG CheckDevModeFields(const DEVMODEW *pdm, HANDLE hPrinter)
{
    if (!pdm)
        return QUERYPRINT_OK;
    BNDREAD r;
    BR_Init(&r, pdm, offsetof(DEVMODEW, dmFields));
    BR_Skip(&r, offsetof(DEVMODEW, dmSize));
    const WORD dmSize = BR_U16(&r), dmDriverExtra = BR_U16(&r);
    if (!BR_Ok(&r) || dmSize < QUERYPRINT_PUBLIC_MIN)
        return QUERYPRINT_BAD_DRIVER_EXTRA;
    BNDREAD whole;
    BR_Init(&whole, pdm, (DWORD)dmSize + dmDriverExtra);
    DEVMODEW d;
    memset(&d, 0, sizeof d);
    BNDREAD pub = whole;
    (void)BR_Read(&pub, &d, dmSize < sizeof d ? dmSize : (DWORD)sizeof d);

    if (d.dmOrientation != DMORIENT_PORTRAIT && d.dmOrientation != DMORIENT_LANDSCAPE)
        return QUERYPRINT_BAD_ORIENTATION;
    if ((d.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH) &&
        (d.dmPaperLength == 0 || d.dmPaperWidth == 0))
        return QUERYPRINT_BAD_PAPER_SIZE;
    if (d.dmScale < 1 || d.dmScale > 1000)
        return QUERYPRINT_BAD_SCALE;
    if (d.dmCopies < 1 || d.dmCopies > 9999)
        return QUERYPRINT_BAD_COPIES;
    if (d.dmColor != DMCOLOR_MONOCHROME && d.dmColor != DMCOLOR_COLOR)
        return QUERYPRINT_BAD_COLOR;
    if (d.dmColor == DMCOLOR_COLOR && !PrinterPrintsColour(hPrinter))
        return QUERYPRINT_NOT_COLOR_DEVICE;
    if (d.dmDuplex != DMDUP_SIMPLEX && d.dmDuplex != DMDUP_VERTICAL && d.dmDuplex != DMDUP_HORIZONTAL)
        return QUERYPRINT_BAD_DUPLEX;
    if (!DriverExtraFits(whole, dmSize, dmDriverExtra))
        return QUERYPRINT_BAD_DRIVER_EXTRA;
    if (d.dmPrintQuality < 0)
        return QUERYPRINT_BAD_PRINTQUALITY;
    return QUERYPRINT_OK;
}

BOOL WINAPI DevQueryPrintEx(DEVQUERYPRINT_INFO *pInfo)
{
    if (!pInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!pInfo->pDevMode)
        return TRUE;
    const LONG code = CheckDevModeFields(pInfo->pDevMode, pInfo->hPrinter);
    if (code == QUERYPRINT_OK)
        return TRUE;
    SetLastError((DWORD)code);
    return FALSE;
}
