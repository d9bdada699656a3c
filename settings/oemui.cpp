// Device capabilities, installation and deletion, property pages and the property-sheet
// forwarders, and tables handed to a caller.
#include "settings/oemhooks.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/oemftab.h"
#include "settings/oemsess.h"
#include "settings/oemstate.h"

LONG WINAPI OEMDevCaps(LPCWSTR pszDevice, LPCWSTR pszPort, WORD wCapability, LPVOID pvOutput,
                       PrivateDevmode *pdm, INT *pfHandled)
{
    if (!pdm || !pfHandled)
        return -1;
    *pfHandled = 0;
    FTAB *t = FillFunctionTable(pdm, pszDevice);
    if (!t)
        return -1;
    LONG r = t->pfnDevCaps ? t->pfnDevCaps(pszDevice, pszPort, wCapability, pvOutput, pdm, pfHandled)
                           : -1;
    FreeFunctionTable(t, FALSE);
    return r;
}

// The install session is not saved and its handle stays at 388 after the end.
BOOL WINAPI OEMDevInstall(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE, HMODULE hModule)
{
    if (!pdm)
        return FALSE;
    FTAB *t = FillFunctionTable(pdm, pszPrinterName);
    if (!t)
        return FALSE;
    BOOL ok = OEMSess_Begin(t, pdm, hModule, t->pszName, OEMSESS_INSTALL, FALSE);
    if (ok) {
        if (t->pfnDevInstall)
            t->pfnDevInstall(pdm, 0, t->pszName, 0, 0, 0);
        OEMSess_End(t, pdm, FALSE);
    }
    FreeFunctionTable(t, FALSE);
    return ok;
}

LONG WINAPI OEMDevDelete(LPCWSTR pszPrinterName, DWORD dwEvent, DWORD dwFlags, LPARAM lParam)
{
    FTAB *t = FillFunctionTable(nullptr, pszPrinterName);
    if (!t)
        return 0;
    LONG r = t->pfnDevDelete ? t->pfnDevDelete(pszPrinterName, dwEvent, dwFlags, lParam) : 1;
    FreeFunctionTable(t, FALSE);
    return r;
}

// The number of whole page records a block the plug-in handed out holds, at most cPages;
// 0 for anything that is not a block of this process.
static DWORD PagesInBlock(LPVOID pPages, DWORD cPages)
{
    HGLOBAL h = pPages ? GlobalHandle(pPages) : nullptr;
    if (!h)
        return 0;
    SIZE_T cFit = GlobalSize(h) / sizeof(PROPSHEETPAGEW);
    return cPages < cFit ? cPages : (DWORD)cFit;
}

LONG WINAPI OEMGetPropertyPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HMODULE hModule,
                                DWORD dwReason, LPVOID *ppPages, DWORD *pcPages)
{
    if (ppPages)
        *ppPages = nullptr;
    if (pcPages)
        *pcPages = 0;
    if (!pdm)
        return 0;
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return 0;
    if (!OEMSess_Begin(t, pdm, hModule, pszPrinterName, dwReason, FALSE)) {
        FreeFunctionTable(t, FALSE);
        return 0;
    }
    if (t->pfnInitUIData)
        t->pfnInitUIData(pdm);
    LPVOID pPages = nullptr;
    DWORD cPages = 0;
    LONG r = t->pfnGetPropertyPages ? t->pfnGetPropertyPages(pdm, &pPages, &cPages) : 0;
    // A count larger than the block is cut to the records the block holds.
    cPages = PagesInBlock(pPages, cPages);
    if ((r && cPages) || !t->pfnEndSession) {
        // The sheet keeps the table and its session until OEMEndSession.
        pdm->pFuncTable = t;
        if (ppPages && pcPages) {
            *ppPages = pPages;
            *pcPages = cPages;
        } else {
            DRVLIB_FreeBlock(pPages);
        }
        return r;
    }
    DRVLIB_FreeBlock(pPages);
    t->pfnEndSession(pdm);
    FreeFunctionTable(t, FALSE);
    return 0;
}

