// The plug-in hooks the spool-side and interface modules export, each under its decorated name
// ("_OEMStartDoc@8" for OEMStartDoc), with the result given when no plug-in can be loaded.
// Where a hook takes a "name or DEVMODE", the argument is read as a printer name: a DEVMODE
// passed there stands for its dmDeviceName.
#pragma once
#include "platform/kernel/plat_types.h"
#include "platform/kernel/plat_user.h"
#include "settings/oemabi.h"

struct FTAB;
struct PrivateDevmode;

#define OEM_HOOK extern "C"

// ---- the plug-in's DEVMODE data
// 688 plus both data sizes; 0 when either is negative or the DEVMODE could not hold them
// [no plug-in: 0].
OEM_HOOK LONG WINAPI OEMTotalDevmodeSize(LPCWSTR pszPrinterName, DWORD dwArg);
// The plug-in's answer, 0 without the procedure [-1].
OEM_HOOK LONG WINAPI OEMGetCustDataSize(LPCWSTR pszPrinterName);
OEM_HOOK LONG WINAPI OEMGetCustDataSizeEx(LPCWSTR pszPrinterName, DWORD dwArg);
// Fills the plug-in data; 1 without a procedure, 0 without the DEVMODE marker [0].
OEM_HOOK BOOL WINAPI OEMInitCustData(PrivateDevmode *pdm);
// Read and write in a session of their own; 1 without the procedure, 0 without the marker or
// when the session is refused [0].
OEM_HOOK BOOL WINAPI OEMReadCustData(PrivateDevmode *pdm);
OEM_HOOK BOOL WINAPI OEMWriteCustData(PrivateDevmode *pdm);
// In a session that is neither saved nor restored; 1 without the procedure [0].
OEM_HOOK BOOL WINAPI OEMUpdateCustData(PrivateDevmode *pdm, DWORD dwArg);

// ---- font substitutions: not handled here (-1)
OEM_HOOK LONG WINAPI OEMReadFontSubs(LPVOID pv1, LPVOID pv2, LPVOID pv3);
OEM_HOOK LONG WINAPI OEMWriteFontSubs(LPVOID pv1, LPVOID pv2, LPVOID pv3, LPVOID pv4);

// ---- device, installation, property pages
// *pfHandled := 0, then the plug-in's answer; -1 without the procedure or for a NULL DEVMODE
// or flag [-1].
OEM_HOOK LONG WINAPI OEMDevCaps(LPCWSTR pszDevice, LPCWSTR pszPort, WORD wCapability,
                                LPVOID pvOutput, PrivateDevmode *pdm, INT *pfHandled);
// In an install session; 1, also without the procedure; 0 when refused [0].
OEM_HOOK BOOL WINAPI OEMDevInstall(PrivateDevmode *pdm, LPCWSTR pszPrinterName, HANDLE hPrinter,
                                   HMODULE hModule);
OEM_HOOK LONG WINAPI OEMGetPropertyPages(PrivateDevmode *pdm, LPCWSTR pszPrinterName,
                                         HMODULE hModule, DWORD dwReason, LPVOID *ppPages,
                                         DWORD *pcPages);
OEM_HOOK VOID WINAPI OEMEndSession(PrivateDevmode *pdm);
OEM_HOOK LONG WINAPI OEMBidiGetPrinterData(PrivateDevmode *pdm, DWORD dwArg);
// 1 when the plug-in module loads and has property pages [0].
OEM_HOOK BOOL WINAPI OEMAsterixUI(LPCWSTR pszPrinterName);
// Forward to the plug-in's own property-sheet procedures; -1 without them [-1].
OEM_HOOK LONG WINAPI OEMDocPropSheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam);
OEM_HOOK LONG WINAPI OEMDevPropSheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam);
OEM_HOOK LONG WINAPI OEMDevDelete(LPCWSTR pszPrinterName, DWORD dwEvent, DWORD dwFlags,
                                  LPARAM lParam);

// ---- configuration
// Reads the printer's configuration into the module's block (its handle at 624); the
// plug-in's answer when the read succeeded, else 0 [0, nothing built].
OEM_HOOK LONG WINAPI OEMGetConfig(PrivateDevmode *pdm, DWORD dwArg);
OEM_HOOK LONG WINAPI OEMGetConfigEx(LPVOID pv1, LPVOID pv2);
OEM_HOOK LONG WINAPI OEMGetDiskFontList(LPVOID pv1, LPVOID pv2, LPVOID pv3, LPVOID pv4);
OEM_HOOK LONG WINAPI OEMSetHPVList(LPVOID pv1, LPVOID pv2);

// ---- job and page headers: the plug-in's answer or the bytes written [0]
OEM_HOOK LONG WINAPI OEMPJLCustJobHeader(PrivateDevmode *pdm);
OEM_HOOK LONG WINAPI OEMPDLCustJobHeader(PrivateDevmode *pdm);
OEM_HOOK LONG WINAPI OEMPDLCustPageHeader(PrivateDevmode *pdm);
OEM_HOOK LONG WINAPI OEMPJLCustJobFooter(PrivateDevmode *pdm);

// ---- documents: 16-bit signed results
OEM_HOOK LONG WINAPI OEMStartDoc(PrivateDevmode *pdm, LPCWSTR pszDocName);
OEM_HOOK LONG WINAPI OEMEndDoc(PrivateDevmode *pdm);
OEM_HOOK VOID WINAPI OEMAbortDoc(PrivateDevmode *pdm);
OEM_HOOK LONG WINAPI OEMDocumentEvent(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn,
                                      LPVOID pvIn, ULONG cbOut, LPVOID pvOut,
                                      LPCWSTR pszPrinterName);

// ---- watermarks and inserted pages
OEM_HOOK LONG WINAPI OEMGetWmarkParams(PrivateDevmode *pdm, DWORD iWatermark, LPWSTR pszText,
                                       LPWSTR pszFace, LONG *plStyle, LONG *plWeight,
                                       LONG *plSize, LONG *plAngle, LONG *plRed, LONG *plGreen,
                                       LONG *plBlue, LONG *plX, LONG *plY, LONG *plMode);
OEM_HOOK HANDLE WINAPI OEMGetIPPInfo(PrivateDevmode *pdm, HANDLE hIter, LONG *plPage,
                                     LONG *plTray, LONG *plCode, LONG *plCountAfter);

// ---- a table for the caller
OEM_HOOK BOOL WINAPI OEMEnable(LPCWSTR pszPrinterName, FTAB **ppTab);
OEM_HOOK BOOL WINAPI OEMDisable(FTAB **ppTab);
