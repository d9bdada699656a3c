// The document property sheet, document properties without a sheet, and what the document
// and device sheets share: the version guard, the entry type, adding the plug-in's pages and
// the sheet's header.
#include "ui/uipropsheet.h"

#include "platform/kernel/platform.h"
#include "settings/ddidialog.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envcopy.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envstore.h"
#include "settings/oemcfg.h"
#include "settings/oemhooks.h"
#include "ui/envconvert.h"
#include "ui/envdefault.h"
#include "ui/envinput.h"
#include "ui/uientry.h"

// The document sheet's copy of the printer's name for the length of a call; the header's name
// points at it meanwhile, and the sheet's title stays pointing at it.
static WCHAR lpszBuf[UI_SHEET_NAME_SIZE];

// The executable of the shell, whose document properties are the printer's defaults.
static const WCHAR kShell[] = u"Explorer.exe";

#define UI_HEADER_FLAGS (PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE)

BOOL UI_SheetVersionGuard(void)
{
    return DRVLIB_IsWin2000OrLater(DRVLIB_GetWindowsVersion());
}

// 1 when the process's executable, after its last "\" (else its last "/"), is the shell.
static BOOL FromShell(void)
{
    WCHAR szPath[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH)
        return FALSE;
    szPath[n] = 0;
    const WCHAR *pBack = nullptr, *pSlash = nullptr;
    for (const WCHAR *p = szPath; *p; p++) {
        if (*p == u'\\')
            pBack = p;
        else if (*p == u'/')
            pSlash = p;
    }
    const WCHAR *pName = pBack ? pBack + 1 : pSlash ? pSlash + 1 : szPath;
    return lstrcmpiW(pName, kShell) == 0;
}

DWORD GetEntryType(const DOCUMENTPROPERTYHEADER *pHeader)
{
    if (!pHeader)
        return OEMSESS_DOCPROPERTIES;
    const WindowsVersionCode code = DRVLIB_GetWindowsVersion();
    if ((pHeader->fMode & DM_USER_DEFAULT) && code != WVC_WIN2000)
        return OEMSESS_PRINTERDEFAULTS;
    if (DRVLIB_IsWin2000OrLater(code) && FromShell())
        return OEMSESS_PRINTERDEFAULTS;
    return OEMSESS_DOCPROPERTIES;
}

// Asks the plug-in for its pages in a session of the reason and hands each to the sheet.
static BOOL AddPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE hSheet, PFNCOMPROPSHEET pfnSheet,
                     DWORD dwReason, BOOL fInsert)
{
    (void)OpenDevConfig(pdm);
    LPVOID pPages = nullptr;
    DWORD cPages = 0;
    (void)OEMGetPropertyPages(pdm, pszPrinterName, hMod, dwReason, &pPages, &cPages);
    PROPSHEETPAGEW *p = (PROPSHEETPAGEW *)pPages;
    for (DWORD i = 0; p && pfnSheet && i < cPages; i++) {
        if (fInsert) {
            INSERTPSUIPAGE_INFO ins = {sizeof(INSERTPSUIPAGE_INFO), PSUIPAGEINSERT_PROPSHEETPAGE,
                                       INSPSUIPAGE_MODE_LAST_CHILD, (ULONG_PTR)&p[i], 0, 0};
            (void)pfnSheet(hSheet, CPSFUNC_INSERT_PSUIPAGEW, 0, (LPARAM)&ins);
        } else {
            (void)pfnSheet(hSheet, CPSFUNC_ADD_PROPSHEETPAGEW, (LPARAM)&p[i], 0);
        }
    }
    DRVLIB_FreeBlock(pPages);
    return TRUE;
}

BOOL AddPropertyPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE hSheet, PFNCOMPROPSHEET pfnSheet,
                      DWORD dwEntryType)
{
    return AddPages(pdm, pszPrinterName, hSheet, pfnSheet, dwEntryType, FALSE);
}

BOOL AddDevicePropertyPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE hSheet,
                            PFNCOMPROPSHEET pfnSheet)
{
    return AddPages(pdm, pszPrinterName, hSheet, pfnSheet, OEMSESS_DEVPROPERTIES, TRUE);
}

