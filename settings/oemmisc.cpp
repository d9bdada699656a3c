// Watermark definitions, inserted pages, bidirectional printer data, and the hooks this
// bridge answers itself.
#include "settings/oemhooks.h"

#include "settings/devmode.h"
#include "settings/oemftab.h"

LONG WINAPI OEMReadFontSubs(LPVOID, LPVOID, LPVOID)
{
    return -1;  // not handled: the substitution table comes from its INI file
}

LONG WINAPI OEMWriteFontSubs(LPVOID, LPVOID, LPVOID, LPVOID)
{
    return -1;
}

LONG WINAPI OEMGetConfigEx(LPVOID, LPVOID)
{
    return 0;
}

LONG WINAPI OEMGetDiskFontList(LPVOID, LPVOID, LPVOID, LPVOID)
{
    return 0;
}

LONG WINAPI OEMSetHPVList(LPVOID, LPVOID)
{
    return 1;
}

LONG WINAPI OEMBidiGetPrinterData(PrivateDevmode *pdm, DWORD dwArg)
{
    FTAB *t = pdm ? FillFunctionTable(pdm, nullptr) : nullptr;
    if (!t)
        return 0;
    LONG r = t->pfnBidiGetPrinterData ? t->pfnBidiGetPrinterData(pdm, dwArg) : 0;
    FreeFunctionTable(t, FALSE);
    return r;
}

LONG WINAPI OEMGetWmarkParams(PrivateDevmode *pdm, DWORD iWatermark, LPWSTR pszText, LPWSTR pszFace,
                              LONG *plStyle, LONG *plWeight, LONG *plSize, LONG *plAngle,
                              LONG *plRed, LONG *plGreen, LONG *plBlue, LONG *plX, LONG *plY,
                              LONG *plMode)
{
    if (!pdm || iWatermark == 0)
        return 0;
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return 0;
    LONG r = 0;
    if (t->pfnGetWmarkParamsEx) {
        r = t->pfnGetWmarkParamsEx(pdm, iWatermark, pszText, pszFace, plStyle, plWeight, plSize,
                                   plAngle, plRed, plGreen, plBlue, plX, plY, plMode);
    } else if (t->pfnGetWmarkParams) {
        // The older form knows no weight: the caller chooses it from the style.
        r = t->pfnGetWmarkParams(pdm, iWatermark, pszText, pszFace, plStyle, plSize, plAngle,
                                 plRed, plGreen, plBlue, plX, plY, plMode);
        if (plWeight)
            *plWeight = -1;
    }
    FreeFunctionTable(t, FALSE);
    return r;
}

HANDLE WINAPI OEMGetIPPInfo(PrivateDevmode *pdm, HANDLE hIter, LONG *plPage, LONG *plTray,
                            LONG *plCode, LONG *plCountAfter)
{
    FTAB *t = pdm ? FillFunctionTable(pdm, nullptr) : nullptr;
    if (!t)
        return nullptr;
    HANDLE h = t->pfnGetIPPInfo ? t->pfnGetIPPInfo(pdm, hIter, plPage, plTray, plCode, plCountAfter)
                                : nullptr;
    FreeFunctionTable(t, FALSE);
    return h;
}
