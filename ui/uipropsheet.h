// The property sheets of the interface module: the document and device sheets that the common
// property-sheet host calls. The driver has no pages of its own: it makes the working DEVMODE,
// adds the plug-in's pages (they edit it through the settings interface), and at the end copies
// the result out to the application or stores it as the printer's default.
#pragma once
#include "platform/kernel/plat_propsheet.h"
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;
struct _devicemodeW;

// Characters of the printer's name a sheet holds, terminator included.
#define UI_SHEET_NAME_SIZE 260
// The results a sheet procedure gives.
#define UI_SHEET_DONE 1
#define UI_SHEET_FAILED (-1)

// True on Windows 2000, XP, Server 2003 and Vista, where a sheet's result is copied back while
// the sheet is open.
BOOL UI_SheetVersionGuard(void);
// GET_INFO_HEADER: fills the header (lParam) with the flags (no Apply-now, title from the
// property), the title and this module's instance; 1, or -1 without a header.
LONG UI_SheetInfoHeader(LPARAM lParam, LPCWSTR pszTitle);
// SET_RESULT: the sheet's result (lParam, a SETRESULT_INFO) into the info's Result; 1, or -1
// without it.
LONG UI_SheetSetResult(PROPSHEETUI_INFO *pInfo, LPARAM lParam);

// The plug-in session reason of a document sheet: OEMSESS_PRINTERDEFAULTS when the caller asks
// for the user's defaults (DM_USER_DEFAULT, except on Windows 2000) or, on the guarded
// systems, when the process is the shell ("Explorer.exe"); else OEMSESS_DOCPROPERTIES.
DWORD GetEntryType(const DOCUMENTPROPERTYHEADER *pHeader);

// The plug-in's pages of a document sheet (session reason dwEntryType), each added with the
// sheet's add-page function; 1 whatever the plug-in gave.
BOOL AddPropertyPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE hSheet, PFNCOMPROPSHEET pfnSheet,
                      DWORD dwEntryType);
// The same for a device sheet (reason OEMSESS_DEVPROPERTIES): each inserted as the sheet's
// last child page.
BOOL AddDevicePropertyPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE hSheet,
                            PFNCOMPROPSHEET pfnSheet);

// The working DEVMODE of a document sheet: the printer's defaults with the application's
// DEVMODE merged; a new block the caller frees with ENV_FreeDevmode, NULL without defaults.
PrivateDevmode *GetDM(HANDLE hPrinter, struct _devicemodeW *pdmIn, LPCWSTR pszPrinterName);

// Document properties without a sheet: with a mode and an output DEVMODE, the working DEVMODE
// copied into the output for DM_UPDATE or DM_COPY (1; -1 with ERROR_INSUFFICIENT_BUFFER when the
// output cannot hold it, or without defaults); else the size a DEVMODE of the printer takes,
// also into cbOut (-1 when there is none).
LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER *pHeader);

// The document sheet (pInfo NULL: lParam is the header of a call without a sheet): a positive
// result when done, -1 on failure (no header, no printer name, no defaults, no plug-in).
KTQ_DLLEXPORT LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam);
