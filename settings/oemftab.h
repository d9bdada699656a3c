// The plug-in function table (FTAB): the plug-in module of one printer, loaded, with its
// procedures looked up, reference counted. Tables are handed out by _OEMEnable@8 and kept in
// DEVMODEs across calls, so the layout is fixed. Every live table is in the module's registry;
// a pointer that is not (a stale DEVMODE field, another process's value) is never followed.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/oemabi.h"

struct PrivateDevmode;

#define FTAB_SIZE 176
#define FTAB_VERSION 4
#define FTAB_NUM_SLOTS 39
#define OEM_DLLNAME_SIZE 400      // characters of the plug-in path buffer
#define OEM_PRINTERNAME_MAX 260   // longest printer name a table is bound for, in characters
#define FTAB_REGISTRY_SIZE 128    // live tables of one module at most

#pragma pack(push, 1)
struct FTAB {
    DWORD cbSize;       // FTAB_SIZE
    DWORD dwVersion;    // FTAB_VERSION
    LONG cRef;
    HMODULE hModule;    // the loaded plug-in
    WCHAR *pszName;     // copy of the printer name the table was bound for (locked movable block)
    // The procedure slots; 0 when the module lacks the procedure.
    PFN_OEM_AbortDoc pfnAbortDoc;
    PFN_OEM_BeginSession pfnBeginSession;
    PFN_OEM_DevCaps pfnDevCaps;
    PFN_OEM_DevInstall pfnDevInstall;
    PFN_OEM_DevDelete pfnDevDelete;
    PFN_OEM_EndDoc pfnEndDoc;
    PFN_OEM_EndSession pfnEndSession;
    PFN_OEM_GetCustDataSize pfnGetCustDataSize;
    PFN_OEM_GetCustDataSizeEx pfnGetCustDataSizeEx;
    PFN_OEM_GetPropertyPages pfnGetPropertyPages;
    PFN_DrvPropertySheets pfnDocPropertySheets;
    PFN_DrvPropertySheets pfnDevPropertySheets;
    PFN_OEMDriverDialog pfnOldDriverDialog;
    PFN_OEMPropSheet pfnPropSheet;
    PFN_OEM_InitCustData pfnInitCustData;
    PFN_OEM_InitCustDataEx pfnInitCustDataEx;
    PFN_OEM_CustHeader pfnPDLCustJobHeader;
    PFN_OEM_CustHeader pfnPDLCustPageHeader;
    PFN_OEM_CustHeader pfnPJLCustJobFooter;
    PFN_OEM_CustHeader pfnPJLCustJobHeader;
    PFN_OEM_LegacyHeader pfnOldPCLCustJobHeader;
    PFN_OEM_LegacyHeader pfnOldPCLCustPageHeader;
    PFN_OEM_LegacyHeader pfnOldPJLCustJobFooter;
    PFN_OEM_LegacyHeader pfnOldPJLCustJobHeader;
    PFN_OEM_ReadCustData pfnReadCustData;
    PFN_OEM_StartDoc pfnStartDoc;
    PFN_OEM_WriteCustData pfnWriteCustData;
    PFN_OEM_UpdateCustData pfnUpdateCustData;
    PFN_OEM_GetWmarkParams pfnGetWmarkParams;
    PFN_OEM_GetWmarkParamsEx pfnGetWmarkParamsEx;
    PFN_OEM_GetIPPInfo pfnGetIPPInfo;
    PFN_OEM_GetDiskFontList pfnGetDiskFontList;
    PFN_OEM_DocumentEvent pfnDocumentEvent;
    PFN_OEM_BidiGetPrinterData pfnBidiGetPrinterData;
    PFN_OEM_DriverDialog pfnDriverDialog;
    PFN_OEM_GetConfig pfnGetConfig;
    LPVOID pvUnused164;  // always 0
    PFN_OEM_InitUIData pfnInitUIData;
    PFN_OEM_SetHPVList pfnSetHPVList;
};
#pragma pack(pop)

