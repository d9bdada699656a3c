// The common property-sheet interface: how a sheet host calls a driver's property-sheet
// procedures (the call information, the headers it passes, its reasons) and the callback
// through which the driver adds its pages and reports its result; the page record and the
// messages a sheet sends its pages. No window system exists here: the host that plays the
// sheet uses these definitions to run the pages' procedures itself.
#pragma once
#include "platform/kernel/plat_types.h"
#include "platform/kernel/plat_user.h"

struct _devicemodeW;

#pragma pack(push, 1)

// A property page: the 48-byte page record.
typedef struct _PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCWSTR pszTemplate;
    HANDLE hIcon;
    LPCWSTR pszTitle;
    LPVOID pfnDlgProc;
    LPARAM lParam;
    LPVOID pfnCallback;
    UINT *pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
static_assert(sizeof(PROPSHEETPAGEW) == 48);

// The sheet host's call information of a property-sheet procedure.
typedef struct _PROPSHEETUI_INFO {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;         // PROPSHEETUI_REASON_*
    HANDLE hComPropSheet;
    LPVOID pfnComPropSheet;  // PFNCOMPROPSHEET
    LPARAM lParamInit;   // the property-sheet header
    ULONG_PTR UserData;
    ULONG_PTR Result;
} PROPSHEETUI_INFO, *PPROPSHEETUI_INFO;
static_assert(sizeof(PROPSHEETUI_INFO) == 28);
static_assert(offsetof(PROPSHEETUI_INFO, Reason) == 6);
static_assert(offsetof(PROPSHEETUI_INFO, lParamInit) == 16);

#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3

// What GET_INFO_HEADER fills: the sheet's flags, title, parent window, instance and icon.
typedef struct _PROPSHEETUI_INFO_HEADER {
    WORD cbSize;
    WORD Flags;          // PSUIHDRF_*
    LPCWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    ULONG_PTR IconID;
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 20);

#define PSUIHDRF_NOAPPLYNOW 0x0002u    // no Apply-now button
#define PSUIHDRF_PROPTITLE 0x0004u     // the title is "<pTitle> Properties"

// The lParam of SET_RESULT: the sheet's result (CPSUI_OK, CPSUI_CANCEL).
typedef struct _SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult;
    LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;
static_assert(sizeof(SETRESULT_INFO) == 12);

#define CPSUI_CANCEL 0
#define CPSUI_OK 1

// How CPSFUNC_INSERT_PSUIPAGEW inserts a page: what dwData1 is (Type) and where (Mode).
typedef struct _INSERTPSUIPAGE_INFO {
    WORD cbSize;
    BYTE Type;
    BYTE Mode;
    ULONG_PTR dwData1;
    ULONG_PTR dwData2;
    ULONG_PTR dwData3;
} INSERTPSUIPAGE_INFO, *PINSERTPSUIPAGE_INFO;
static_assert(sizeof(INSERTPSUIPAGE_INFO) == 16);

#define PSUIPAGEINSERT_PROPSHEETPAGE 3   // dwData1 is a PROPSHEETPAGEW
#define INSPSUIPAGE_MODE_LAST_CHILD 3

// The header of a document sheet, and of a document-properties call without a sheet.
typedef struct _DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    struct _devicemodeW *pdmIn;
    struct _devicemodeW *pdmOut;
    DWORD cbOut;
    DWORD fMode;         // DM_*
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 28);
static_assert(offsetof(DOCUMENTPROPERTYHEADER, pszPrinterName) == 8);

// The header of a device sheet.
typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
static_assert(sizeof(DEVICEPROPERTYHEADER) == 12);

#pragma pack(pop)

// The document-properties modes.
#define DM_UPDATE 0x01u
#define DM_COPY 0x02u
#define DM_PROMPT 0x04u
#define DM_MODIFY 0x08u
#define DM_IN_BUFFER DM_MODIFY
#define DM_OUT_BUFFER DM_COPY
#define DM_USER_DEFAULT 0x40u

// The sheet host's callback: hComPropSheet, a function, its two arguments.
typedef LONG_PTR(CALLBACK *PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1,
                                            LPARAM lParam2);
// Adds a page: lParam1 the page record (copied at once); the page's handle, 0 on failure.
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
// Sets the sheet's result: lParam1 the sheet's handle, lParam2 the result.
#define CPSFUNC_SET_RESULT 9
// Inserts a page: lParam1 the parent's handle (0 the sheet), lParam2 an INSERTPSUIPAGE_INFO.
#define CPSFUNC_INSERT_PSUIPAGEW 17

// ---- what a sheet sends its pages
// A page's callback: created (PSPCB_CREATE, non-zero to go on) and released.
typedef UINT(CALLBACK *LPFNPSPCALLBACKW)(HWND hWnd, UINT uMsg, PROPSHEETPAGEW *pPage);
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2
// A page's dialog procedure.
typedef INT_PTR(CALLBACK *DLGPROC)(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
#define WM_NOTIFY 0x004Eu
#define WM_INITDIALOG 0x0110u   // lParam: the page record

// The notification of WM_NOTIFY.
typedef struct _NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR;
typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;       // PSN_APPLY: non-zero when the sheet closes (OK)
} PSHNOTIFY;
#define PSN_SETACTIVE ((UINT)(0 - 200))
#define PSN_KILLACTIVE ((UINT)(0 - 201))
#define PSN_APPLY ((UINT)(0 - 202))
#define PSN_RESET ((UINT)(0 - 203))
