// The interface between the driver and a printer model's plug-in module: the procedures the
// bridge looks up in the plug-in, their arguments and calling convention (the callee removes
// its arguments), the session reasons, the records the plug-in fills, and the entry through
// which it writes to the device. Shared by the bridge and every plug-in.
#pragma once
#include "platform/kernel/plat_types.h"
#include "platform/kernel/plat_user.h"
#include "platform/kernel/plat_propsheet.h"

struct PrivateDevmode;

// Why a plug-in session is opened (the last argument of "OEM_BeginSession").
enum OEMSessionReason {
    OEMSESS_DOCPROPERTIES = 0,   // document property pages
    OEMSESS_DEVPROPERTIES = 1,   // device property pages
    OEMSESS_DOCUMENT = 2,        // start of document and document events
    OEMSESS_INSTALL = 3,
    OEMSESS_PRINTERDEFAULTS = 4, // document property pages opened as the printer's defaults
    OEMSESS_READDATA = 5,        // reading or updating the plug-in data
    OEMSESS_WRITEDATA = 6,       // writing the plug-in data
};

// Capacities of the watermark texts a plug-in writes, in UTF-16 characters with terminator.
#define OEM_WMARK_TEXT_SIZE 51
#define OEM_WMARK_FACE_SIZE 33
// The buffer a legacy header procedure fills, in bytes.
#define OEM_CUSTCMD_SIZE 1024

#pragma pack(push, 1)

// The start every document and device property-sheet header shares: the printer handle, then
// the printer name.
typedef struct _OEM_SHEETHEADER {
    WORD cbSize;
    WORD wReserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} OEM_SHEETHEADER;
static_assert(offsetof(OEM_SHEETHEADER, pszPrinterName) == 8);

#pragma pack(pop)

// Document events (the third argument of "OEM_DocumentEvent").
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5

// ---- the procedures of a plug-in, by the name looked up
typedef VOID(WINAPI *PFN_OEM_AbortDoc)(PrivateDevmode *pdm);
typedef HANDLE(WINAPI *PFN_OEM_BeginSession)(PrivateDevmode *pdm, HMODULE hModule,
                                             LPCWSTR pszPrinterName, DWORD dwZero, DWORD dwReason);
// The answer counts when *pfHandled is set non-zero.
typedef LONG(WINAPI *PFN_OEM_DevCaps)(LPCWSTR pszDevice, LPCWSTR pszPort, WORD wCapability,
                                      LPVOID pvOutput, PrivateDevmode *pdm, INT *pfHandled);
typedef LONG(WINAPI *PFN_OEM_DevInstall)(PrivateDevmode *pdm, DWORD dwZero1,
                                         LPCWSTR pszPrinterName, DWORD dwZero2, DWORD dwZero3,
                                         DWORD dwZero4);
typedef LONG(WINAPI *PFN_OEM_DevDelete)(LPCWSTR pszPrinterName, DWORD dwEvent, DWORD dwFlags,
                                        LPARAM lParam);
typedef LONG(WINAPI *PFN_OEM_EndDoc)(PrivateDevmode *pdm);  // 16-bit result
typedef VOID(WINAPI *PFN_OEM_EndSession)(PrivateDevmode *pdm);
// The size of the plug-in's data in the DEVMODE, and a further size; neither negative.
typedef LONG(WINAPI *PFN_OEM_GetCustDataSize)(void);
typedef LONG(WINAPI *PFN_OEM_GetCustDataSizeEx)(LPCWSTR pszPrinterName, DWORD dwArg);
// A movable block of *pcPages 48-byte page records in *ppPages, freed by the caller.
typedef LONG(WINAPI *PFN_OEM_GetPropertyPages)(PrivateDevmode *pdm, LPVOID *ppPages,
                                               DWORD *pcPages);
