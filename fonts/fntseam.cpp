// Stand-ins for the configuration readers and the layout engine.
#include "fonts/fntseam.h"
#include "graphics/gdpdev.h"
#include "settings/cfgcacheread.h"
#include "settings/drvlib.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"

#include <stdlib.h>
#include <string.h>

#define FNT_SUBST_NAME_CHARS 32  // each name of a substitution record
#define FNT_SUBST_RECORD (2 * FNT_SUBST_NAME_CHARS * sizeof(WCHAR))

DWORD FntDLPrinterMemory(PDEV *pdev)
{
    LPSTR psz = pdev && pdev->pdm ? GetEnvironmentEntry(pdev->pdm, "PrinterMemory") : nullptr;
    DWORD cb = psz ? (DWORD)strtoul(psz, nullptr, 10) : 0;
    FreeEnvironmentEntry(psz);
    return cb ? cb : 0xFFFFFFFFu;
}

BOOL FntFindTrueTypeSubst(PDEV *pdev, LPCWSTR pwszFamily, LPWSTR pwszDevice, DWORD cchDevice)
{
    if (!pdev || !pdev->hPrinter || !pwszFamily || !cchDevice)
        return FALSE;
    DWORD type = 0, cb = 0;
    BYTE *p = (BYTE *)DRVLIB_GetPrinterData(pdev->hPrinter, u"TTSubstTable", &type, &cb);
    if (!p)
        return FALSE;
    BOOL found = FALSE;
    WCHAR want[FNT_SUBST_NAME_CHARS + 1];
    lstrcpynW(want, pwszFamily, FNT_SUBST_NAME_CHARS + 1);
    // Whole records only: the stored value ends with its last record, without a terminator.
    BNDREAD r;
    BR_Init(&r, p, cb);
    while (!found && r.cbLeft >= FNT_SUBST_RECORD) {
        WCHAR tt[FNT_SUBST_NAME_CHARS + 1] = {}, dev[FNT_SUBST_NAME_CHARS + 1] = {};
        BR_Read(&r, tt, FNT_SUBST_NAME_CHARS * sizeof(WCHAR));
        BR_Read(&r, dev, FNT_SUBST_NAME_CHARS * sizeof(WCHAR));
        if (!tt[0])
            break;
        if (lstrcmpW(tt, want) == 0) {
            lstrcpynW(pwszDevice, dev, (int)cchDevice);
            found = TRUE;
        }
    }
    DRVLIB_FreeBlock(p);
    return found;
}

WORD FntNupQuadrant(PDEV *)
{
    return 0;
}

BOOL FntNupRotated(PDEV *)
{
    return FALSE;
}

LONG FntScaleBase(PDEV *)
{
    return 1000;
}
