// The graphics module's exports and its process-wide state: the process entry point and the
// three driver functions through which the graphics engine finds the hooks.
#pragma once
#include "platform/engine/plat_ddi.h"
#include "platform/kernel/platform.h"

extern HINSTANCE ghInstance;  // this module, as received at process attach

KTQ_DLLEXPORT BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);

// Engine version 0x20000 or later and room for a DRVENABLEDATA: binds the spool-side module
// if it is not bound yet, hands over the 29 hooks (driver version 0x20000) and builds the
// glyph set. A missing spool-side module does not fail it.
KTQ_DLLEXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA *pded);
// Query DRVQUERY_USERMODE: the module is a user-mode driver (the 32-bit value 1; 4 bytes needed).
KTQ_DLLEXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
// Unloads the spool-side module, frees the glyph set, discards the cached configuration.
KTQ_DLLEXPORT void WINAPI DrvDisableDriver(void);
