// The Hollis plug-in: what its files share. The procedures the bridge looks up are declared
// where they are defined; their arguments are the plug-in interface's (settings/oemabi.h).
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define HL_PROC extern "C" __attribute__((visibility("default")))

// This module, as its entry received it.
extern HINSTANCE ghHollis;

// Writes through the job's device writer, the spool-side module's "PDLDeviceWrite" (the module
// the printer's description names); the bytes written, 0 when that module is not loaded.
LONG HL_DeviceWrite(PrivateDevmode *pdm, const char *pszText);