VOID WINAPI OEMEndSession(PrivateDevmode *pdm)
{
    if (!pdm)
        return;
    FTAB *pKept = (FTAB *)pdm->pFuncTable;
    BOOL fReused = FALSE;
    FTAB *t = OEM_Rebind(pdm, nullptr, pKept, &fReused);
    if (t) {
        if (t->pfnEndSession)
            t->pfnEndSession(pdm);
        pdm->hSession = nullptr;
        FreeFunctionTable(t, FALSE);
    }
    // A kept table goes now; one bound for another printer went in the binding already.
    if (fReused || pKept != t)
        FreeFunctionTable(pKept, TRUE);
    pdm->pFuncTable = nullptr;
}

BOOL WINAPI OEMAsterixUI(LPCWSTR pszPrinterName)
{
    FTAB *t = FillFunctionTable(nullptr, pszPrinterName);
    if (!t)
        return FALSE;
    BOOL ok = t->pfnGetPropertyPages != nullptr;
    FreeFunctionTable(t, FALSE);
    return ok;
}

// Forwards a property-sheet call to the plug-in's own procedure. From a sheet's INIT call to
// its DESTROY call the table stays kept in the forwarder's slot, with a reference of its own.
static LONG ForwardSheets(int iSheet, PROPSHEETUI_INFO *pInfo, LPARAM lParam)
{
    const LPARAM lHeader = pInfo ? pInfo->lParamInit : lParam;
    if (!lHeader)
        return -1;
    LPCWSTR pszName = ((const OEM_SHEETHEADER *)lHeader)->pszPrinterName;
    FTAB *t;
    if (pInfo) {
        OEM_Lock();
        FTAB *pKept = hOEMDLL[iSheet];
        OEM_Unlock();
        BOOL fReused = FALSE;
        t = OEM_Rebind(nullptr, pszName, pKept, &fReused);
        if (!fReused && pKept) {
            // The kept table was another printer's (released now) or is gone.
            OEM_Lock();
            if (hOEMDLL[iSheet] == pKept)
                hOEMDLL[iSheet] = nullptr;
            OEM_Unlock();
        }
    } else {
        t = FillFunctionTable(nullptr, pszName);
    }
    if (!t)
        return -1;
    PFN_DrvPropertySheets pfn = iSheet == OEM_SHEET_DOC ? t->pfnDocPropertySheets : t->pfnDevPropertySheets;
    LONG r = -1;
    if (pfn) {
        if (pInfo && pInfo->Reason == PROPSHEETUI_REASON_INIT) {
            OEM_Lock();
            BOOL fKeep = hOEMDLL[iSheet] != t;
            if (fKeep)
                hOEMDLL[iSheet] = t;
            OEM_Unlock();
            if (fKeep)
                OEM_AddRef(t);
        }
        r = pfn(pInfo, lParam);
        if (pInfo && pInfo->Reason == PROPSHEETUI_REASON_DESTROY) {
            OEM_Lock();
            BOOL fKept = hOEMDLL[iSheet] == t;
            if (fKept)
                hOEMDLL[iSheet] = nullptr;
            OEM_Unlock();
            if (fKept)
                FreeFunctionTable(t, FALSE);
        }
    }
    FreeFunctionTable(t, FALSE);
    return r;
}

LONG WINAPI OEMDocPropSheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam)
{
    return ForwardSheets(OEM_SHEET_DOC, pInfo, lParam);
}

LONG WINAPI OEMDevPropSheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam)
{
    return ForwardSheets(OEM_SHEET_DEV, pInfo, lParam);
}

BOOL WINAPI OEMEnable(LPCWSTR pszPrinterName, FTAB **ppTab)
{
    if (!ppTab)
        return FALSE;
    *ppTab = FillFunctionTableEx(nullptr, pszPrinterName, *ppTab);
    return *ppTab != nullptr;
}

BOOL WINAPI OEMDisable(FTAB **ppTab)
{
    if (!ppTab || !FTAB_Valid(*ppTab))
        return FALSE;
    FreeFunctionTable(*ppTab, TRUE);
    *ppTab = nullptr;
    return TRUE;
}
