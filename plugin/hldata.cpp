// The plug-in's settings in the DEVMODE and with the printer.
#include "plugin/hldata.h"
#include "plugin/hlplug.h"

#include "platform/kernel/plat_bndread.h"
#include "platform/spooler/plat_spool.h"
#include "settings/devmode.h"

#include <string.h>

// The data the settings interface names, when the DEVMODE's public sizes hold a whole record
// there.
HLDATA *HL_Data(PrivateDevmode *pdm)
{
    BYTE *p = pdm ? HL_CustData(pdm) : nullptr;
    if (!p)
        return nullptr;
    const DEVMODEW *pub = (const DEVMODEW *)pdm;
    const size_t total = (size_t)pub->dmSize + pub->dmDriverExtra;
    const size_t offset = (size_t)(p - (BYTE *)pdm);
    return offset + sizeof(HLDATA) <= total ? (HLDATA *)p : nullptr;
}

void HL_Defaults(HLDATA *p)
{
    memset(p, 0, sizeof *p);
    p->dwSignature = HL_SIGNATURE;
    p->wVersion = HL_VERSION;
    p->wDensity = HL_DENSITY_DEFAULT;
}

static BOOL KeyChar(CHAR c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

BOOL HL_Valid(const HLDATA *p)
{
    if (p->dwSignature != HL_SIGNATURE || p->wVersion != HL_VERSION || (p->wFlags & ~HLF_ALL) ||
        p->wDensity < HL_DENSITY_MIN || p->wDensity > HL_DENSITY_MAX)
        return FALSE;
    for (int i = 0; i < HL_HOLDKEY_SIZE; i++) {
        if (!p->szHoldKey[i])
            return TRUE;
        if (!KeyChar(p->szHoldKey[i]))
            return FALSE;
    }
    return FALSE;  // not terminated
}

void HL_Repair(HLDATA *p)
{
    if (p->dwSignature != HL_SIGNATURE || p->wVersion != HL_VERSION) {
        HL_Defaults(p);
        return;
    }
    p->wFlags &= HLF_ALL;
    if (p->wDensity < HL_DENSITY_MIN)
        p->wDensity = HL_DENSITY_MIN;
    if (p->wDensity > HL_DENSITY_MAX)
        p->wDensity = HL_DENSITY_MAX;
    int i = 0;
    while (i < HL_HOLDKEY_SIZE - 1 && KeyChar(p->szHoldKey[i]))
        i++;
    memset(p->szHoldKey + i, 0, HL_HOLDKEY_SIZE - (size_t)i);
}

BOOL HL_LoadStored(HANDLE hPrinter, HLDATA *p)
{
    // Room for more than a record, so that a longer value is seen to be one.
    BYTE buf[2 * sizeof(HLDATA)];
    DWORD type = 0, cb = 0;
    if (!hPrinter || GetPrinterDataW(hPrinter, HL_STORED_VALUE, &type, buf, sizeof buf, &cb) != NO_ERROR ||
        type != REG_BINARY)
        return FALSE;
    BNDREAD r;
    BR_Init(&r, buf, cb < sizeof buf ? cb : (DWORD)sizeof buf);
    HLDATA stored;
    if (!BR_Read(&r, &stored, sizeof stored) || r.cbLeft != 0 || !HL_Valid(&stored))
        return FALSE;
    *p = stored;
    return TRUE;
}

DWORD HL_Store(HANDLE hPrinter, const HLDATA *p)
{
    if (!hPrinter)
        return ERROR_INVALID_HANDLE;
    return SetPrinterDataW(hPrinter, HL_STORED_VALUE, REG_BINARY, (const BYTE *)p, sizeof *p);
}
