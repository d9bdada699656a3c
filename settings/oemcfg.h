// The plug-in bridge's configuration entries: the configuration request that builds the
// module's configuration for a printer, and the calls around it.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Hands the module's configuration handle to the settings interface under the configuration
// mutex; 1.
BOOL OpenDevConfig(PrivateDevmode *pdm);
// Prepares the module's configuration block (the start-up call) and reads the printer's
// configuration into it; the handle, also when reading failed (NULL when no block could be
// had). *pfRead tells whether the read succeeded.
HGLOBAL PDDGetConfig(HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags, BOOL *pfRead);
// Stores the DEVMODE as its printer's default (the printer handle at 620).
BOOL DrvSetEnvironment(PrivateDevmode *pdm);
// The configuration cache's builder: the configuration request, 1 when it built one.
// The path asked for is not used: the printer handle names the description.
BOOL OEM_BuildConfig(PrivateDevmode *pdm, LPCWSTR *ppszPath, DWORD dwReason);
