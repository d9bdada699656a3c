// What the sorter takes from the job's device record: the sort state, the layout state and
// settings copies that the record stream keeps current, the job's cover methods, and the
// device's writers. The device record fills one of these for its job; the sorter touches the
// device only through it.
#pragma once
#include "layout/lyrecords.h"
#include "spool/srtinfo.h"

struct PrivateDevmode;

// The device's writers. Each returns TRUE when it took all it was given.
struct SORTOUTPUT {
    // The device writer: the data file while capturing, else the printer. Once a printer
    // write has failed it fails every later call (the sticky output failure).
    BOOL (*pfnDevWrite)(void *pCtx, LPCVOID pv, DWORD cb);
    // The job's object sink in object mode: the bytes of whole objects it took from pv. NULL
    // when the job has none.
    DWORD (*pfnWriteObjects)(void *pCtx, LPCVOID pv, DWORD cb);
    // A sheet side's BeginPage from a recorded paper selection.
    BOOL (*pfnResendPageHeader)(void *pCtx, const tagPAPERSELINFO *psi, BOOL fFront);
    // The page-type comment (nothing for types 0 and 18).
    BOOL (*pfnWritePageType)(void *pCtx, LONG lType);
    // The sub-page's registration: its page origin.
    BOOL (*pfnNupOffsetRegist)(void *pCtx, LONG x, LONG y);
    // Forgets the paper selection of the last page header sent, so the next is sent whole.
    void (*pfnForgetLastPaper)(void *pCtx);
};

struct SORTDEVICE {
    tagSORTINFO *pSort;             // the job's sort state
    const LayoutState *pLayout;     // the current layout state copy
    const PrivateDevmode *pSettings;  // the current settings copy; NULL between records 1 and 2
    LONG lCoverMethod;              // the job's front-cover print method
    LONG lBackCoverMethod;          // and its back-cover one
    const SORTOUTPUT *pOut;
    void *pCtx;                     // passed to every writer
};
