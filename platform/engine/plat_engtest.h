// The graphics engine's record of the services the modules called, its failure switches and
// its object counts, for tests; the modules never call these.
#pragma once
#include "platform/kernel/plat_types.h"

// One call of an engine service: its name, up to four of its arguments (which ones is the
// service's own: handles, sizes, flags, ROPs) and its result.
typedef struct PLAT_ENGCALL {
    CHAR szService[32];
    ULONG_PTR aArg[4];
    ULONG_PTR ulResult;
} PLAT_ENGCALL;

// Calls recorded since the last reset.
PLATAPI ULONG PLAT_EngCallCount(void);
PLATAPI BOOL PLAT_EngCallAt(ULONG i, PLAT_ENGCALL *pCall);
// Calls of one service since the last reset.
PLATAPI ULONG PLAT_EngCountCalls(LPCSTR pszService);
// The latest call of one service; FALSE when there was none.
PLATAPI BOOL PLAT_EngLastCall(LPCSTR pszService, PLAT_ENGCALL *pCall);
PLATAPI void PLAT_EngResetCalls(void);
// Makes the k-th next call of a service fail as it fails for want of memory (1 = the next);
// -1 makes every call fail, 0 turns the switch off. PLAT_EngFailService(NULL, 0) clears all.
PLATAPI void PLAT_EngFailService(LPCSTR pszService, LONG k);
// Engine objects alive: surfaces, palettes, paths, clips, brushes, translations, transforms,
// fonts, strings and devices.
PLATAPI LONG PLAT_EngLiveObjects(void);