LONG UI_SheetInfoHeader(LPARAM lParam, LPCWSTR pszTitle)
{
    PROPSHEETUI_INFO_HEADER *p = (PROPSHEETUI_INFO_HEADER *)lParam;
    if (!p)
        return UI_SHEET_FAILED;
    p->Flags = UI_HEADER_FLAGS;
    p->pTitle = pszTitle;
    p->hInst = hMod;
    return UI_SHEET_DONE;
}

LONG UI_SheetSetResult(PROPSHEETUI_INFO *pInfo, LPARAM lParam)
{
    const SETRESULT_INFO *pResult = (const SETRESULT_INFO *)lParam;
    if (!pResult)
        return UI_SHEET_FAILED;
    pInfo->Result = (ULONG_PTR)pResult->Result;
    return UI_SHEET_DONE;
}

PrivateDevmode *GetDM(HANDLE hPrinter, DEVMODEW *pdmIn, LPCWSTR pszPrinterName)
{
    return ENV_CreateInputDMExt(pdmIn, hPrinter, pszPrinterName, INPUTDM_FULL, nullptr);
}

// The bytes the caller's output DEVMODE holds: cbOut, or when that is 0 the output's own sizes.
static DWORD OutSize(const DOCUMENTPROPERTYHEADER *pHeader)
{
    if (pHeader->cbOut || !pHeader->pdmOut)
        return pHeader->cbOut;
    return (DWORD)pHeader->pdmOut->dmSize + pHeader->pdmOut->dmDriverExtra;
}

// The working DEVMODE out to the caller in the input's layout; nothing when the output would
// not hold what the copy writes.
static void CopyOut(const DOCUMENTPROPERTYHEADER *pHeader, const PrivateDevmode *pdm)
{
    const DWORD cb = ConvertDevmodeOutSize(pdm, pHeader->pdmIn);
    if (pHeader->pdmOut && cb && OutSize(pHeader) >= cb)
        (void)ConvertDevmodeOut(pdm, pHeader->pdmIn, pHeader->pdmOut);
}

LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER *pHeader)
{
    if (pHeader->fMode && pHeader->pdmOut) {
        PrivateDevmode *pdm = GetDM(pHeader->hPrinter, pHeader->pdmIn, pHeader->pszPrinterName);
        if (!pdm)
            return UI_SHEET_FAILED;
        BOOL fRoom = TRUE;
        if (pHeader->fMode & (DM_UPDATE | DM_COPY)) {
            const DWORD cb = ENV_DevmodeTotal(pdm);
            fRoom = OutSize(pHeader) >= cb;
            if (fRoom)
                ENV_DupeDevmode((PrivateDevmode *)pHeader->pdmOut, pdm, cb);
        }
        ENV_FreeDevmode(pdm);
        if (!fRoom) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return UI_SHEET_FAILED;
        }
        return UI_SHEET_DONE;
    }
    const LONG cb = OEMTotalDevmodeSize(pHeader->pszPrinterName, (DWORD)(UINT_PTR)pHeader->hPrinter);
    if (cb <= 0)
        return UI_SHEET_FAILED;
    pHeader->cbOut = (DWORD)cb;
    return cb;
}

// INIT: the copy-back target, the module name, the pages, and the working DEVMODE kept by the
// sheet.
static LONG DocInit(PROPSHEETUI_INFO *pInfo, DOCUMENTPROPERTYHEADER *pHeader, PrivateDevmode *pdm,
                    DWORD dwEntryType)
{
    DDIDetachCopyBack(pdm);
    if (UI_SheetVersionGuard() && pHeader->pdmOut && (PrivateDevmode *)pHeader->pdmOut != pdm) {
        const DWORD cbOut = OutSize(pHeader);
        if (cbOut >= ENV_DevmodeTotal(pdm))
            (void)DDIAttachCopyBack(pdm, (PrivateDevmode *)pHeader->pdmOut, cbOut);
    }
    (void)Reg_CreateUMPDKey(pHeader->hPrinter, pdm, FALSE);
    AddPropertyPages(pdm, lpszBuf, pInfo->hComPropSheet, (PFNCOMPROPSHEET)pInfo->pfnComPropSheet, dwEntryType);
    if (dwEntryType == OEMSESS_PRINTERDEFAULTS)
        pdm->dwDialogState |= DDIDLG_STORE;
    pInfo->UserData = (ULONG_PTR)pdm;
    pInfo->Result = 0;
    return UI_SHEET_DONE;
}

