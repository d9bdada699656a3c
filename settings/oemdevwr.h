// The device-write binding: "PDLDeviceWrite" of the module the printer description names
// (by default the spool-side module), through which the plug-in's header text reaches the
// job, and the pull loop over the legacy header procedures.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/oemabi.h"

struct PrivateDevmode;

// A legacy header run ends after this many answers in a row that ask to be called again,
// or after this many calls in all.
#define OEM_LEGACY_MAX_RETRIES 1000
#define OEM_LEGACY_MAX_CALLS 65536

// The bound "PDLDeviceWrite", binding it first: the module named by the DEVMODE's
// configuration (a bare file name, loaded from the driver directory only). NULL when it
// cannot be bound.
PFN_PDLDeviceWrite LoadDevWrite(PrivateDevmode *pdm);
// Unloads the bound module.
void FreeDevWrite(PrivateDevmode *pdm);
// Writes through the bound "PDLDeviceWrite"; its result, 0 when the DEVMODE or buffer is NULL,
// the length is not positive, or nothing can be bound.
LONG DeviceWrite(PrivateDevmode *pdm, LPCVOID pBuffer, LONG cbBuffer);
// Calls a legacy header procedure until it answers 0, writing each filled part of the buffer
// (at most OEM_CUSTCMD_SIZE bytes a call); the total the procedure reported. The binding is
// released at the end.
LONG OldHookWrite(PrivateDevmode *pdm, PFN_OEM_LegacyHeader pfnHook);
