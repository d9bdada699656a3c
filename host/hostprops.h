// The common property-sheet host, played without windows: it opens a driver's document or
// device sheet, takes the pages the driver adds, runs each page's procedures with the messages
// a sheet sends as the person goes through the pages, lets the person's changes be made on the
// sheet's working DEVMODE, closes with OK or Cancel and reports the result to the driver.
#pragma once
#include "platform/kernel/plat_propsheet.h"
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct PrivateDevmode;

// A page the driver added: its record as added and its title (empty without one; "#n" for a
// resource number).
struct HOST_SHEETPAGE {
    PROPSHEETPAGEW page;
    std::u16string title;
};

// What a run of a sheet saw.
struct HOST_SHEETRUN {
    std::u16string title;            // the sheet's title from its header
    WORD wHeaderFlags = 0;
    std::vector<HOST_SHEETPAGE> pages;
    BOOL fResultSet = FALSE;         // the driver reported a result through the callback:
    LONG_PTR lResult = 0;            //   this one
};

// The person on the open sheet: changes made on the sheet's working DEVMODE through the
// interface module's settings interface; FALSE (with the reason) makes the person cancel.
typedef BOOL (*HOST_PFNSHEETUSER)(void *pvContext, HMODULE hModule, PrivateDevmode *pdm, std::string *pWhy);

// Runs the sheet of the interface module (hModule): the document sheet with a
// DOCUMENTPROPERTYHEADER, or with fDevice the device sheet with a DEVICEPROPERTYHEADER (lHeader).
// After INIT and GET_INFO_HEADER each page is created and shown (its callback with PSPCB_CREATE,
// its dialog procedure with WM_INITDIALOG and PSN_SETACTIVE); then the person acts; on OK every
// page gets PSN_APPLY and the pages report lOkResult (a DDISetDialogResult result) for the
// working DEVMODE, on Cancel PSN_RESET and the cancel result; the sheet gets SET_RESULT and
// DESTROY, and each page's callback PSPCB_RELEASE. FALSE with the reason when the module has
// no such sheet or the sheet cannot be opened, and when the person cancelled (*pfCancelled
// then TRUE; the sheet was closed properly).
BOOL HOST_RunPropertySheet(HMODULE hModule, BOOL fDevice, LPARAM lHeader, LONG lOkResult,
                           HOST_PFNSHEETUSER pfnUser, void *pvContext, HOST_SHEETRUN *pRun,
                           BOOL *pfCancelled, std::string *pWhy);
