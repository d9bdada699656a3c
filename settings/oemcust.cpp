// The plug-in's data in the DEVMODE: its size, and initialising, reading, writing and
// updating it through the plug-in.
#include "settings/oemhooks.h"

#include "settings/cfgglobals.h"
#include "settings/devmode.h"
#include "settings/oemcfg.h"
#include "settings/oemftab.h"
#include "settings/oemsess.h"

// The largest plug-in data a DEVMODE holds: the terminal header's data size is a signed
// 16-bit number.
#define OEM_CUSTDATA_MAX 32767

static BOOL HasMarker(const PrivateDevmode *pdm)
{
    return pdm && pdm->wCustDataOffset == DM_CUSTDATA_OFFSET;
}

LONG WINAPI OEMTotalDevmodeSize(LPCWSTR pszPrinterName, DWORD dwArg)
{
    FTAB *t = FillFunctionTable(nullptr, pszPrinterName);
    if (!t)
        return 0;
    LONG a = t->pfnGetCustDataSize ? t->pfnGetCustDataSize() : 0;
    LONG b = t->pfnGetCustDataSizeEx ? t->pfnGetCustDataSizeEx(pszPrinterName, dwArg) : 0;
    FreeFunctionTable(t, FALSE);
    // Sizes that are negative or that the DEVMODE could not hold give no DEVMODE at all.
    if (a < 0 || b < 0 || (LONGLONG)a + b > OEM_CUSTDATA_MAX)
        return 0;
    return DM_CUSTDATA_OFFSET + a + b;
}

LONG WINAPI OEMGetCustDataSize(LPCWSTR pszPrinterName)
{
    FTAB *t = FillFunctionTable(nullptr, pszPrinterName);
    if (!t)
        return -1;
    LONG r = t->pfnGetCustDataSize ? t->pfnGetCustDataSize() : 0;
    FreeFunctionTable(t, FALSE);
    return r;
}

LONG WINAPI OEMGetCustDataSizeEx(LPCWSTR pszPrinterName, DWORD dwArg)
{
    FTAB *t = FillFunctionTable(nullptr, pszPrinterName);
    if (!t)
        return -1;
    LONG r = t->pfnGetCustDataSizeEx ? t->pfnGetCustDataSizeEx(pszPrinterName, dwArg) : 0;
    FreeFunctionTable(t, FALSE);
    return r;
}

BOOL WINAPI OEMInitCustData(PrivateDevmode *pdm)
{
    if (!HasMarker(pdm))
        return FALSE;
    OpenDevConfig(pdm);
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return FALSE;
    LONG r = 1;
    if (t->pfnInitCustDataEx)
        r = t->pfnInitCustDataEx(pdm, hUIAPI);
    else if (t->pfnInitCustData)
        r = t->pfnInitCustData(pdm);
    FreeFunctionTable(t, FALSE);
    return r;
}

// Reading and writing run in a session of their own that restores an enclosing one.
static BOOL InDataSession(PrivateDevmode *pdm, DWORD dwReason, BOOL fWrite)
{
    if (!HasMarker(pdm))
        return FALSE;
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return FALSE;
    if (!OEMSess_Begin(t, pdm, hUIAPI, t->pszName, dwReason, TRUE)) {
        FreeFunctionTable(t, FALSE);
        return FALSE;
    }
    LONG r = 1;
    if (fWrite && t->pfnWriteCustData)
        r = t->pfnWriteCustData(pdm);
    else if (!fWrite && t->pfnReadCustData)
        r = t->pfnReadCustData(pdm);
    OEMSess_End(t, pdm, TRUE);
    FreeFunctionTable(t, FALSE);
    return r;
}

BOOL WINAPI OEMReadCustData(PrivateDevmode *pdm)
{
    return InDataSession(pdm, OEMSESS_READDATA, FALSE);
}

BOOL WINAPI OEMWriteCustData(PrivateDevmode *pdm)
{
    return InDataSession(pdm, OEMSESS_WRITEDATA, TRUE);
}

// An open session is neither saved nor restored: the update's handle stays at 388.
BOOL WINAPI OEMUpdateCustData(PrivateDevmode *pdm, DWORD dwArg)
{
    if (!pdm)
        return FALSE;
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return FALSE;
    if (!OEMSess_Begin(t, pdm, hUIAPI, t->pszName, OEMSESS_READDATA, FALSE)) {
        FreeFunctionTable(t, FALSE);
        return FALSE;
    }
    LONG r = t->pfnUpdateCustData ? t->pfnUpdateCustData(pdm, dwArg) : 1;
    OEMSess_End(t, pdm, FALSE);
    FreeFunctionTable(t, FALSE);
    return r;
}
