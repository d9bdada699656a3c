// Documents: the plug-in's document session from start to end or abort, with the table kept
// in the DEVMODE in between, and the document events of a device context.
#include "settings/oemhooks.h"

#include "settings/cfgglobals.h"
#include "settings/devmode.h"
#include "settings/oemftab.h"
#include "settings/oemsess.h"

// Binds with the table kept at 660 as candidate and keeps the result there. A kept table that
// is reused already holds the slot's reference, so the one taken for the call is dropped.
static FTAB *BindKept(PrivateDevmode *pdm)
{
    BOOL fReused = FALSE;
    FTAB *t = OEM_Rebind(pdm, nullptr, (FTAB *)pdm->pFuncTable, &fReused);
    if (fReused)
        FreeFunctionTable(t, FALSE);
    pdm->pFuncTable = t;
    return t;
}

// The live table kept at 660, or NULL.
static FTAB *Kept(PrivateDevmode *pdm)
{
    FTAB *t = (FTAB *)pdm->pFuncTable;
    return FTAB_Valid(t) ? t : nullptr;
}

static void ReleaseKept(PrivateDevmode *pdm, FTAB *t)
{
    FreeFunctionTable(t, FALSE);
    pdm->pFuncTable = nullptr;
}

LONG WINAPI OEMStartDoc(PrivateDevmode *pdm, LPCWSTR pszDocName)
{
    if (!pdm)
        return 0;
    FTAB *t = BindKept(pdm);
    if (!t)
        return 0;
    if (!OEMSess_Begin(t, pdm, hUIAPI, t->pszName, OEMSESS_DOCUMENT, TRUE)) {
        ReleaseKept(pdm, t);
        return 0;
    }
    // The session stays open and the table kept until the end or abort.
    return t->pfnStartDoc ? (SHORT)t->pfnStartDoc(pdm, pszDocName) : 1;
}

LONG WINAPI OEMEndDoc(PrivateDevmode *pdm)
{
    FTAB *t = pdm ? Kept(pdm) : nullptr;
    if (!t)
        return 0;
    LONG r = t->pfnEndDoc ? (SHORT)t->pfnEndDoc(pdm) : 1;
    OEMSess_End(t, pdm, TRUE);
    ReleaseKept(pdm, t);
    return r;
}

VOID WINAPI OEMAbortDoc(PrivateDevmode *pdm)
{
    FTAB *t = pdm ? Kept(pdm) : nullptr;
    if (!t)
        return;
    if (t->pfnAbortDoc)
        t->pfnAbortDoc(pdm);
    OEMSess_End(t, pdm, TRUE);
    ReleaseKept(pdm, t);
}

LONG WINAPI OEMDocumentEvent(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn, LPVOID pvIn,
                             ULONG cbOut, LPVOID pvOut, LPCWSTR pszPrinterName)
{
    // Before a device context is made or reset the DEVMODE is the output; after, the input.
    PrivateDevmode *pdm = nullptr;
    if (iEsc == DOCUMENTEVENT_CREATEDCPRE || iEsc == DOCUMENTEVENT_RESETDCPRE)
        pdm = (PrivateDevmode *)pvOut;
    else if (iEsc == DOCUMENTEVENT_CREATEDCPOST || iEsc == DOCUMENTEVENT_RESETDCPOST)
        pdm = (PrivateDevmode *)pvIn;

    if (!pdm) {
        FTAB *t = pszPrinterName ? FillFunctionTable(nullptr, pszPrinterName) : nullptr;
        if (!t)
            return 0;
        LONG r = t->pfnDocumentEvent
                     ? (SHORT)t->pfnDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut)
                     : 0;
        FreeFunctionTable(t, FALSE);
        return r;
    }

    // A table an open document keeps stays kept; one bound for the event goes after it.
    BOOL fReused = FALSE;
    FTAB *t = OEM_Rebind(pdm, nullptr, (FTAB *)pdm->pFuncTable, &fReused);
    if (!fReused)
        pdm->pFuncTable = t;
    if (!t)
        return 0;
    LONG r = 0;
    if (OEMSess_Begin(t, pdm, hUIAPI, t->pszName, OEMSESS_DOCUMENT, TRUE)) {
        if (t->pfnDocumentEvent)
            r = (SHORT)t->pfnDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
        OEMSess_End(t, pdm, TRUE);
    }
    FreeFunctionTable(t, FALSE);
    if (!fReused)
        pdm->pFuncTable = nullptr;
    return r;
}
