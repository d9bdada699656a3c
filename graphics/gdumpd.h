// Finding and binding the spool-side module at run time.
//
// Its name is derived from this module's own file name, and it is loaded from this module's
// own directory: "KTQLGa3.DLL" loads "KTQLDSa3.DLL" beside it. Seven entry points are bound by
// name; each slot is NULL when the module or that export is missing, and a NULL slot is never
// called: it counts as a call that failed, or is skipped where the result is not used.
#pragma once
#include "platform/kernel/plat_types.h"

typedef HANDLE(WINAPI *PFN_UMPDStartDoc)(HANDLE hPrinter, DWORD dwJobId);
typedef BOOL(WINAPI *PFN_UMPDJob)(HANDLE hJob);
typedef void(WINAPI *PFN_UMPDClose)(HANDLE hJob);
typedef HANDLE(WINAPI *PFN_UMPDAbort)(HANDLE hJob);
typedef BOOL(WINAPI *PFN_UMPDWritePrinter)(HANDLE hJob, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);

// The bound entry points (UMPDfn), in the order they are looked up.
struct UMPDFN {
    PFN_UMPDStartDoc pfnStartDoc;        // "DrvSplStartDoc": a job handle, NULL on failure
    PFN_UMPDJob pfnStartPage;            // "DrvSplStartPage": FALSE fails the page
    PFN_UMPDJob pfnEndPage;              // "DrvSplEndPage": result ignored
    PFN_UMPDJob pfnEndDoc;               // "DrvSplEndDoc": result ignored
    PFN_UMPDClose pfnClose;              // "DrvSplClose": the job handle is dead afterwards
    PFN_UMPDAbort pfnAbort;              // "DrvSplAbort": bound, never called
    PFN_UMPDWritePrinter pfnWritePrinter;  // "DrvSplWritePrinter": TRUE when a record was taken
};

#define UMPD_PATH_MAX 520  // characters of this module's own path that are read

extern HMODULE hUMPDMod;  // the spool-side module, or NULL while not loaded
extern UMPDFN UMPDfn;

// The spool-side module's path for this module's own path: in the same directory, a file
// name that begins with "KTQLG" (in any case) becomes "KTQLDS" and the (at most two)
// characters after that prefix, with the same extension; any other becomes its own file name
// with the extension ".UPD". FALSE when the result does not fit cchName characters.
BOOL DeriveUMPDModName(LPCWSTR pszOwnPath, LPWSTR pszName, DWORD cchName);
// Loads the spool-side module beside the module hOwn; NULL when its path cannot be had or
// the module does not load.
HMODULE LoadUMPDMod(HINSTANCE hOwn);
// Fills UMPDfn from the module; with NULL clears every slot and returns FALSE.
BOOL InitUmpdSplFuncs(HMODULE hMod);
// Unloads the module.
void FreeUMPDMod(HMODULE hMod);

// Loads and binds the spool-side module beside this module unless it is loaded already. A
// module that is missing, or lacks entry points, leaves the slots NULL and fails nothing.
void BindUMPDMod(void);
// Unloads the spool-side module if it is loaded, and clears hUMPDMod and every slot.
void UnbindUMPDMod(void);
