// The printer-default DEVMODE: built field by field from the configuration and the plug-in,
// stored with the printer by the spooler, read back with its run-time fields refreshed. The
// defaults critical section (hSem) serialises reading, building and storing; it is only tried.
#pragma once
#include "platform/kernel/plat_types.h"
#include "ui/envversion.h"

struct PrivateDevmode;

// Version of the driver recorded in the private part (380 to 382).
#define DEF_DRV_MAJOR 8
#define DEF_DRV_MINOR 1
#define DEF_DRV_BUILD 2088
// One page per sheet with the page border.
#define DEF_NUP_BYTE (DMNUP_BORDER | 1)
// The public fields every default carries: orientation, copies, colour, TrueType option.
#define DEF_DMFIELDS (DM_ORIENTATION | DM_COPIES | DM_COLOR | DM_TTOPTION)

// A new default DEVMODE of the printer (a movable block the caller frees with
// ENV_FreeDevmode), not stored; NULL without a plug-in, a configuration, or memory.
PrivateDevmode *ENV_MakePrinterDefaults(HANDLE hPrinter);
// Fills a zeroed block of cbSize bytes with the printer's defaults; 1 or 0. The plug-in must
// ask for exactly cbSize bytes: a block of another size is never filled.
BOOL ENV_MakeRegDefaults(HANDLE hPrinter, PrivateDevmode *pdm, DWORD cbSize, LPCWSTR pszPrinterName);

// The printer's default DEVMODE in a new block (the caller frees it): the stored one when it
// is a sound DEVMODE of this driver version, else freshly built and stored. While another
// thread holds the defaults section the caller gets freshly built defaults, not stored. NULL
// when there are none. The name is not used.
PrivateDevmode *ENV_GetPrinterDefaults(HANDLE hPrinter, LPCWSTR pszPath, LPCWSTR pszPrinterName);
// A refreshed copy of the stored default; NULL when the spooler holds none that is a whole
// driver DEVMODE (public size 220, private part and plug-in data as it says).
PrivateDevmode *ENV_GetRegDefaults(HANDLE hPrinter, LPCWSTR pszPath);
// Clears the run-time references, points the plug-in data and printer handle at this process's,
// names the printer, makes the configuration current and lets the plug-in read its data; 1,
// or 0 when the long name's block cannot be had.
BOOL ENV_RefreshPrinterDefaults(PrivateDevmode *pdm, HANDLE hPrinter, LPCWSTR pszPrinterName,
                                LPCWSTR pszPath);
// Zero into the run-time references that belong to another process or module (the printer
// handle and the copy-back target are left); the DEVMODE.
PrivateDevmode *ClearReferences(PrivateDevmode *pdm);
