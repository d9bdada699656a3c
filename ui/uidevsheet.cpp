// The device property sheet: the plug-in's pages edit the printer's defaults; what they changed
// is merged into the defaults as they are when the sheet closes, and stored.
#include "ui/uidevsheet.h"

#include "platform/kernel/platform.h"
#include "settings/ddidialog.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envstore.h"
#include "settings/oemhooks.h"
#include "ui/envdefault.h"
#include "ui/uipropsheet.h"

#include <string.h>

// The device sheet's copy of the printer's name for the length of a call; the sheet's title
// stays pointing at it.
static WCHAR lpszBuf[UI_SHEET_NAME_SIZE];

// The run-time references (section 3): this process's handles and blocks, never merged.
#define UI_REFS_BEGIN offsetof(PrivateDevmode, hPrinter)
#define UI_REFS_END offsetof(PrivateDevmode, hdrTerminal)

BOOL RegSavePortName(HANDLE hPrinter)
{
    PRINTER_INFO_5W *pi = (PRINTER_INFO_5W *)DRVLIB_GetPrinter(hPrinter, 5);
    if (!pi)
        return FALSE;
    BOOL ok = FALSE;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hAll = nullptr;
    if (pi->pPrinterName && pi->pPortName && OpenPrinterW(pi->pPrinterName, &hAll, &all)) {
        ok = SavePrinterDataToRegistry(hAll, pi->pPortName, (DWORD)lstrlenW(pi->pPortName) * sizeof(WCHAR),
                                       REGKEY_OLDPORT);
        ClosePrinter(hAll);
    }
    DRVLIB_FreeBlock(pi);
    return ok;
}

// INIT: the working DEVMODE is the printer's defaults. Its copy-back target is the first half
// of a block that holds two copies of it; the second half keeps the defaults as the sheet
// opened them, so that DESTROY can tell what the pages changed after the result was copied
// back over the first.
static LONG DevInit(PROPSHEETUI_INFO *pInfo, DEVICEPROPERTYHEADER *pHeader)
{
    PrivateDevmode *pdm = ENV_GetPrinterDefaults(pHeader->hPrinter, nullptr, lpszBuf);
    if (!pdm)
        return UI_SHEET_FAILED;
    const DWORD cb = ENV_DevmodeTotal(pdm);
    DDIDetachCopyBack(pdm);
    BYTE *pSnap = (BYTE *)DRVLIB_AllocBlock(2 * cb);
    if (pSnap) {
        memcpy(pSnap, pdm, cb);
        memcpy(pSnap + cb, pdm, cb);
        if (!DDIAttachCopyBack(pdm, (PrivateDevmode *)pSnap, cb))
            DRVLIB_FreeBlock(pSnap);
    }
    (void)Reg_CreateUMPDKey(pHeader->hPrinter, pdm, FALSE);
    ENV_SetCustDataPtr(pdm);
    pInfo->UserData = (ULONG_PTR)pdm;
    AddDevicePropertyPages(pdm, lpszBuf, pInfo->hComPropSheet, (PFNCOMPROPSHEET)pInfo->pfnComPropSheet);
    return UI_SHEET_DONE;
}

// Writes into pDefaults every byte the working DEVMODE has other than the opened copy, over
// the bytes both have, the run-time references left out.
static void MergeChanges(PrivateDevmode *pDefaults, const PrivateDevmode *pdm, const BYTE *pOpened, DWORD cbOpened)
{
    const DWORD cbDefaults = ENV_DevmodeTotal(pDefaults);
    const DWORD cb = cbDefaults < cbOpened ? cbDefaults : cbOpened;
    BYTE *pTo = (BYTE *)pDefaults;
    const BYTE *pFrom = (const BYTE *)pdm;
    for (DWORD i = 0; i < cb; i++) {
        if (i >= UI_REFS_BEGIN && i < UI_REFS_END)
            continue;
        if (pFrom[i] != pOpened[i])
            pTo[i] = pFrom[i];
    }
}

// DESTROY: an accepted sheet (dialog state exactly 1) stores its changes in the defaults; the
// port name is saved, and the working DEVMODE freed.
static LONG DevDestroy(PROPSHEETUI_INFO *pInfo, DEVICEPROPERTYHEADER *pHeader)
{
    PrivateDevmode *pdm = (PrivateDevmode *)pInfo->UserData;
    if (!pdm)
        return UI_SHEET_DONE;
    OEMEndSession(pdm);
    // The sheet's own result decides the store: the merged defaults keep the dialog state of
    // whoever stored them last where the sheet's did not change it.
    const BOOL fApplied = pdm->dwDialogState == DDIDLG_STATE_APPLIED;
    DWORD cbSnap = 0;
    BYTE *pSnap = (BYTE *)DDIGetCopyBack(pdm, &cbSnap);
    DDIDetachCopyBack(pdm);
    if (pSnap && !fApplied) {
        DRVLIB_FreeBlock(pSnap);
        pSnap = nullptr;
    }
    if (pSnap) {
        PrivateDevmode *pDefaults = ENV_GetPrinterDefaults(pHeader->hPrinter, nullptr, lpszBuf);
        if (pDefaults) {
            MergeChanges(pDefaults, pdm, pSnap + cbSnap, cbSnap);
            ENV_FreeDevmode(pdm);
            pdm = pDefaults;
        }
        DRVLIB_FreeBlock(pSnap);
    }
    // A failed store is not the sheet's to report.
    if (fApplied)
        (void)ENV_SetPrinterDefaults(pHeader->hPrinter, pdm);
    (void)RegSavePortName(pHeader->hPrinter);
    pInfo->UserData = 0;
    ENV_FreeDevmode(pdm);
    return UI_SHEET_DONE;
}

LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam)
{
    DEVICEPROPERTYHEADER *pHeader = pInfo ? (DEVICEPROPERTYHEADER *)pInfo->lParamInit : nullptr;
    if (!pHeader) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return UI_SHEET_FAILED;
    }
    if (!GetPrinterName(pHeader->hPrinter, lpszBuf, UI_SHEET_NAME_SIZE) || !lpszBuf[0])
        return UI_SHEET_FAILED;
    if (!OEMAsterixUI(lpszBuf))
        return OEMDevPropSheets(pInfo, lParam);
    switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_INIT:
        return DevInit(pInfo, pHeader);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return UI_SheetInfoHeader(lParam, lpszBuf);
    case PROPSHEETUI_REASON_SET_RESULT:
        return UI_SheetSetResult(pInfo, lParam);
    case PROPSHEETUI_REASON_DESTROY:
        return DevDestroy(pInfo, pHeader);
    default:
        return UI_SHEET_FAILED;
    }
}
