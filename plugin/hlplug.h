// The Hollis plug-in: what its files share. The procedures the bridge looks up are declared
// where they are defined; their arguments are the plug-in interface's (settings/oemabi.h).
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define HL_PROC extern "C" __attribute__((visibility("default")))

// This module, as its entry received it.
extern HINSTANCE ghHollis;

// The driver's settings interface (settings/ddiexport.h) of the module that loaded the plug-in:
// a numeric setting (-1 without the interface), a text setting by its size protocol (0
// without), the DEVMODE's own plug-in data (NULL without), and the printer handle the DEVMODE
// carries (NULL without).
#define HL_KW_PRINTER 72
#define HL_SKW_MODEL 4
LONG HL_GetDWord(PrivateDevmode *pdm, LONG keyword);
BOOL HL_GetString(PrivateDevmode *pdm, LONG keyword, LPWSTR pszBuffer, LONG *pcch);
BYTE *HL_CustData(PrivateDevmode *pdm);
HANDLE HL_Printer(PrivateDevmode *pdm);

// Writes through the job's device writer, the spool-side module's "PDLDeviceWrite" (the module
// the printer's description names); the bytes written, 0 when that module is not loaded.
LONG HL_DeviceWrite(PrivateDevmode *pdm, const char *pszText);