// DESTROY: the session ends, the result goes to the caller and the sheet, an accepted result
// is stored as the defaults asked for, and the working DEVMODE is freed.
static LONG DocDestroy(PROPSHEETUI_INFO *pInfo, DOCUMENTPROPERTYHEADER *pHeader, PrivateDevmode *pdm,
                       DWORD dwEntryType)
{
    OEMEndSession(pdm);
    const BOOL fGuard = UI_SheetVersionGuard();
    const BOOL fAccepted = (pdm->dwDialogState & DDIDLG_ACCEPTED) != 0;
    if ((pHeader->fMode & (DM_COPY | DM_MODIFY)) && pHeader->pdmOut && fAccepted) {
        // On the guarded systems the result went out through the copy-back target already.
        if (!fGuard)
            CopyOut(pHeader, pdm);
        pInfo->Result = CPSUI_OK;
    }
    PFNCOMPROPSHEET pfnSheet = (PFNCOMPROPSHEET)pInfo->pfnComPropSheet;
    if (pfnSheet)
        (void)pfnSheet(pInfo->hComPropSheet, CPSFUNC_SET_RESULT, (LPARAM)pInfo->hComPropSheet,
                       (LPARAM)pInfo->Result);
    pInfo->UserData = 0;
    if (fAccepted && fGuard) {
        PrivateDevmode *pDefaults = ENV_GetPrinterDefaults(pHeader->hPrinter, nullptr, lpszBuf);
        if (pDefaults && pDefaults->wChangeCount != pdm->wChangeCount) {
            (void)OEMWriteCustData(pdm);
            (void)Reg_CreateUMPDKey(pdm->hPrinter, pdm, TRUE);
        }
        ENV_FreeDevmode(pDefaults);
    } else if (fAccepted && dwEntryType == OEMSESS_PRINTERDEFAULTS) {
        // A failed store is not the sheet's to report.
        (void)ENV_SetPrinterDefaults(pHeader->hPrinter, pdm);
    }
    DDIDetachCopyBack(pdm);
    ENV_FreeDevmode(pdm);
    return UI_SHEET_DONE;
}

// A sheet call with the plug-in's pages, by its reason.
static LONG DocSheet(PROPSHEETUI_INFO *pInfo, LPARAM lParam, DOCUMENTPROPERTYHEADER *pHeader, DWORD dwEntryType)
{
    PrivateDevmode *pdm = pInfo->Reason == PROPSHEETUI_REASON_INIT
                              ? GetDM(pHeader->hPrinter, pHeader->pdmIn, lpszBuf)
                              : (PrivateDevmode *)pInfo->UserData;
    if (!pdm)
        return UI_SHEET_FAILED;
    switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_INIT:
        return DocInit(pInfo, pHeader, pdm, dwEntryType);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return UI_SheetInfoHeader(lParam, lpszBuf);
    case PROPSHEETUI_REASON_SET_RESULT:
        if (UI_SheetSetResult(pInfo, lParam) != UI_SHEET_DONE)
            return UI_SHEET_FAILED;
        if (pInfo->Result == CPSUI_OK && (pHeader->fMode & (DM_UPDATE | DM_COPY)))
            CopyOut(pHeader, pdm);
        return UI_SHEET_DONE;
    case PROPSHEETUI_REASON_DESTROY:
        return DocDestroy(pInfo, pHeader, pdm, dwEntryType);
    default:
        return UI_SHEET_FAILED;
    }
}

LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam)
{
    DOCUMENTPROPERTYHEADER *pHeader = (DOCUMENTPROPERTYHEADER *)(pInfo ? pInfo->lParamInit : lParam);
    if (!pHeader) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return UI_SHEET_FAILED;
    }
    const DWORD dwEntryType = GetEntryType(pHeader);
    if (!GetPrinterName(pHeader->hPrinter, lpszBuf, UI_SHEET_NAME_SIZE))
        return UI_SHEET_FAILED;
    LPWSTR pszCaller = pHeader->pszPrinterName;
    pHeader->pszPrinterName = lpszBuf;
    LONG r;
    if (!pInfo)
        r = SimpleDocumentProperties(pHeader);
    else if (!OEMAsterixUI(lpszBuf))
        r = OEMDocPropSheets(pInfo, lParam);
    else
        r = DocSheet(pInfo, lParam, pHeader, dwEntryType);
    pHeader->pszPrinterName = pszCaller;
    return r;
}
