// The printer's paper sizes as spooler forms.
#include "ui/uiforms.h"

#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/ddipaper.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <string.h>

// Characters of a form name.
#define FORMNAME_MAX 64

// 1/720 inch to thousandths of a millimetre, through whole tenths.
static LONG FormUnits(LONG v)
{
    return v * 254 / 720 * 100;
}

BOOL FormsAlreadyPresent(PrivateDevmode *, HANDLE hPrinter)
{
    BYTE buf[UIFORMS_MODEL_SIZE] = {};
    DWORD type = 0, cb = 0;
    if (GetPrinterDataW(hPrinter, UIFORMS_MODEL_VALUE, &type, buf, sizeof buf, &cb) != NO_ERROR)
        return FALSE;
    return cb >= sizeof(WCHAR) && (buf[0] || buf[1]);
}

BOOL MarkFormsPresent(PrivateDevmode *pdm, HANDLE hPrinter)
{
    if (!pdm)
        return FALSE;
    const WCHAR *name = pdm->dmPublic.dmDeviceName;
    DWORD n = 0;
    while (n < CCHDEVICENAME - 1 && name[n])
        n++;
    WCHAR sz[CCHDEVICENAME] = {};
    memcpy(sz, name, n * sizeof(WCHAR));
    return DRVLIB_SetPrinterData(hPrinter, UIFORMS_MODEL_VALUE, REG_SZ, sz, (n + 1) * sizeof(WCHAR)) ==
           NO_ERROR;
}

BOOL AddPrinterForms(PrivateDevmode *pdm, HANDLE hPrinter)
{
    if (!pdm)
        return FALSE;
    if (FormsAlreadyPresent(pdm, hPrinter))
        return TRUE;
    (void)RetrieveDeviceInfo(pdm, nullptr);
    const LONG cPapers = DDIGetPaperSizeCount(pdm);
    if (cPapers <= 0)
        return FALSE;
    for (LONG i = 0; i < cPapers; i++) {
        LONG w = 0, l = 0, pw = 0, pl = 0, left = 0, top = 0;
        WCHAR name[FORMNAME_MAX + 1] = {};
        if (!DDIGetPaperDimensions(pdm, i, &w, &l, &pw, &pl, &left, &top, nullptr) ||
            DDIGetPaperSizeName(pdm, name, FORMNAME_MAX + 1, i) <= 1)
            continue;
        FORM_INFO_1W form = {};
        form.Flags = FORM_PRINTER;
        form.pName = name;
        form.Size.cx = FormUnits(w);
        form.Size.cy = FormUnits(l);
        form.ImageableArea.left = FormUnits(left);
        form.ImageableArea.top = FormUnits(top);
        form.ImageableArea.right = FormUnits(left + pw);
        form.ImageableArea.bottom = FormUnits(top + pl);
        (void)AddFormW(hPrinter, 1, (const BYTE *)&form);  // a name in use is passed over
    }
    (void)MarkFormsPresent(pdm, hPrinter);
    return TRUE;
}
