// The clip-path engine.
#include "graphics/gdclippath.h"
#include "graphics/gdstate.h"

BOOL CLIPPATH_InitEng(DRVENGINE *row)
{
    if (!row)
        return FALSE;
    row->pfnEnable = CLIPPATH_DevEnable;
    row->pfnDisable = CLIPPATH_DevDisable;
    row->pfnReset = CLIPPATH_Reset;
    row->pfnStartJob = CLIPPATH_StartJob;
    row->pfnEndJob = CLIPPATH_EndJob;
    row->pfnFlushPage = CLIPPATH_FlushPage;
    return TRUE;
}

// Deletes the record's state object.
static BOOL DropState(DRVENGINE *row)
{
    if (!row)
        return FALSE;
    row->pvData = STATEOBJ_Delete((STATEOBJ *)row->pvData);
    return TRUE;
}

BOOL CLIPPATH_DevEnable(struct _PDEV *, DRVENGINE *row)
{
    return DropState(row);
}

BOOL CLIPPATH_DevDisable(struct _PDEV *, DRVENGINE *row)
{
    return DropState(row);
}

BOOL CLIPPATH_Reset(struct _PDEV *, struct _PDEV *, DRVENGINE *rowNew, DRVENGINE *rowOld)
{
    if (!rowNew || !rowOld)
        return FALSE;
    const STATEOBJ *old = (const STATEOBJ *)rowOld->pvData;
    STATEOBJ *copy = STATEOBJ_Copy(old);
    if (old && !copy)
        return FALSE;
    STATEOBJ_Delete((STATEOBJ *)rowNew->pvData);
    rowNew->pvData = copy;
    return TRUE;
}

BOOL CLIPPATH_StartJob(struct _PDEV *, DRVENGINE *)
{
    return TRUE;
}

BOOL CLIPPATH_EndJob(struct _PDEV *, DRVENGINE *)
{
    return TRUE;
}

BOOL CLIPPATH_FlushPage(struct _PDEV *, DRVENGINE *)
{
    return TRUE;
}

BOOL CLIPPATH_UpdateState(struct _PDEV *, DRVENGINE *, CLIPOBJ *)
{
    return TRUE;
}
