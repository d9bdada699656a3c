// The plug-in bridge's process state in each module that links it: the lock over its
// process-wide tables, the tables kept by the two property-sheet forwarders, and the module's
// start and end.
#pragma once
#include "platform/kernel/plat_types.h"

struct FTAB;

// Makes the bridge's lock and gives the configuration cache its builder (the configuration
// request); called at process attach by the module entry. Detach deletes the lock again.
void OEM_ProcessAttach(void);
void OEM_ProcessDetach(void);

// The lock guarding the table registry, the kept sheet tables and the device-write binding.
// It is only held around changes of that state, never around a call into a plug-in.
void OEM_Lock(void);
void OEM_Unlock(void);

// The tables the document and the device property-sheet forwarders keep from a sheet's INIT
// call to its DESTROY call.
#define OEM_SHEET_DOC 0
#define OEM_SHEET_DEV 1
extern FTAB *hOEMDLL[2];