typedef LONG(WINAPI *PFN_DrvPropertySheets)(PROPSHEETUI_INFO *pInfo, LPARAM lParam);
typedef LONG(WINAPI *PFN_OEMDriverDialog)(void);  // never called
typedef LONG(WINAPI *PFN_OEMPropSheet)(void);     // never called
// Fills the plug-in's data at DEVMODE offset 688.
typedef LONG(WINAPI *PFN_OEM_InitCustData)(PrivateDevmode *pdm);
typedef LONG(WINAPI *PFN_OEM_InitCustDataEx)(PrivateDevmode *pdm, HMODULE hModule);
// Header procedures write their bytes themselves through the device write.
typedef LONG(WINAPI *PFN_OEM_CustHeader)(PrivateDevmode *pdm, DWORD dwHookArg, LPVOID pvCustData);
// Legacy header procedures fill the buffer: the byte count, 0 when done, negative to be
// called again.
typedef LONG(WINAPI *PFN_OEM_LegacyHeader)(PrivateDevmode *pdm, LPBYTE pBuffer, DWORD cbBuffer,
                                           DWORD dwHookArg, LPVOID pvCustData);
typedef LONG(WINAPI *PFN_OEM_ReadCustData)(PrivateDevmode *pdm);
typedef LONG(WINAPI *PFN_OEM_StartDoc)(PrivateDevmode *pdm, LPCWSTR pszDocName);  // 16-bit
typedef LONG(WINAPI *PFN_OEM_WriteCustData)(PrivateDevmode *pdm);
typedef LONG(WINAPI *PFN_OEM_UpdateCustData)(PrivateDevmode *pdm, DWORD dwArg);
// A watermark definition: text and face into OEM_WMARK_TEXT_SIZE and OEM_WMARK_FACE_SIZE
// characters; non-zero when the watermark number is known. The older form has no weight.
typedef LONG(WINAPI *PFN_OEM_GetWmarkParams)(PrivateDevmode *pdm, DWORD iWatermark, LPWSTR pszText,
                                             LPWSTR pszFace, LONG *plStyle, LONG *plSize,
                                             LONG *plAngle, LONG *plRed, LONG *plGreen,
                                             LONG *plBlue, LONG *plX, LONG *plY, LONG *plMode);
typedef LONG(WINAPI *PFN_OEM_GetWmarkParamsEx)(PrivateDevmode *pdm, DWORD iWatermark,
                                               LPWSTR pszText, LPWSTR pszFace, LONG *plStyle,
                                               LONG *plWeight, LONG *plSize, LONG *plAngle,
                                               LONG *plRed, LONG *plGreen, LONG *plBlue,
                                               LONG *plX, LONG *plY, LONG *plMode);
// The next insert of an iteration (handle 0 starts it): its page, tray, code and the number
// of inserts after it; returns the handle of the next call, 0 after the last. All-NULL
// outputs end an iteration early.
typedef HANDLE(WINAPI *PFN_OEM_GetIPPInfo)(PrivateDevmode *pdm, HANDLE hIter, LONG *plPage,
                                           LONG *plTray, LONG *plCode, LONG *plCountAfter);
typedef LONG(WINAPI *PFN_OEM_GetDiskFontList)(void);  // never called
// The seven document-event arguments; 16-bit result.
typedef LONG(WINAPI *PFN_OEM_DocumentEvent)(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn,
                                            LPVOID pvIn, ULONG cbOut, LPVOID pvOut);
typedef LONG(WINAPI *PFN_OEM_BidiGetPrinterData)(PrivateDevmode *pdm, DWORD dwArg);
typedef LONG(WINAPI *PFN_OEM_DriverDialog)(void);  // never called
// Non-zero: the configuration is usable. Called after the configuration was read.
typedef LONG(WINAPI *PFN_OEM_GetConfig)(PrivateDevmode *pdm, DWORD dwArg);
typedef VOID(WINAPI *PFN_OEM_InitUIData)(PrivateDevmode *pdm);
typedef LONG(WINAPI *PFN_OEM_SetHPVList)(void);  // never called

// The device write of the module the printer description names: the job's device writer.
typedef LONG(WINAPI *PFN_PDLDeviceWrite)(PrivateDevmode *pdm, LPCVOID pBuffer, LONG cbBuffer);
#define OEM_DEVICEWRITE_NAME "PDLDeviceWrite"
