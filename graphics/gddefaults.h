// The printer's stored default DEVMODE as the graphics module reads it. The module never builds
// or stores defaults: it takes what the interface module stored with the printer, checked as
// any DEVMODE from outside, or nothing.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The printer's defaults as new working settings (a locked movable block the caller frees with
// ENV_FreeDevmode), refreshed for this process; NULL when the printer stores none this driver
// can use. The name is not used.
PrivateDevmode *ENV_GetPrinterDefaults(HANDLE hPrinter, LPCWSTR pszPath, LPCWSTR pszName);
// The DEVMODE of the printer's level-2 information, taken only when it is a whole, current
// driver DEVMODE: marker 688, dmSize 220, at least 468 bytes of driver data, all of it inside
// what the spooler returned, a valid private header and sections, and the driver version word
// of this system. Its 220 + dmDriverExtra bytes are copied and refreshed with the printer's
// name and the path; NULL otherwise or when the refresh fails.
PrivateDevmode *ENV_GetRegDefaults(HANDLE hPrinter, LPCWSTR pszPath);
// Readies settings from storage for this process: the run-time references cleared, the plug-in
// data address set, the printer handle, dmDeviceName from the name (31 characters and a
// terminator), the long printer name attached (FALSE when its block cannot be had), then the
// configuration made current for the path (its result is not examined). TRUE.
BOOL ENV_RefreshPrinterDefaults(PrivateDevmode *pdm, HANDLE hPrinter, LPCWSTR pszName, LPCWSTR pszPath);
