// A graphics module for the host's tests: it hands over a hook table, answers each hook as
// a graphics module would (through the engine's services), and writes a line per hook to
// a log the test reads.
#pragma once
#include "platform/engine/plat_ddihook.h"

typedef struct FAKEGD_CONFIG {
    FLONG flHooks; // given to EngAssociateSurface
    BOOL fBanding; // mark the surface for banding
    ULONG cBands;  // bands a page, each cyBand lower than the last
    LONG cyBand;
    SIZEL sizl;      // the surface
    ULONG iFailHook; // a hook that fails (INDEX_*), or ~0
    ULONG aOmit[4];  // hooks left out of the table (0 for none)
    BOOL fOverrun;   // DrvEnablePDEV writes a whole GDIINFO whatever size it is given
    BOOL fUseSpool;  // bind the spool-side module beside this one and drive it
} FAKEGD_CONFIG;

typedef void(WINAPI *PFN_FakeGdConfigure)(const FAKEGD_CONFIG *pConfig);
typedef ULONG(WINAPI *PFN_FakeGdLogCount)(void);
// Line i of the log: its length, copying at most cch - 1 characters and a terminator.
typedef ULONG(WINAPI *PFN_FakeGdLogLine)(ULONG i, CHAR *psz, ULONG cch);
typedef void(WINAPI *PFN_FakeGdReset)(void);