static_assert(sizeof(FTAB) == FTAB_SIZE);
static_assert(offsetof(FTAB, cRef) == 8);
static_assert(offsetof(FTAB, hModule) == 12);
static_assert(offsetof(FTAB, pszName) == 16);
static_assert(offsetof(FTAB, pfnAbortDoc) == 20);
static_assert(offsetof(FTAB, pfnBeginSession) == 24);
static_assert(offsetof(FTAB, pfnDevCaps) == 28);
static_assert(offsetof(FTAB, pfnDevInstall) == 32);
static_assert(offsetof(FTAB, pfnDevDelete) == 36);
static_assert(offsetof(FTAB, pfnEndDoc) == 40);
static_assert(offsetof(FTAB, pfnEndSession) == 44);
static_assert(offsetof(FTAB, pfnGetCustDataSize) == 48);
static_assert(offsetof(FTAB, pfnGetCustDataSizeEx) == 52);
static_assert(offsetof(FTAB, pfnGetPropertyPages) == 56);
static_assert(offsetof(FTAB, pfnDocPropertySheets) == 60);
static_assert(offsetof(FTAB, pfnDevPropertySheets) == 64);
static_assert(offsetof(FTAB, pfnOldDriverDialog) == 68);
static_assert(offsetof(FTAB, pfnPropSheet) == 72);
static_assert(offsetof(FTAB, pfnInitCustData) == 76);
static_assert(offsetof(FTAB, pfnInitCustDataEx) == 80);
static_assert(offsetof(FTAB, pfnPDLCustJobHeader) == 84);
static_assert(offsetof(FTAB, pfnPDLCustPageHeader) == 88);
static_assert(offsetof(FTAB, pfnPJLCustJobFooter) == 92);
static_assert(offsetof(FTAB, pfnPJLCustJobHeader) == 96);
static_assert(offsetof(FTAB, pfnOldPCLCustJobHeader) == 100);
static_assert(offsetof(FTAB, pfnOldPCLCustPageHeader) == 104);
static_assert(offsetof(FTAB, pfnOldPJLCustJobFooter) == 108);
static_assert(offsetof(FTAB, pfnOldPJLCustJobHeader) == 112);
static_assert(offsetof(FTAB, pfnReadCustData) == 116);
static_assert(offsetof(FTAB, pfnStartDoc) == 120);
static_assert(offsetof(FTAB, pfnWriteCustData) == 124);
static_assert(offsetof(FTAB, pfnUpdateCustData) == 128);
static_assert(offsetof(FTAB, pfnGetWmarkParams) == 132);
static_assert(offsetof(FTAB, pfnGetWmarkParamsEx) == 136);
static_assert(offsetof(FTAB, pfnGetIPPInfo) == 140);
static_assert(offsetof(FTAB, pfnGetDiskFontList) == 144);
static_assert(offsetof(FTAB, pfnDocumentEvent) == 148);
static_assert(offsetof(FTAB, pfnBidiGetPrinterData) == 152);
static_assert(offsetof(FTAB, pfnDriverDialog) == 156);
static_assert(offsetof(FTAB, pfnGetConfig) == 160);
static_assert(offsetof(FTAB, pvUnused164) == 164);
static_assert(offsetof(FTAB, pfnInitUIData) == 168);
static_assert(offsetof(FTAB, pfnSetHPVList) == 172);

// Binds a table for a printer: the name, else the DEVMODE's printer name. A live candidate
// bound for the same name gets one more reference and is returned; one bound for another name
// is released with force. Otherwise the printer's plug-in is loaded into a new table with one
// reference. NULL when neither is given, the name is empty or too long, or the plug-in cannot
// be loaded.
FTAB *FillFunctionTableEx(PrivateDevmode *pdm, LPCWSTR pszName, FTAB *pCandidate);
FTAB *FillFunctionTable(PrivateDevmode *pdm, LPCWSTR pszName);
// The same, telling whether the candidate was the table returned (its holder then keeps its
// own reference beside the new one). pfReused may be NULL.
FTAB *OEM_Rebind(PrivateDevmode *pdm, LPCWSTR pszName, FTAB *pCandidate, BOOL *pfReused);
// One more reference to a live table; 0 when it is not live.
BOOL OEM_AddRef(FTAB *pTab);
// Drops one reference; at 0 or less, or with fForce, unloads the plug-in and frees the
// table. NULL and tables that are not live are ignored.
void FreeFunctionTable(FTAB *pTab, BOOL fForce);

// The plug-in path of a printer: its driver data file with "DLL" for its last three
// characters, into a buffer of OEM_DLLNAME_SIZE characters. 0 when the printer cannot be
// opened or the path is shorter than three characters or does not fit.
BOOL GetOEMDLLName(LPCWSTR pszPrinterName, LPWSTR pszBuffer);
// Looks up every procedure of the table in the module.
void FillOEMFuncPtrs(FTAB *pTab, HMODULE hModule);
// A live table of the registry with size, version and a module.
BOOL FTAB_Valid(const FTAB *pTab);
// The table was bound for exactly this name (case-sensitive, same length).
BOOL FTAB_ThisDevice(LPCWSTR pszName, const FTAB *pTab);
// A movable copy of a name (4 x length + 4 bytes, locked); NULL for NULL, empty or no memory.
WCHAR *AllocAndCopyString(LPCWSTR pszName);

// The printer name of a call with a DEVMODE: the long name at 664 when the DEVMODE has one,
// else dmDeviceName; copied, terminated, into a buffer of cch characters. 0 for an empty
// name or one that does not fit.
BOOL OEM_DevmodePrinterName(const PrivateDevmode *pdm, LPWSTR pszBuffer, DWORD cch);
// A name argument copied into a buffer of cch characters; 0 for NULL, empty or too long.
BOOL OEM_CopyName(LPCWSTR pszName, LPWSTR pszBuffer, DWORD cch);

// Unloads and frees every live table (at process detach).
void FTAB_ReleaseAll(void);
// For tests: the number of live tables.
LONG FTAB_LiveCount(void);
